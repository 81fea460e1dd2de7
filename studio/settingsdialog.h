// The frame the three settings dialogs share, and the colour swatch and colour pick of two of them.
#pragma once

#include "mathext/vector.h"

#include <wx/bmpbuttn.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include <functional>
#include <memory>

namespace kelvra::studio {

class TMainWindow;
class TProject;

// Adds a form label: right-aligned and vertically centred in its grid cell.
void AddFormLabel(wxFlexGridSizer& grid, wxWindow* parent, const wxString& text);

// Proportion, flags and border of one button in a dialog's button row.
struct TButtonPlace {
  int Proportion = 0;
  int Flags = 0;
  int Border = 0;
};

// A horizontal row with the buttons "OK" (wxID_OK) and "Abbrechen" (wxID_CANCEL).
wxBoxSizer* CreateButtonRow(wxWindow* parent, const TButtonPlace& ok, const TButtonPlace& cancel);

// A 70 x 20 bitmap button showing the colour's 60 x 12 swatch: each channel truncated to an integer, its low
// eight bits kept.
wxBitmapButton* CreateColorSwatch(wxWindow* parent, wxWindowID id, const mathext::TVector& color);
// Adds a swatch to a form grid, vertically centred.
void AddColorSwatch(wxFlexGridSizer& grid, wxBitmapButton* swatch);
// Runs the colour pick's colour dialog modally and gives its result. Unset: ShowModal. The GUI tests put
// an answer of their own here, since the toolkit's native colour dialog cannot be scripted.
using TColourDialogRunner = std::function<int(wxColourDialog& dialog)>;
TColourDialogRunner& ColourDialogRunner();

// The colour pick behind a click on a swatch (the event's object): runs the colour dialog at the toolkit's
// default colour; after OK the swatch shows the chosen colour, color becomes a new (red, green, blue, 1)
// and changed 1. A cancelled colour dialog changes nothing.
int PickColor(wxWindow* dialog, wxCommandEvent& event, mathext::PVector& color, int& changed);

// The project a settings dialog edits: the current project of the main window, the dialog's parent.
// Without a current project the dialog destroys itself and nullptr comes back.
TProject* EditedProject(wxDialog& dialog);

// What a settings dialog does once its controls are built: takes the sizer, centres, connects the
// handlers, runs modally; after OK with a change it writes back, marks the project changed, destroys
// itself and has the main window, its parent, render; otherwise it only destroys itself. Returns 0.
int RunSettingsFrame(wxDialog& dialog, wxSizer* sizer, const std::function<void()>& connect,
                     const int& changed, const std::function<void()>& writeBack, TProject& project);

} // namespace kelvra::studio
