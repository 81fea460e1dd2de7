// Checks that a program started without a usable display says so in one line and ends.
#pragma once

#include "platform/display.h"
#include "platform/testing/childprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace kelvra::platform::testing {

// Starts the program with DISPLAY unset, then with DISPLAY naming a server that does not exist: each
// time it must end within 10 s with a non-zero code and, on standard output and error together,
// exactly the line that names the DISPLAY it tried.
inline void ExpectEndsSayingItNeedsADisplay(const std::string& program, const std::string& name) {
  struct TCase {
    std::string Setting;
    const char* Display;
  };
  // No other client library may find a display either (Wayland's needs XDG_RUNTIME_DIR).
  for (const TCase& test : {TCase{"DISPLAY", nullptr}, TCase{"DISPLAY=:1234567", ":1234567"}}) {
    SCOPED_TRACE(test.Setting);
    TChildProcess child(program, {test.Setting, "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"}, true,
                        true);
    ASSERT_TRUE(child.Started());
    const std::optional<int> code = child.WaitExit(std::chrono::seconds(10));
    ASSERT_TRUE(code.has_value()) << "still running after 10 s";
    EXPECT_NE(*code, 0);
    EXPECT_EQ(child.ReadAll(), NoDisplayText(name, test.Display) + "\n");
  }
}

} // namespace kelvra::platform::testing
