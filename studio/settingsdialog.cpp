// The settings-dialog frame, form labels, the button row, the colour swatch and the colour pick.
#include "studio/settingsdialog.h"

#include "studio/mainwindow.h"
#include "studio/project.h"

#include <wx/button.h>
#include <wx/image.h>
#include <wx/stattext.h>

namespace kelvra::studio {

namespace {

// The swatch bitmap's size, smaller than the 70 x 20 button that shows it.
constexpr int SWATCH_WIDTH = 60;
constexpr int SWATCH_HEIGHT = 12;

wxBitmap SwatchBitmap(int red, int green, int blue) {
  wxImage image(SWATCH_WIDTH, SWATCH_HEIGHT);
  // The casts keep each channel's low eight bits, so 300 becomes 44.
  image.SetRGB(wxRect(0, 0, SWATCH_WIDTH, SWATCH_HEIGHT), static_cast<unsigned char>(red),
               static_cast<unsigned char>(green), static_cast<unsigned char>(blue));
  return wxBitmap(image, -1);
}

} // namespace

void AddFormLabel(wxFlexGridSizer& grid, wxWindow* parent, const wxString& text) {
  grid.Add(new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0), 0,
           wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 0);
}

// The standard ids make ShowModal end with wxID_OK or wxID_CANCEL when these buttons are pressed.
wxBoxSizer* CreateButtonRow(wxWindow* parent, const TButtonPlace& ok, const TButtonPlace& cancel) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(parent, wxID_OK, "OK", wxDefaultPosition, wxDefaultSize, 0), ok.Proportion, ok.Flags,
           ok.Border);
  row->Add(new wxButton(parent, wxID_CANCEL, "Abbrechen", wxDefaultPosition, wxDefaultSize, 0),
           cancel.Proportion, cancel.Flags, cancel.Border);
  return row;
}

wxBitmapButton* CreateColorSwatch(wxWindow* parent, wxWindowID id, const mathext::TVector& color) {
  const wxBitmap swatch = SwatchBitmap(mathext::Int(color.X), mathext::Int(color.Y), mathext::Int(color.Z));
  return new wxBitmapButton(parent, id, swatch, wxDefaultPosition, wxSize(70, 20), wxBU_AUTODRAW);
}

void AddColorSwatch(wxFlexGridSizer& grid, wxBitmapButton* swatch) {
  grid.Add(swatch, 0, wxALIGN_CENTER_VERTICAL, 0);
}

TColourDialogRunner& ColourDialogRunner() {
  // There is one runner for the whole program, empty until a test sets it.
  static TColourDialogRunner runner;
  return runner;
}

int PickColor(wxWindow* dialog, wxCommandEvent& event, mathext::PVector& color, int& changed) {
  wxColourDialog picker(dialog);
  const TColourDialogRunner& runner = ColourDialogRunner();
  // Any result but wxID_OK, as from a cancelled dialog, leaves the swatch, the colour and changed
  // untouched.
  if ((runner ? runner(picker) : picker.ShowModal()) != wxID_OK) {
    return 0;
  }
  const wxColour chosen = picker.GetColourData().GetColour();
  // The event's object is taken as the clicked swatch.
  static_cast<wxBitmapButton*>(event.GetEventObject())
      ->SetBitmapLabel(SwatchBitmap(chosen.Red(), chosen.Green(), chosen.Blue()));
  // A new vector replaces the pointer, so a colour shared with the camera is not written before
  // the write-back.
  color = std::make_shared<mathext::TVector>(mathext::Vec3(chosen.Red(), chosen.Green(), chosen.Blue()));
  changed = 1;
  return 0;
}

TProject* EditedProject(wxDialog& dialog) {
  TProject* const project = static_cast<TMainWindow&>(*dialog.GetParent()).CurrentProject;
  if (project == nullptr) {
    dialog.Destroy();
  }
  return project;
}

int RunSettingsFrame(wxDialog& dialog, wxSizer* sizer, const std::function<void()>& connect,
                     const int& changed, const std::function<void()>& writeBack, TProject& project) {
  // The main window is read before the dialog is destroyed, since RenderFractal runs after
  // Destroy.
  auto& mainWindow = static_cast<TMainWindow&>(*dialog.GetParent());
  // The true argument deletes any sizer the dialog had before.
  dialog.SetSizer(sizer, true);
  // The given size, grown where the toolkit's fonts need more room for the form.
  wxSize size = dialog.GetSize();
  size.IncTo(dialog.GetBestSize());
  dialog.SetSize(size);
  dialog.Centre(wxBOTH);
  // Handlers are connected only now, after the controls are built and laid out.
  connect();
  const int result = dialog.ShowModal();
  // OK without a change takes the else branch: nothing is written, marked or rendered.
  if (result == wxID_OK && changed != 0) {
    writeBack();
    project.MarkChanged();
    dialog.Destroy();
    mainWindow.RenderFractal();
  } else {
    dialog.Destroy();
  }
  return 0;
}

} // namespace kelvra::studio
