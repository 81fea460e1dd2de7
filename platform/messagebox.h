// A modal message box with a warning icon.
#pragma once

#include <string>

namespace kelvra::platform {

// Blocks until the user closes the box.
void ShowWarning(const std::string& caption, const std::string& text);

} // namespace kelvra::platform
