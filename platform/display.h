// What a program says and does when it finds no display to show its window on.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct _XDisplay;

namespace kelvra::platform {

// Whether the X display named by DISPLAY can be opened now (it is closed again at once).
bool DisplayReachable();

// A connection to the X display named by DISPLAY, opened on construction and closed when this
// ends; none when that display cannot be opened now. A program that checks for its display before
// its toolkit connects keeps this until the toolkit's own connection is open: an X server whose
// last client leaves resets, and a toolkit that connects during the reset finds no display.
class TDisplayConnection {
public:
  TDisplayConnection();
  bool IsOpen() const { return Connection != nullptr; }

private:
  struct TCloser {
    void operator()(_XDisplay* display) const;
  };
  std::unique_ptr<_XDisplay, TCloser> Connection;
};

// The one line (without a line end) that says the program needs a display, naming the DISPLAY it
// tried; display is that variable's value, nullptr when it is not set.
std::string NoDisplayText(std::string_view program, const char* display);

// Writes that line, for the DISPLAY of the environment, to standard error and ends the process at
// once with exit code -1, like any unrecoverable error.
[[noreturn]] void EndWithoutDisplay(std::string_view program);

} // namespace kelvra::platform
