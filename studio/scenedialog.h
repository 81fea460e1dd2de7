// TSceneDialog: the modal dialog "Szeneeinstellungen" for fractal rotation, light, camera and background.
#pragma once

#include "mathext/vector.h"

#include <wx/dialog.h>

namespace kelvra::studio {

class TMainWindow;
class TProject;

// Edits copies: every edit puts a new vector into the dialog, and only OK after a change hands the
// dialog's values to the fractal and the camera. The whole run happens inside the creation.
class TSceneDialog : public wxDialog {
public:
  static constexpr int wxID_VTEXTCTRL_FROTATION = 300;
  static constexpr int wxID_VTEXTCTRL_LPOSITION = 301;
  static constexpr int wxID_VTEXTCTRL_CPOSITION = 302;
  static constexpr int wxID_BUTTON_COLOR = 303;

  TProject* ParentProject = nullptr; // the main window's current project; not owned
  mathext::PVector FractalRotation;  // angles in degrees
  mathext::PVector LightPosition;    // in the camera's space
  mathext::PVector CameraPosition;
  mathext::PVector BackgroundColor;
  int Changed = 0;

  // Creates the dialog on the main window and runs OnInit, which runs it modally, writes back and
  // destroys it.
  TSceneDialog(TMainWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
               const wxSize& size, long style);

  int OnInit();

  static int DispatchColorPick(TSceneDialog& dialog, wxCommandEvent& event);
  static int DispatchFRotationUpdate(TSceneDialog& dialog, wxCommandEvent& event);
  static int DispatchLPositionUpdate(TSceneDialog& dialog, wxCommandEvent& event);
  static int DispatchCPositionUpdate(TSceneDialog& dialog, wxCommandEvent& event);
  // field becomes a new (x, y, z, 1) from the first three components of the event's vector field.
  static int DispatchVectorUpdate(wxCommandEvent& event, mathext::PVector& field);
};

// Creates the dialog on the main window, runs it modally on the current project, writes its
// result back and destroys it; returns 0 once all that is done.
int RunSceneDialog(TMainWindow& mainWindow);

} // namespace kelvra::studio
