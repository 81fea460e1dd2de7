// Checks that a program on a display where its OpenGL window cannot be made says so in one line and
// ends.
#pragma once

#include "platform/testing/childprocess.h"
#include "platform/testing/xserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace kelvra::platform::testing {

// Starts the program on an X server without GLX, and with SDL's dummy driver, which has no OpenGL:
// each time it must end within 30 s with exit code 255 (not a signal) and, on standard output and
// error together, one line that begins with the text given and goes on with SDL's reason.
inline void ExpectEndsSayingItCannotOpenItsWindow(const std::string& program, const std::string& start) {
  const TXServer withoutGLX({"-extension", "GLX"});
  ASSERT_FALSE(withoutGLX.Display().empty());
  const struct {
    const char* Name;
    std::vector<std::string> Environment;
  } cases[] = {
      {"an X server without GLX", {"DISPLAY=" + withoutGLX.Display()}},
      {"SDL's dummy driver", {"SDL_VIDEODRIVER=dummy"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TChildProcess child(program, test.Environment, true, true);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.WaitExit(std::chrono::seconds(30)), 255);
    const std::string output = child.ReadAll();
    EXPECT_EQ(output.substr(0, start.size()), start) << output;
    EXPECT_GT(output.size(), start.size() + 1) << "no reason given";
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(output.back(), '\n');
  }
}

} // namespace kelvra::platform::testing
