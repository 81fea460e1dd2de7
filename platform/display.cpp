// The end of a program that finds no display.
#include "platform/display.h"

#include "platform/fatal.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace kelvra::platform {

// XOpenDisplay(nullptr) takes the display name from DISPLAY, and the display is opened only to
// test it.
bool DisplayReachable() {
  Display* const display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  XCloseDisplay(display);
  return true;
}

std::string NoDisplayText(std::string_view program, const char* display) {
  std::string text(program);
  // An unset DISPLAY and an empty one get the same sentence.
  if (display == nullptr || *display == '\0') {
    text += " needs a display, but DISPLAY is not set.";
  } else {
    text += " needs a display, but could not open DISPLAY \"";
    text += display;
    text += "\".";
  }
  return text;
}

void EndWithoutDisplay(std::string_view program) {
  // The line end is added here because NoDisplayText returns the line without one.
  EndWithError(NoDisplayText(program, std::getenv("DISPLAY")) + "\n");
}

} // namespace kelvra::platform
