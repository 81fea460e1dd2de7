// TFractalDialog: the form for C, the colour swatch and the iteration type, its handlers and write-back.
#include "studio/fractaldialog.h"
#include "studio/connect.h"

#include "renderer/juliaset.h"
#include "studio/mainwindow.h"
#include "studio/project.h"
#include "studio/settingsdialog.h"
#include "studio/vectortextctrl.h"

#include <wx/radiobut.h>

#include <memory>

namespace kelvra::studio {

TFractalDialog::TFractalDialog(TMainWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
  // The whole dialog runs from here: OnInit builds the form and hands it to RunSettingsFrame, so
  // the constructor returns only after that call has returned.
  OnInit();
}

int TFractalDialog::OnInit() {
  ParentProject = EditedProject(*this);
  // Without an edited project OnInit returns 0 at once, so no form is built and no handler is
  // connected.
  if (ParentProject == nullptr) {
    return 0;
  }
  const auto& fractal = *ParentProject->Fractal;
  // Handlers change only these members; the project's fractal gets them back only through
  // writeBack.
  C = fractal.C;
  FractalColor = fractal.DiffuseColor;
  FractalType = fractal.FractalType;

  // The form: C, the colour and the type.
  auto* grid = new wxFlexGridSizer(4, 2, 10, 15);
  AddFormLabel(*grid, this, "C  = ");
  auto* cField = new TVectorTextCtrl(this, wxID_VTEXTCTRL_C, "", wxDefaultPosition, wxSize(-1, 21), 0);
  // Four scalars, X to W in that order, which DispatchVectorUpdate reads back as values[0] to
  // values[3].
  cField->SetScalarCount(4);
  cField->SetScalars({C->X, C->Y, C->Z, C->W}, 3);
  grid->Add(cField, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 0);
  AddFormLabel(*grid, this, "Farbe:");
  AddColorSwatch(*grid, CreateColorSwatch(this, wxID_BUTTON_COLOR, *FractalColor));
  AddFormLabel(*grid, this, "Fraktaltyp:");
  auto* types = new wxBoxSizer(wxHORIZONTAL);
  auto* squared = new wxRadioButton(this, wxID_RADIO_SQUARED, "Quadratisch", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP);
  // Below, type 1 checks Quadratisch and any other value checks Kubisch; wxRB_GROUP on the first
  // button makes the two buttons one exclusive group.
  auto* cubic = new wxRadioButton(this, wxID_RADIO_CUBIC, "Kubisch", wxDefaultPosition, wxDefaultSize, 0);
  (FractalType == 1 ? squared : cubic)->SetValue(true);
  types->Add(squared, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  types->Add(cubic, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  grid->Add(types, 0, wxALIGN_CENTER_VERTICAL, 0);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->AddSpacer(15);
  sizer->Add(grid, 1, wxEXPAND | wxLEFT, 30);
  sizer->Add(CreateButtonRow(this, {0, wxRIGHT, 10}, {0, wxLEFT, 10}), 0,
             wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);

  // Both lambdas go to RunSettingsFrame together with Changed; each handler is a static function
  // that receives this dialog by reference through ConnectEvent's lambda.
  const auto connect = [this] {
    ConnectEvent(*this, wxEVT_BUTTON, &DispatchColorPick, wxID_BUTTON_COLOR);
    ConnectEvent(*this, wxEVT_TEXT, &DispatchVectorUpdate, wxID_VTEXTCTRL_C);
    ConnectEvent(*this, wxEVT_RADIOBUTTON, &DispatchSquaredSelection, wxID_RADIO_SQUARED);
    ConnectEvent(*this, wxEVT_RADIOBUTTON, &DispatchCubicSelection, wxID_RADIO_CUBIC);
  };
  const auto writeBack = [this] {
    auto& target = *ParentProject->Fractal;
    target.C = C;
    target.DiffuseColor = FractalColor;
    target.FractalType = FractalType;
  };
  return RunSettingsFrame(*this, sizer, connect, Changed, writeBack, *ParentProject);
}

int TFractalDialog::DispatchColorPick(TFractalDialog& dialog, wxCommandEvent& event) {
  return PickColor(&dialog, event, dialog.FractalColor, dialog.Changed);
}

int TFractalDialog::DispatchVectorUpdate(TFractalDialog& dialog, wxCommandEvent& event) {
  const auto& values = static_cast<TVectorTextCtrl*>(event.GetEventObject())->GetScalars();
  // A new vector replaces C rather than changing the one it points to, so a vector the project
  // shares stays as it was until writeBack copies the pointer.
  dialog.C = std::make_shared<mathext::TVector>(mathext::Vec4(values[0], values[1], values[2], values[3]));
  dialog.Changed = 1;
  return 0;
}

int TFractalDialog::DispatchSquaredSelection(TFractalDialog& dialog, wxCommandEvent& /*event*/) {
  // Squared is type 1 and cubic type 2; each selection also sets Changed to 1.
  dialog.FractalType = 1;
  dialog.Changed = 1;
  return 0;
}

int TFractalDialog::DispatchCubicSelection(TFractalDialog& dialog, wxCommandEvent& /*event*/) {
  dialog.FractalType = 2;
  dialog.Changed = 1;
  return 0;
}

int RunFractalDialog(TMainWindow& mainWindow) {
  // The toolkit owns the dialog; it destroys itself before its creation returns.
  new TFractalDialog(&mainWindow, wxID_ANY, "Fraktaleinstellungen", wxDefaultPosition, wxSize(300, 155),
                     wxDEFAULT_DIALOG_STYLE);
  // Always 0: the value OnInit returned is not passed on.
  return 0;
}

} // namespace kelvra::studio
