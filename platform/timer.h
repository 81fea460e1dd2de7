// A periodic timer that main loops wait on, a pause and a millisecond clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace kelvra::platform {

class TTimer {
public:
  explicit TTimer(int ticksPerSecond);
  // Returns at once when the timer has ticked since the last wait, else waits for its next tick.
  void Wait();

private:
  std::chrono::steady_clock::duration Period;
  std::chrono::steady_clock::time_point NextTick;
};

// Sleeps for the given number of milliseconds.
void Delay(int milliseconds);

// Milliseconds since some fixed point; wraps in 32 bits.
std::uint32_t Millisecs();

} // namespace kelvra::platform
