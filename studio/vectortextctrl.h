// TVectorTextCtrl: a one-line text field that edits a vector of numbers as "<x,y,z>".
#pragma once

#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace kelvra::studio {

// Keeps the components and their texts. A user change that passes the grammar becomes the new components
// and goes on to the parent's handler for the same id; any other change is put back at once to the
// caption of the last accepted components and goes no further. Programmatic changes use ChangeValue.
class TVectorTextCtrl : public wxTextCtrl {
public:
  int ScalarCount = 0;
  std::vector<float> Scalars;
  // The component texts as they stand between the commas.
  std::vector<std::string> ScalarString;

  // Creates the field and runs OnInit once.
  TVectorTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                  const wxSize& size, long style);

  int OnInit();
  // A negative count counts as 0; kept components stay, new ones are 0 with an empty text.
  int SetScalarCount(int count);
  // Sets one component with its full "%#.9g" text; an index outside the components changes nothing.
  int SetScalar(float value, int index);
  // Sets the first components from values, their texts cut after the given decimals.
  int SetScalars(const std::vector<float>& values, int decimals);
  // The components themselves, not a copy.
  std::vector<float>& GetScalars();
  // Takes the components from the field's text when it is valid.
  int SetScalarsFromLabel();
  wxString BuildCaption() const;
  int IsValidInput(const wxString& text) const;

  static int IsValidFloat(const wxString& text);
  static int IsValidInteger(const wxString& text);
  // The field's own text-updated handler.
  static int DispatchTextUpdate(TVectorTextCtrl& field, wxCommandEvent& event);
};

} // namespace kelvra::studio
