// Waiting for what a program started by a test shows, only as long as the program runs.
#pragma once

#include "platform/testing/childprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace kelvra::platform::testing {

// How long one look of SeenWhileRunning may wait.
constexpr std::chrono::milliseconds LOOK{200};

// Looks for what the program shows (look: whether it shows now, waiting up to LOOK; its window drawn,
// say) again and again while the program runs, up to the timeout, and is true once it is seen. Where
// the program ends first, or the timeout passes, this fails the test with what was awaited and, once
// the program has ended, its exit code and what it printed (where its output is captured).
template <typename TLook>
bool SeenWhileRunning(TChildProcess& child, const std::string& awaited, TLook look,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // What it showed just before its end counts
    const bool ended = !child.Running();
    if (look()) {
      return true;
    }
    if (ended) {
      ADD_FAILURE() << "the program ended with exit code "
                    << child.WaitExit(std::chrono::milliseconds(0)).value() << " while the test waited for "
                    << awaited << "; it printed:\n"
                    << child.ReadAll();
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "waited " << timeout.count() << " ms for " << awaited << " in vain";
      return false;
    }
  }
}

} // namespace kelvra::platform::testing
