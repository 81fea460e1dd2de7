// Real clicks on controls through XTest, sent once the X server shows the control's window.
#pragma once

#include "studio/testing/yield.h"

#include <wx/uiaction.h>
#include <wx/window.h>

#include <chrono>

namespace kelvra::studio::testing {

// Whether the X server has the control's top-level window mapped and viewable: the toolkit counts a
// window shown before the server has handled its map request, and a click sent through another
// connection before that falls on whatever lies below.
bool Viewable(wxWindow& control);

// Clicks the control at offset (from its top left corner) until it has the keyboard focus: each
// round waits until the server shows the control, clicks it and runs the event loop for a while.
// False when it has no focus after a generous time.
inline bool ClickUntilFocused(wxWindow& control, const wxPoint& offset, wxUIActionSimulator& simulator) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    if (!YieldUntil([&control] { return Viewable(control); })) {
      continue;
    }
    simulator.MouseMove(control.GetScreenRect().GetLeftTop() + offset);
    simulator.MouseClick();
    if (YieldUntil([&control] { return control.HasFocus(); }, 2)) {
      return true;
    }
  }
  return false;
}

} // namespace kelvra::studio::testing
