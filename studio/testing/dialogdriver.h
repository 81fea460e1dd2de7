// Helpers of the dialog GUI tests: waiting on the event loop, driving controls by their events, answering
// the colour dialog, scripting a modal dialog while it runs, and screenshots.
#pragma once

#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <chrono>
#include <functional>
#include <utility>

namespace kelvra::studio::testing {

// Runs the event loop until done() holds or a generous time has passed.
inline bool YieldUntil(const std::function<bool()>& done, int seconds = 10) {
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

// A user change of a text field: the new text with the caret where the change left it, then the
// text-updated event the toolkit would send.
inline void ChangeText(wxTextCtrl& field, const wxString& text, long caret) {
  field.ChangeValue(text);
  field.SetInsertionPoint(caret);
  wxCommandEvent event(wxEVT_TEXT, field.GetId());
  event.SetEventObject(&field);
  event.SetString(text);
  field.ProcessWindowEvent(event);
}

// A click on the control with the given id inside window, sent as the control's command event.
inline void SendCommand(wxWindow& window, int id, wxEventType type, int value = 0) {
  wxWindow* control = window.FindWindow(id);
  wxCommandEvent event(type, id);
  event.SetEventObject(control);
  event.SetInt(value);
  control->ProcessWindowEvent(event);
}

// Answers every colour dialog at once, without showing it, and keeps what it was opened with; other
// modal dialogs run as usual.
class TColourAnswer : public wxModalDialogHook {
public:
  TColourAnswer(const wxColour& answer, int result) : Answer(answer), Result(result) { Register(); }
  ~TColourAnswer() override { Unregister(); }

  int Opened = 0;
  wxColour OpenedWith;

protected:
  int Enter(wxDialog* dialog) override {
    auto* picker = dynamic_cast<wxColourDialog*>(dialog);
    if (picker == nullptr) {
      return wxID_NONE;
    }
    ++Opened;
    OpenedWith = picker->GetColourData().GetColour();
    picker->GetColourData().SetColour(Answer);
    return Result;
  }
  void Exit(wxDialog* /*dialog*/) override {}

private:
  wxColour Answer;
  int Result;
};

// Runs script on the modal dialog titled title once it is on the screen; the script ends the dialog.
class TModalScript : public wxTimer {
public:
  TModalScript(wxString title, std::function<void(wxDialog&)> script)
      : Title(std::move(title)), Script(std::move(script)) {
    Start(20);
  }

  bool Ran = false;

  void Notify() override {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(window);
      if (dialog != nullptr && dialog->IsModal() && dialog->GetTitle() == Title &&
          dialog->IsShownOnScreen()) {
        Stop();
        Ran = true;
        Script(*dialog);
        return;
      }
    }
  }

private:
  wxString Title;
  std::function<void(wxDialog&)> Script;
};

// The window's area of the screen as a picture.
inline wxImage Screenshot(wxWindow& window) {
  const wxRect area = window.GetScreenRect();
  wxBitmap bitmap(area.width, area.height, 24);
  wxMemoryDC target(bitmap);
  wxScreenDC screen;
  target.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
  target.SelectObject(wxNullBitmap);
  return bitmap.ConvertToImage();
}

} // namespace kelvra::studio::testing
