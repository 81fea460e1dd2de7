// What the wait for a program's window does when the program ends first, or shows it just before.
#include "platform/testing/whilerunning.h"

#include <gtest/gtest-spi.h>

#include <thread>

namespace kelvra::platform::testing {
namespace {

// Waits up to 30 s for a window that the shell script never shows
void AwaitAWindowThatNeverShows(const std::string& script) {
  TChildProcess child("sh", {}, true, true, {"-c", script});
  ASSERT_TRUE(child.Started());
  const bool seen = SeenWhileRunning(
      child, "its window",
      [] {
        std::this_thread::sleep_for(LOOK);
        return false;
      },
      std::chrono::seconds(30));
  EXPECT_FALSE(seen);
}

// The wait stops at the program's end, long before its timeout, and says what the program printed.
TEST(SeenWhileRunning, StopsOnceTheProgramHasEndedAndSaysWhatItPrinted) {
  EXPECT_NONFATAL_FAILURE(AwaitAWindowThatNeverShows("echo no display; exit 3"),
                          "the program ended with exit code 3 while the test waited for its window; it "
                          "printed:\nno display\n");
}

// What the program showed before it ended is seen all the same.
TEST(SeenWhileRunning, WhatShowedBeforeTheEndCounts) {
  TChildProcess child("sh", {}, false, false, {"-c", "exit 0"});
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.WaitExit(std::chrono::seconds(30)));
  EXPECT_TRUE(SeenWhileRunning(child, "its window", [] { return true; }));
}

} // namespace
} // namespace kelvra::platform::testing
