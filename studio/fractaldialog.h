// TFractalDialog: the modal dialog "Fraktaleinstellungen" for the fractal's constant C, colour and type.
#pragma once

#include "mathext/vector.h"

#include <wx/dialog.h>

namespace kelvra::studio {

class TMainWindow;
class TProject;

// Edits copies: every edit puts a new vector into the dialog, and only OK after a change hands the
// dialog's values to the project's fractal. The whole run happens inside the creation.
class TFractalDialog : public wxDialog {
public:
  static constexpr int wxID_VTEXTCTRL_C = 300;
  static constexpr int wxID_BUTTON_COLOR = 301;
  static constexpr int wxID_RADIO_SQUARED = 302;
  static constexpr int wxID_RADIO_CUBIC = 303;

  TProject* ParentProject = nullptr; // the main window's current project; not owned
  mathext::PVector C;
  mathext::PVector FractalColor;
  int FractalType = 0; // 1 quadratic, 2 cubic
  int Changed = 0;

  // Creates the dialog on the main window and runs OnInit, which runs it modally, writes back and
  // destroys it.
  TFractalDialog(TMainWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style);

  int OnInit();

  static int DispatchColorPick(TFractalDialog& dialog, wxCommandEvent& event);
  static int DispatchVectorUpdate(TFractalDialog& dialog, wxCommandEvent& event);
  static int DispatchSquaredSelection(TFractalDialog& dialog, wxCommandEvent& event);
  static int DispatchCubicSelection(TFractalDialog& dialog, wxCommandEvent& event);
};

// Creates the dialog on the main window, runs it modally on the current project, writes its
// result back and destroys it; returns 0 once all that is done.
int RunFractalDialog(TMainWindow& mainWindow);

} // namespace kelvra::studio
