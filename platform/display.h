// What a program says and does when it finds no display to show its window on.
#pragma once

#include <string>
#include <string_view>

namespace kelvra::platform {

// Whether the X display named by DISPLAY can be opened now (it is closed again at once).
bool DisplayReachable();

// The one line (without a line end) that says the program needs a display, naming the DISPLAY it
// tried; display is that variable's value, nullptr when it is not set.
std::string NoDisplayText(std::string_view program, const char* display);

// Writes that line, for the DISPLAY of the environment, to standard error and ends the process at
// once with exit code -1, like any unrecoverable error.
[[noreturn]] void EndWithoutDisplay(std::string_view program);

} // namespace kelvra::platform
