// The two tool windows that show the studio is busy: loading the project folder, and rendering.
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

class wxGauge;
class wxStaticText;

namespace kelvra::studio {

// "Lade Fraktalordner, bitte warten" with one to three dots that change every 400 ms. Created by
// the main window at start-up with the title "Lädt", size 250 x 60, wxCAPTION | wxFRAME_TOOL_WINDOW.
class TLoadFolderWindow : public wxFrame {
public:
  static constexpr const char* LABEL_CAPTION = "Lade Fraktalordner, bitte warten";

  TLoadFolderWindow(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                    const wxSize& size, long style);
  ~TLoadFolderWindow() override;

  wxStaticText* Label = nullptr;
  std::unique_ptr<wxTimer> Timer;
  int DotCount = 1;

  // Stops the animation and destroys the window; nothing may use it afterwards.
  int DeInit();
  // The timer tick: the next number of dots; returns 0.
  static int DispatchTimerEvent(TLoadFolderWindow& window, wxTimerEvent& event);

private:
  int OnInit();
};

// The gauge of a running render and the button "Abbrechen" that stops it. Created by the main window
// for each render with the title "Fortschritt", size 400 x 50,
// wxCAPTION | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW.
class TProgressWindow : public wxFrame {
public:
  TProgressWindow(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                  const wxSize& size, long style);

  // Range 100; stands at 50 until the render's first feedback.
  wxGauge* Gauge = nullptr;
  // 1 while the render may go on; 0 for good once "Abbrechen" was clicked.
  int ContinueRender = 0;

  // The click on "Abbrechen": the render stops at its next feedback; returns 0.
  static int OnAbort(TProgressWindow& window, wxCommandEvent& event);
  // A close request (a window manager's close button, Alt-F4) stops the render as "Abbrechen" does.
  // The window stays: the main window removes it once the render has stopped. Returns 0.
  static int DispatchClose(TProgressWindow& window, wxCloseEvent& event);

private:
  int OnInit();
};

} // namespace kelvra::studio
