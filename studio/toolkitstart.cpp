// The start of GTK under the toolkit, and the one line that says what it tried when it cannot start.
#include "studio/toolkitstart.h"

#include "platform/display.h"
#include "platform/fatal.h"

#include <gdk/gdk.h>

#include <cstdlib>

namespace kelvra::studio {

// The last "--display" wins: for {"--display", ":1", "--display=:2"} the result is ":2". A
// trailing "--display" with nothing after it is ignored.
std::string DisplayArgument(const std::vector<std::string>& arguments) {
  const std::string_view option = "--display";
  std::string display;
  // Arguments after a "--" are the program's own and are not read.
  for (auto argument = arguments.begin(); argument != arguments.end() && *argument != "--"; ++argument) {
    if (*argument == option && argument + 1 != arguments.end()) {
      // The pre-increment consumes the value, so it is never read as an option itself; the value
      // is taken as it stands, even when it is "--".
      display = *++argument;
    } else if (argument->size() > option.size() && argument->starts_with(option) &&
               (*argument)[option.size()] == '=') {
      display = argument->substr(option.size() + 1);
    }
  }
  return display;
}

bool ToolkitStarted() {
  return gdk_display_get_default() != nullptr;
}

std::string NoToolkitText(std::string_view program, const char* backend, const std::string& displayArgument) {
  // A GDK_BACKEND of "x11" is treated like an unset one, since it also means DISPLAY's display.
  const bool backendNamed = backend != nullptr && std::string_view(backend) != "x11";
  if (!backendNamed && displayArgument.empty()) {
    return {};
  }
  std::string text(program);
  text += " needs a display, but ";
  if (backendNamed && *backend == '\0') {
    return text + "GDK_BACKEND is empty, so no backend was tried.";
  }
  text += "could not open ";
  // For program "kelvra", backend "wayland" and no argument: kelvra needs a display, but could not
  // open one through GDK_BACKEND "wayland".
  text += displayArgument.empty() ? "one" : "the display \"" + displayArgument + "\" given with --display";
  if (backendNamed) {
    text += " through GDK_BACKEND \"";
    text += backend;
    text += "\"";
  }
  return text + ".";
}

void EndWithoutToolkit(std::string_view program, const std::string& displayArgument) {
  const std::string text = NoToolkitText(program, std::getenv("GDK_BACKEND"), displayArgument);
  // Empty text means GTK tried DISPLAY, which the platform's own message covers.
  if (text.empty()) {
    platform::EndWithoutDisplay(program);
  }
  platform::EndWithError(text + "\n");
}

} // namespace kelvra::studio
