// A modal message box with a warning icon, on SDL2.
#include "platform/messagebox.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace kelvra::platform {

void ShowWarning(const std::string& caption, const std::string& text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), nullptr) != 0) {
    // No box could be shown: the text still reaches the user
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

} // namespace kelvra::platform
