// Checks that a program whose X server is killed while it runs ends by itself.
#pragma once

#include "platform/testing/childprocess.h"
#include "platform/testing/xscreen.h"
#include "platform/testing/xserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kelvra::platform::testing {

// The end of a program whose display went away: within 10 s, by itself, and, in a sanitized build,
// without a report in log (its standard output and error). By itself is an exit code above 0
// (Xlib's) or SIGPIPE, which ends an X client that writes to its dead server's socket before
// Xlib's handler runs; any other signal fails.
inline void ExpectEndsByItself(TChildProcess& child, const std::string& log) {
  const std::optional<int> code = child.WaitExit(std::chrono::seconds(10));
  ASSERT_TRUE(code.has_value()) << "still running 10 s after its display went";
  EXPECT_TRUE(*code > 0 || *code == -SIGPIPE) << "exit code " << *code;
  std::ostringstream text;
  text << std::ifstream(log).rdbuf();
  EXPECT_EQ(text.str().find("Sanitizer"), std::string::npos) << text.str();
}

// Starts the program on an X server of its own, rounds times; each time, once its window (titled
// title) shows a stable frame, the server is killed: the program must end as ExpectEndsByItself
// says. Mesa draws in the program's own thread, as in the sanitized suite, where a program that
// takes its window down through the dead connection spins most often.
inline void ExpectEndsByItselfOnALostDisplay(const std::string& program, const std::string& title,
                                             int rounds) {
  const std::string log = title + "-lost-display-" + std::to_string(getpid()) + ".txt";
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TXServer server;
    ASSERT_FALSE(server.Display().empty());
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(output, 0);
    TChildProcess child(program, {"DISPLAY=" + server.Display(), "LP_NUM_THREADS=0"}, false, false, {},
                        {{1, output}, {2, output}});
    close(output);
    {
      // The test's own connection goes before the server does
      const TXScreen screen(server.Display());
      const TWindowId window = screen.WaitFor(title, std::chrono::seconds(30));
      ASSERT_NE(window, 0u);
      ASSERT_FALSE(screen.WaitForNewStableFrame(window, {}, std::chrono::seconds(30)).Rgb.empty());
    }
    server.Kill();
    ExpectEndsByItself(child, log);
  }
  std::remove(log.c_str());
}

} // namespace kelvra::platform::testing
