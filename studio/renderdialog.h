// TRenderDialog: the modal dialog "Rendereinstellungen" for image size, iterations, epsilon and switches.
#pragma once

#include <wx/dialog.h>

namespace kelvra::studio {

class TMainWindow;
class TProject;

// Edits copies of the render settings; only OK after a change writes all six back. The whole run
// happens inside the creation.
class TRenderDialog : public wxDialog {
public:
  static constexpr int wxID_TEXTCTRL_WIDTH = 300;
  static constexpr int wxID_TEXTCTRL_HEIGHT = 301;
  static constexpr int wxID_CHKBX_SHADOWS = 302;
  static constexpr int wxID_CHKBX_ANTIALIASING = 303;
  static constexpr int wxID_SPINNER_ITERATIONS = 304;
  static constexpr int wxID_SPINNER_EPSILON = 305;

  TProject* ParentProject = nullptr; // the main window's current project; not owned
  int ResolutionX = 0;
  int ResolutionY = 0;
  int RenderShadows = 0;
  int AntiAliasing = 0;
  int Iterations = 0;
  float Epsilon = 0;
  int Changed = 0;

  // Creates the dialog on the main window and runs OnInit, which runs it modally, writes back and
  // destroys it.
  TRenderDialog(TMainWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                const wxSize& size, long style);

  int OnInit();

  static int DispatchWidthUpdate(TRenderDialog& dialog, wxCommandEvent& event);
  static int DispatchHeightUpdate(TRenderDialog& dialog, wxCommandEvent& event);
  static int DispatchShadowClick(TRenderDialog& dialog, wxCommandEvent& event);
  static int DispatchAntiAliasingClick(TRenderDialog& dialog, wxCommandEvent& event);
  static int DispatchEpsilonSpinner(TRenderDialog& dialog, wxCommandEvent& event);
  static int DispatchIterationSpinner(TRenderDialog& dialog, wxCommandEvent& event);
  // A size field's change: the empty text (0) or a plain 32-bit decimal integer goes into field and sets
  // Changed; anything else puts the field's value back, caret kept.
  static int DispatchTextUpdate(TRenderDialog& dialog, wxCommandEvent& event, int& field);
  // The value's "%#.9g" text up to the given decimals after its ".", padded with blanks.
  static wxString FloatToString(float value, int decimals);
};

// Creates the dialog on the main window, runs it modally on the current project, writes its
// result back and destroys it; returns 0 once all that is done.
int RunRenderDialog(TMainWindow& mainWindow);

} // namespace kelvra::studio
