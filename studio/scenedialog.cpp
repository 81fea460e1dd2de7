// TSceneDialog: three vector fields and the background swatch, their handlers and the write-back.
#include "studio/scenedialog.h"
#include "studio/connect.h"

#include "renderer/camera.h"
#include "renderer/juliaset.h"
#include "studio/mainwindow.h"
#include "studio/project.h"
#include "studio/settingsdialog.h"
#include "studio/vectortextctrl.h"

#include <memory>

namespace kelvra::studio {

namespace {

// A labelled vector field of three components shown with two decimals.
void AddVectorRow(wxFlexGridSizer& grid, wxWindow* parent, const wxString& label, wxWindowID id,
                  const mathext::TVector& value) {
  // The label comes first, then the field: the grid fills row by row across its two columns.
  AddFormLabel(grid, parent, label);
  auto* field = new TVectorTextCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize, 0);
  field->SetScalarCount(3);
  // The field shows two decimals, as "<5.00,3.00,-5.00>" for the standard light position.
  field->SetScalars({value.X, value.Y, value.Z}, 2);
  grid.Add(field, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 0);
}

} // namespace

TSceneDialog::TSceneDialog(TMainWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
  // OnInit runs here, so building, the modal run, the write-back and the dialog's destruction all
  // happen inside the constructor.
  OnInit();
}

int TSceneDialog::OnInit() {
  ParentProject = EditedProject(*this);
  // EditedProject has already called Destroy on the dialog in this case, so nothing further
  // touches it.
  if (ParentProject == nullptr) {
    return 0;
  }
  const auto& camera = *ParentProject->Camera;
  // The rotation is kept as angles read from the fractal, so the write-back rebuilds it from them
  // even when the field was never edited.
  FractalRotation = std::make_shared<mathext::TVector>(ParentProject->Fractal->GetRotation());
  // These copy the camera's pointers, so the dialog starts on the camera's very vectors. Edits
  // replace the dialog's pointers with new vectors instead of writing into them, so Abbrechen
  // leaves the camera as it was.
  LightPosition = camera.LightPosition;
  CameraPosition = camera.Position;
  BackgroundColor = camera.BackgroundColor;

  // The form: three vectors and the background colour.
  auto* grid = new wxFlexGridSizer(4, 2, 7, 5);
  // Only the field column grows with the dialog.
  grid->AddGrowableCol(1, 0);
  AddVectorRow(*grid, this, "Fraktaldrehung:", wxID_VTEXTCTRL_FROTATION, *FractalRotation);
  AddVectorRow(*grid, this, "Lichtposition:", wxID_VTEXTCTRL_LPOSITION, *LightPosition);
  AddVectorRow(*grid, this, "Kameraposition:", wxID_VTEXTCTRL_CPOSITION, *CameraPosition);
  AddFormLabel(*grid, this, "Hintergrundfarbe:");
  AddColorSwatch(*grid, CreateColorSwatch(this, wxID_BUTTON_COLOR, *BackgroundColor));

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->AddSpacer(15);
  sizer->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT, 15);
  sizer->Add(CreateButtonRow(this, {0, wxRIGHT, 10}, {0, wxLEFT, 10}), 0,
             wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);

  // This is handed to RunSettingsFrame, which connects the handlers after layout, just before the
  // modal run.
  const auto connect = [this] {
    ConnectEvent(*this, wxEVT_TEXT, &DispatchFRotationUpdate, wxID_VTEXTCTRL_FROTATION);
    ConnectEvent(*this, wxEVT_TEXT, &DispatchLPositionUpdate, wxID_VTEXTCTRL_LPOSITION);
    ConnectEvent(*this, wxEVT_TEXT, &DispatchCPositionUpdate, wxID_VTEXTCTRL_CPOSITION);
    ConnectEvent(*this, wxEVT_BUTTON, &DispatchColorPick, wxID_BUTTON_COLOR);
  };
  // This runs only after OK with Changed set. An untouched light or background field hands back
  // the very pointer it started with.
  const auto writeBack = [this] {
    auto& target = *ParentProject->Camera;
    ParentProject->Fractal->Rotate(*FractalRotation, 0);
    target.LightPosition = LightPosition;
    target.Locate(CameraPosition, 0);
    target.BackgroundColor = BackgroundColor;
  };
  // Changed goes by reference, so the frame sees what the handlers set during the modal run.
  return RunSettingsFrame(*this, sizer, connect, Changed, writeBack, *ParentProject);
}

int TSceneDialog::DispatchColorPick(TSceneDialog& dialog, wxCommandEvent& event) {
  return PickColor(&dialog, event, dialog.BackgroundColor, dialog.Changed);
}

int TSceneDialog::DispatchVectorUpdate(wxCommandEvent& event, mathext::PVector& field) {
  // The cast holds because only the three vector-field handlers call this.
  const auto& values = static_cast<TVectorTextCtrl*>(event.GetEventObject())->GetScalars();
  // A new vector replaces the pointer, so the vector it pointed to, possibly the camera's, is
  // never written.
  field = std::make_shared<mathext::TVector>(mathext::Vec3(values[0], values[1], values[2]));
  return 0;
}

int TSceneDialog::DispatchFRotationUpdate(TSceneDialog& dialog, wxCommandEvent& event) {
  DispatchVectorUpdate(event, dialog.FractalRotation);
  // Every delivered text event marks a change, even one back to the starting value.
  dialog.Changed = 1;
  return 0;
}

int TSceneDialog::DispatchLPositionUpdate(TSceneDialog& dialog, wxCommandEvent& event) {
  DispatchVectorUpdate(event, dialog.LightPosition);
  dialog.Changed = 1;
  return 0;
}

int TSceneDialog::DispatchCPositionUpdate(TSceneDialog& dialog, wxCommandEvent& event) {
  DispatchVectorUpdate(event, dialog.CameraPosition);
  dialog.Changed = 1;
  return 0;
}

int RunSceneDialog(TMainWindow& mainWindow) {
  // The toolkit owns the dialog; it destroys itself before its creation returns.
  new TSceneDialog(&mainWindow, wxID_ANY, "Szeneeinstellungen", wxDefaultPosition, wxSize(300, 185),
                   wxDEFAULT_DIALOG_STYLE);
  return 0;
}

} // namespace kelvra::studio
