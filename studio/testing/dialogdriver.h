// Helpers of the dialog GUI tests: waiting on the event loop, driving controls by their events, answering
// the colour dialog, scripting a modal dialog while it runs, and screenshots.
#pragma once

#include "studio/settingsdialog.h"
#include "studio/testing/screen.h"
#include "studio/testing/yield.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::studio::testing {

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

// Clicks on the dialog's buttons "OK" and "Abbrechen".
inline void ClickOk(wxDialog& dialog) {
  SendCommand(dialog, wxID_OK, wxEVT_BUTTON);
}
inline void ClickCancel(wxDialog& dialog) {
  SendCommand(dialog, wxID_CANCEL, wxEVT_BUTTON);
}

// Expects the dialog at least at its given size and every control inside its client area.
inline void ExpectLaidOut(wxDialog& dialog, const wxSize& given) {
  EXPECT_GE(dialog.GetSize().GetWidth(), given.GetWidth());
  EXPECT_GE(dialog.GetSize().GetHeight(), given.GetHeight());
  const wxRect client(dialog.GetClientSize());
  for (const wxWindow* child : dialog.GetChildren()) {
    EXPECT_TRUE(client.Contains(child->GetRect())) << "control " << child->GetId() << " sticks out";
  }
}

// The controls of a sizer tree in layout order: each window's label, or "#" and its id for the fields
// and swatches, which show no label of their own.
inline void CollectLaidOutControls(const wxSizer& sizer, std::vector<std::string>& controls) {
  for (const wxSizerItem* item : sizer.GetChildren()) {
    if (const wxSizer* inner = item->GetSizer()) {
      CollectLaidOutControls(*inner, controls);
    } else if (const wxWindow* window = item->GetWindow()) {
      const bool unlabelled = dynamic_cast<const wxTextEntry*>(window) != nullptr ||
                              dynamic_cast<const wxSpinCtrl*>(window) != nullptr ||
                              dynamic_cast<const wxBitmapButton*>(window) != nullptr;
      const wxString text = unlabelled ? wxString::Format("#%d", window->GetId()) : window->GetLabel();
      controls.push_back(text.utf8_string());
    }
  }
}

inline std::vector<std::string> LaidOutControls(const wxWindow& window) {
  std::vector<std::string> controls;
  CollectLaidOutControls(*window.GetSizer(), controls);
  return controls;
}

// Answers the colour pick's colour dialogs while it lives, without showing them, and keeps what they
// were opened with.
class TColourAnswer {
public:
  TColourAnswer(const wxColour& answer, int result) {
    ColourDialogRunner() = [this, answer, result](wxColourDialog& picker) {
      ++Opened;
      OpenedWith = picker.GetColourData().GetColour();
      picker.GetColourData().SetColour(answer);
      return result;
    };
  }
  ~TColourAnswer() { ColourDialogRunner() = nullptr; }
  TColourAnswer(const TColourAnswer&) = delete;
  TColourAnswer& operator=(const TColourAnswer&) = delete;

  int Opened = 0;
  wxColour OpenedWith;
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

// The window's area of the screen as a picture, read from the X server's root window (which holds every
// window's pixels without a compositor).
inline wxImage Screenshot(wxWindow& window) {
  return CaptureScreen(window.GetScreenRect());
}

// The colour at the middle of a window as the screen shows it, once it shows expected (the toolkit draws
// late), or after a generous wait whatever it shows then.
inline wxColour ShownColour(wxWindow& window, const wxColour& expected) {
  wxColour shown;
  YieldUntil([&] {
    const wxImage picture = Screenshot(window);
    if (!picture.IsOk()) {
      return false;
    }
    const int x = picture.GetWidth() / 2;
    const int y = picture.GetHeight() / 2;
    shown = wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
    return shown == expected;
  });
  return shown;
}

// Expects the window to show the colour at its middle.
inline void ExpectShownColour(wxWindow& window, const wxColour& colour) {
  EXPECT_EQ(ShownColour(window, colour).GetAsString(wxC2S_HTML_SYNTAX),
            colour.GetAsString(wxC2S_HTML_SYNTAX));
}

} // namespace kelvra::studio::testing
