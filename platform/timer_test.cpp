// Tests of the periodic timer and the pause; only lower time bounds, which hold on any machine.
#include "platform/timer.h"

#include <gtest/gtest.h>

namespace kelvra::platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(TTimer, WaitsForEachTickAtTheGivenRate) {
  TTimer timer(60);
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < 12; ++i) {
    timer.Wait();
  }
  EXPECT_GE(Clock::now() - start, milliseconds(199)); // 12 ticks of 16.7 ms
}

TEST(TTimer, ALateWaitReturnsOnceThenKeepsTheTickGrid) {
  TTimer timer(20); // ticks at 50, 100, 150, ... ms
  const Clock::time_point start = Clock::now();
  Delay(120);
  timer.Wait(); // ticked meanwhile: at once, and the missed ticks are not made up
  timer.Wait(); // waits for the tick at 150 ms
  EXPECT_GE(Clock::now() - start, milliseconds(149));
}

TEST(Delay, SleepsAtLeastTheGivenTime) {
  const std::uint32_t before = Millisecs();
  const Clock::time_point start = Clock::now();
  Delay(30);
  EXPECT_GE(Clock::now() - start, milliseconds(30));
  EXPECT_GE(Millisecs() - before, 29u);
  Delay(0);
  Delay(-5);
}

} // namespace
} // namespace kelvra::platform
