// Running the toolkit's event loop in tests until a condition holds.
#pragma once

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

namespace kelvra::studio::testing {

// Runs the event loop until done() holds or a generous time has passed.
inline bool YieldUntil(const std::function<bool()>& done, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    wxTheApp->Yield(false);
    wxMilliSleep(5);
  }
  return true;
}

} // namespace kelvra::studio::testing
