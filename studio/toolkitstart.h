// The start of GTK under the toolkit, and the one line that says what it tried when it cannot start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvra::studio {

// The display that the arguments (without the program's name) give GTK with its option --display,
// as "--display=NAME" or "--display NAME" before a "--"; the last one counts. Empty when none names
// one (an empty name is DISPLAY's display to GTK).
std::string DisplayArgument(const std::vector<std::string>& arguments);

// Whether GTK has opened its display.
bool ToolkitStarted();

// The one line (without a line end) that says the program needs a display, naming what GTK tried:
// backend is GDK_BACKEND's value (nullptr when it is not set; "x11" alone is DISPLAY's display), and
// displayArgument the display of DisplayArgument. Empty where neither names anything, so that
// DISPLAY is what GTK tried.
std::string NoToolkitText(std::string_view program, const char* backend, const std::string& displayArgument);

// Writes that line for the GDK_BACKEND of the environment, or EndWithoutDisplay's where DISPLAY was
// what GTK tried, to standard error and ends the process at once with exit code -1.
[[noreturn]] void EndWithoutToolkit(std::string_view program, const std::string& displayArgument);

} // namespace kelvra::studio
