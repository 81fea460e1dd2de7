// A modal message box with a warning icon.
#pragma once

#include <string>

namespace kelvra::platform {

// Shows a box of its own (drawn with OpenGL, so it needs no desktop toolkit) with a warning sign,
// the text (UTF-8; Latin-1 characters are shown) and an OK button. Blocks until the user closes
// it: OK clicked, Return, Space or Escape pressed, or the box's window closed. The GL context that
// was current before stays current afterwards.
void ShowWarning(const std::string& caption, const std::string& text);

// UTF-8 to one byte a character; characters beyond Latin-1 become '?'.
std::string Utf8ToLatin1(const std::string& text);

} // namespace kelvra::platform
