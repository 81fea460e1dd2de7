// A periodic timer that main loops wait on, a pause and a millisecond clock.
#include "platform/timer.h"

#include <thread>

namespace kelvra::platform {

using Clock = std::chrono::steady_clock;

TTimer::TTimer(int ticksPerSecond)
    : Period(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / ticksPerSecond),
      NextTick(Clock::now() + Period) {}

void TTimer::Wait() {
  const Clock::time_point now = Clock::now();
  if (now < NextTick) {
    std::this_thread::sleep_until(NextTick);
    NextTick += Period;
    return;
  }
  // Ticked since the last wait: return at once; missed ticks are not made up
  NextTick += Period * ((now - NextTick) / Period + 1);
}

void Delay(int milliseconds) {
  if (milliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

std::uint32_t Millisecs() {
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(since.count());
}

} // namespace kelvra::platform
