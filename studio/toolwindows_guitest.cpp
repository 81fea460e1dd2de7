// Tests of the loading window and the progress window, as the main window creates them.
#include "studio/toolwindows.h"

#include "studio/testing/click.h"
#include "studio/testing/dialogdriver.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

namespace kelvra::studio {
namespace {

using testing::YieldUntil;

// The caption as a wxString, for comparison with the label's text.
const wxString CAPTION = wxString::FromUTF8(TLoadFolderWindow::LABEL_CAPTION);

// These use the arguments that the main window uses, so the tests see the same windows.
TLoadFolderWindow* NewLoadFolderWindow() {
  return new TLoadFolderWindow(nullptr, wxID_ANY, wxString::FromUTF8("Lädt"), wxDefaultPosition,
                               wxSize(250, 60), wxCAPTION | wxFRAME_TOOL_WINDOW);
}

TProgressWindow* NewProgressWindow() {
  return new TProgressWindow(nullptr, wxID_ANY, wxString::FromUTF8("Fortschritt"), wxDefaultPosition,
                             wxSize(400, 50), wxCAPTION | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW);
}

// Ticks are sent straight to the handler, so the sequence is checked without waiting on the 400 ms
// timer.
TEST(LoadFolderWindow, DotsRunTwoThreeOneTwoOnTicks) {
  TLoadFolderWindow* window = NewLoadFolderWindow();
  EXPECT_EQ(window->Label->GetLabel(), CAPTION);
  EXPECT_EQ(window->DotCount, 1);
  ASSERT_TRUE(window->Timer && window->Timer->IsRunning());
  EXPECT_EQ(window->Timer->GetInterval(), 400);
  // Each tick goes through the window's own timer connection.
  for (const char* dots : {"..", "...", ".", ".."}) {
    // The event is built from the window's own timer, so it carries that timer's id and the
    // window's connection handles it.
    wxTimerEvent tick(*window->Timer);
    window->GetEventHandler()->ProcessEvent(tick);
    EXPECT_EQ(window->Label->GetLabel(), CAPTION + dots);
  }
  // ProcessIdle then performs the deletion that DeInit scheduled, so no window is left for the
  // next test.
  window->DeInit();
  EXPECT_FALSE(window->Timer->IsRunning());
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(window));
  wxTheApp->ProcessIdle();
}

TEST(LoadFolderWindow, TimerAnimatesWhileEventsRun) {
  TLoadFolderWindow* window = NewLoadFolderWindow();
  window->Show();
  EXPECT_EQ(window->GetTitle(), wxString::FromUTF8("Lädt"));
  // This waits for the real timer's first tick through the event loop, for up to YieldUntil's 20
  // seconds.
  EXPECT_TRUE(YieldUntil([window] { return window->Label->GetLabel() == CAPTION + ".."; }));
  window->DeInit();
  wxTheApp->ProcessIdle();
}

TEST(ProgressWindow, StartsAtHalfAndAbortStopsForGood) {
  TProgressWindow* window = NewProgressWindow();
  window->Show();
  EXPECT_EQ(window->GetTitle(), "Fortschritt");
  EXPECT_EQ(window->ContinueRender, 1);
  EXPECT_EQ(window->Gauge->GetRange(), 100);
  EXPECT_EQ(window->Gauge->GetValue(), 50);
  auto* button = dynamic_cast<wxButton*>(window->FindWindow(wxID_ABORT));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetLabel(), "Abbrechen");
  // The gauge fills the width left of the button.
  EXPECT_LT(window->Gauge->GetRect().GetRight(), button->GetRect().GetLeft());
  EXPECT_GT(window->Gauge->GetSize().GetWidth(), button->GetSize().GetWidth());

  // The second click shows that ContinueRender stays at 0 and does not toggle back.
  for (int click = 0; click < 2; ++click) {
    wxCommandEvent event(wxEVT_BUTTON, wxID_ABORT);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
    EXPECT_EQ(window->ContinueRender, 0);
  }
  window->Destroy();
  wxTheApp->ProcessIdle();
}

TEST(ProgressWindow, CloseRequestStopsTheRenderAndLeavesTheWindow) {
  TProgressWindow* window = NewProgressWindow();
  window->Show();
  // A window manager's close button, and a close that cannot be refused.
  for (const bool force : {false, true}) {
    // ContinueRender is reset to 1 in each round, so each close must set it to 0 again.
    window->ContinueRender = 1;
    const bool closed = window->Close(force);
    // Close returns false when the handler vetoes it; a forced close cannot be vetoed, so its
    // result is not checked.
    if (!force) {
      EXPECT_FALSE(closed) << "a close request that can be refused is";
    }
    EXPECT_EQ(window->ContinueRender, 0);
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(window)) << "closed with force " << force;
  }
  // Destroy skips the close event, which is the only way to remove this window.
  window->Destroy();
  wxTheApp->ProcessIdle();
}

TEST(ProgressWindow, RealClickOnAbbrechen) {
  TProgressWindow* window = NewProgressWindow();
  window->Show();
  window->Raise();
  wxWindow* button = window->FindWindow(wxID_ABORT);
  // Viewable waits until the X server maps the window, so the XTest click does not land on
  // whatever lies below.
  ASSERT_TRUE(YieldUntil([button] { return button->IsShownOnScreen() && testing::Viewable(*button); }));
  wxUIActionSimulator mouse;
  const wxRect rect = button->GetScreenRect();
  const wxPoint centre(rect.GetX() + rect.GetWidth() / 2, rect.GetY() + rect.GetHeight() / 2);
  mouse.MouseMove(centre);
  // The click waits until the pointer reaches the centre, so it lands on the button.
  ASSERT_TRUE(YieldUntil([&centre] { return wxGetMousePosition() == centre; }));
  mouse.MouseClick();
  // The simulated click reaches OnAbort only through the event loop, so this waits for it rather
  // than checking at once.
  EXPECT_TRUE(YieldUntil([window] { return window->ContinueRender == 0; }));
  window->Destroy();
  wxTheApp->ProcessIdle();
}

} // namespace
} // namespace kelvra::studio
