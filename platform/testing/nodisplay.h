// Checks that a program started without a usable display says so in one line and ends.
#pragma once

#include "platform/display.h"
#include "platform/testing/childprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kelvra::platform::testing {

// Starts the program with the settings (as TChildProcess takes them) and without Wayland's variables,
// unless the settings give them, so that no other client library finds a display: it must end within
// 10 s with a non-zero code and, on standard output and error together, exactly the line that names
// the DISPLAY it tried (display; nullptr when DISPLAY is not set).
inline void ExpectEndsSayingItNeedsADisplayWith(const std::string& program, const std::string& name,
                                                const std::vector<std::string>& settings,
                                                const char* display) {
  std::vector<std::string> environment{"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"};
  environment.insert(environment.end(), settings.begin(), settings.end());
  TChildProcess child(program, environment, true, true);
  ASSERT_TRUE(child.Started());
  const std::optional<int> code = child.WaitExit(std::chrono::seconds(10));
  ASSERT_TRUE(code.has_value()) << "still running after 10 s";
  EXPECT_NE(*code, 0);
  EXPECT_EQ(child.ReadAll(), NoDisplayText(name, display) + "\n");
}

// Starts the program with DISPLAY unset, then with DISPLAY naming a server that does not exist; each
// time it must end as ExpectEndsSayingItNeedsADisplayWith says.
inline void ExpectEndsSayingItNeedsADisplay(const std::string& program, const std::string& name) {
  struct TCase {
    std::string Setting;
    const char* Display;
  };
  for (const TCase& test : {TCase{"DISPLAY", nullptr}, TCase{"DISPLAY=:1234567", ":1234567"}}) {
    SCOPED_TRACE(test.Setting);
    ExpectEndsSayingItNeedsADisplayWith(program, name, {test.Setting}, test.Display);
  }
}

// Settings that must not lead the program to another display nor add a line: an empty
// SDL_VIDEODRIVER (SDL would try every driver it has for it, the offscreen one too), and an empty or
// relative XDG_RUNTIME_DIR (the Wayland client library takes only an absolute one and complains of
// any other). Each time, without DISPLAY, it must end as ExpectEndsSayingItNeedsADisplayWith says.
inline void ExpectEmptyVideoDriverNamesNoDriver(const std::string& program, const std::string& name) {
  ExpectEndsSayingItNeedsADisplayWith(program, name, {"DISPLAY", "SDL_VIDEODRIVER="}, nullptr);
}

inline void ExpectEmptyOrRelativeRuntimeFolderGivesNoOtherLine(const std::string& program,
                                                               const std::string& name) {
  for (const char* const folder : {"XDG_RUNTIME_DIR=", "XDG_RUNTIME_DIR=run/user"}) {
    SCOPED_TRACE(folder);
    ExpectEndsSayingItNeedsADisplayWith(program, name, {"DISPLAY", folder}, nullptr);
  }
}

} // namespace kelvra::platform::testing
