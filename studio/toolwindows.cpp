// The loading window and the progress window.
#include "studio/toolwindows.h"
#include "studio/connect.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace kelvra::studio {

namespace {

// With DispatchTimerEvent, the label cycles through one, two and three dots every 1.2 seconds.
constexpr int DOT_INTERVAL_MS = 400;

} // namespace

TLoadFolderWindow::TLoadFolderWindow(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
  // The constructor builds the panel, the label and the running timer.
  OnInit();
}

TLoadFolderWindow::~TLoadFolderWindow() {
  // Stops the dot timer before the frame goes, so no further tick updates the label.
  if (Timer) {
    Timer->Stop();
  }
}

int TLoadFolderWindow::OnInit() {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  // The label starts without dots while DotCount is 1, so the first tick shows two dots.
  Label = new wxStaticText(panel, wxID_ANY, wxString::FromUTF8(LABEL_CAPTION), wxDefaultPosition,
                           wxDefaultSize, 0);
  sizer->Add(Label, 0, wxALIGN_CENTER | wxLEFT, 30);
  panel->SetSizer(sizer);

  // The frame is the timer's owner, so its ticks reach this window's handler, which the wxID_ANY
  // connection below catches.
  Timer = std::make_unique<wxTimer>(this, wxID_ANY);
  Timer->Start(DOT_INTERVAL_MS);
  ConnectEvent(*this, wxEVT_TIMER, &DispatchTimerEvent, wxID_ANY);
  Centre(wxBOTH);
  return 0;
}

int TLoadFolderWindow::DeInit() {
  // Destroy only schedules deletion for idle time, so the timer is stopped first and no tick
  // touches the label while the window waits to be deleted.
  Timer->Stop();
  Destroy();
  return 0;
}

int TLoadFolderWindow::DispatchTimerEvent(TLoadFolderWindow& window, wxTimerEvent&) {
  // Maps 1 to 2, 2 to 3 and 3 to 1, so DotCount stays between 1 and 3.
  window.DotCount = window.DotCount % 3 + 1;
  window.Label->SetLabel(wxString::FromUTF8(LABEL_CAPTION) + wxString('.', window.DotCount));
  return 0;
}

TProgressWindow::TProgressWindow(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
  OnInit();
}

int TProgressWindow::OnInit() {
  // The field's default is 0; each new window allows its render to run until aborted.
  ContinueRender = 1;
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* across = new wxBoxSizer(wxHORIZONTAL);
  auto* down = new wxBoxSizer(wxVERTICAL);
  Gauge = new wxGauge(panel, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, 0);
  Gauge->SetValue(50);
  auto* abort =
      new wxButton(panel, wxID_ABORT, wxString::FromUTF8("Abbrechen"), wxDefaultPosition, wxDefaultSize, 0);
  ConnectEvent(*this, wxEVT_BUTTON, &OnAbort, wxID_ABORT);
  // The render's feedback reads this window until the render has stopped: no close destroys it.
  ConnectEvent(*this, wxEVT_CLOSE_WINDOW, &DispatchClose);

  // The gauge takes all the width that the button leaves free.
  down->Add(Gauge, 1, wxEXPAND, 0);
  across->Add(down, 1, wxEXPAND | wxRIGHT, 3);
  across->Add(abort, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 2);
  panel->SetSizer(across);
  Centre(wxBOTH);
  return 0;
}

int TProgressWindow::OnAbort(TProgressWindow& window, wxCommandEvent&) {
  window.ContinueRender = 0;
  return 0;
}

int TProgressWindow::DispatchClose(TProgressWindow& window, wxCloseEvent& event) {
  window.ContinueRender = 0;
  // A forced close cannot be vetoed, but this handler never destroys the window, so it stays in
  // both cases.
  if (event.CanVeto()) {
    event.Veto(true);
  }
  return 0;
}

} // namespace kelvra::studio
