// TRenderDialog: the size fields, spin controls and check boxes, their handlers and the write-back.
#include "studio/renderdialog.h"
#include "studio/connect.h"

#include "renderer/camera.h"
#include "renderer/juliaset.h"
#include "studio/mainwindow.h"
#include "studio/project.h"
#include "studio/scalartext.h"
#include "studio/settingsdialog.h"

#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace kelvra::studio {

namespace {

wxString DecimalText(int value) {
  // Plain decimal, with a minus sign for negatives and no padding.
  return wxString::Format("%d", value);
}

// A size field, added to the form grid.
void AddSizeField(wxFlexGridSizer& grid, wxWindow* parent, wxWindowID id, int value) {
  // 60 pixels wide, with the toolkit's default height.
  grid.Add(new wxTextCtrl(parent, id, DecimalText(value), wxDefaultPosition, wxSize(60, -1), 0), 1,
           wxEXPAND | wxALIGN_CENTER_VERTICAL, 0);
}

// A spin control over 1 to 1000 starting at value, added to the form grid; 70 pixels wide, or as wide as
// the toolkit needs for its text and both arrows.
void AddSpinner(wxFlexGridSizer& grid, wxWindow* parent, wxWindowID id, int value) {
  // Values outside 1 to 1000 cannot be shown by the control. The dialog's copy, not the control,
  // is what gets written back.
  auto* spinner = new wxSpinCtrl(parent, id, DecimalText(value), wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 1, 1000, value);
  // Height -1 keeps the toolkit's default height.
  spinner->SetInitialSize(wxSize(std::max(70, spinner->GetBestSize().GetWidth()), -1));
  grid.Add(spinner, 1, wxALIGN_CENTER_VERTICAL, 10);
}

} // namespace

TRenderDialog::TRenderDialog(TMainWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
  // The whole dialog run, including its destruction, happens from here.
  OnInit();
}

int TRenderDialog::OnInit() {
  ParentProject = EditedProject(*this);
  // Without a current project nothing is built or shown.
  if (ParentProject == nullptr) {
    return 0;
  }
  const auto& camera = *ParentProject->Camera;
  const auto& fractal = *ParentProject->Fractal;
  // These are copies taken from the project, not read back from the controls. A value a control
  // cannot show, such as Iterations 5000 or AntiAliasing 3, goes back unchanged unless its control
  // reports a change.
  ResolutionX = ParentProject->OutputWidth;
  ResolutionY = ParentProject->OutputHeight;
  RenderShadows = camera.RenderShadows;
  AntiAliasing = camera.AntiAliasing;
  Iterations = fractal.Iterations;
  Epsilon = fractal.Epsilon;

  // The form: sizes, iterations and epsilon between two spacers.
  auto* grid = new wxFlexGridSizer(2, 4, 5, 5);
  // Only the two field columns take the extra width.
  grid->AddGrowableCol(1, 0);
  grid->AddGrowableCol(3, 0);
  AddFormLabel(*grid, this, "Bildbreite:");
  AddSizeField(*grid, this, wxID_TEXTCTRL_WIDTH, ResolutionX);
  AddFormLabel(*grid, this, L"Bildh\u00f6he:");
  AddSizeField(*grid, this, wxID_TEXTCTRL_HEIGHT, ResolutionY);
  AddFormLabel(*grid, this, "Iterationen:");
  AddSpinner(*grid, this, wxID_SPINNER_ITERATIONS, Iterations);
  AddFormLabel(*grid, this, "Epsilon:");
  // Shown in units of 0.0001, rounded. For example, 0.00123456 shows as 12.
  AddSpinner(*grid, this, wxID_SPINNER_EPSILON, EpsilonToUnits(Epsilon));
  auto* form = new wxBoxSizer(wxHORIZONTAL);
  form->Add(15, 10);
  form->Add(grid, 0, 0, 0);
  form->Add(15, 10);

  // The switches.
  auto* shadows = new wxCheckBox(this, wxID_CHKBX_SHADOWS, "Schatten", wxDefaultPosition, wxDefaultSize, 0);
  // Any nonzero value ticks the box.
  shadows->SetValue(RenderShadows != 0);
  auto* antiAliasing =
      new wxCheckBox(this, wxID_CHKBX_ANTIALIASING, "Antialiasing", wxDefaultPosition, wxDefaultSize, 0);
  antiAliasing->SetValue(AntiAliasing != 0);
  auto* switches = new wxBoxSizer(wxHORIZONTAL);
  switches->Add(shadows, 0, wxLEFT, 30);
  switches->Add(100, 10);
  switches->Add(antiAliasing, 0, wxRIGHT, 10);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->AddSpacer(15);
  sizer->Add(form, 1, wxEXPAND, 0);
  sizer->Add(switches, 0, wxBOTTOM, 10);
  sizer->Add(CreateButtonRow(this, {1, wxRIGHT, 10}, {1, 0, 10}), 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);

  // The handlers are handed to RunSettingsFrame to attach, along with the layout.
  const auto connect = [this] {
    ConnectEvent(*this, wxEVT_TEXT, &DispatchWidthUpdate, wxID_TEXTCTRL_WIDTH);
    ConnectEvent(*this, wxEVT_TEXT, &DispatchHeightUpdate, wxID_TEXTCTRL_HEIGHT);
    ConnectEvent(*this, wxEVT_CHECKBOX, &DispatchShadowClick, wxID_CHKBX_SHADOWS);
    ConnectEvent(*this, wxEVT_CHECKBOX, &DispatchAntiAliasingClick, wxID_CHKBX_ANTIALIASING);
    ConnectEvent(*this, wxEVT_SPINCTRL, &DispatchEpsilonSpinner, wxID_SPINNER_EPSILON);
    ConnectEvent(*this, wxEVT_SPINCTRL, &DispatchIterationSpinner, wxID_SPINNER_ITERATIONS);
  };
  // Called by RunSettingsFrame only on OK after a change. It writes all six settings at once, even
  // those left untouched.
  const auto writeBack = [this] {
    ParentProject->OutputWidth = ResolutionX;
    ParentProject->OutputHeight = ResolutionY;
    ParentProject->Camera->RenderShadows = RenderShadows;
    ParentProject->Camera->AntiAliasing = AntiAliasing;
    ParentProject->Fractal->Iterations = Iterations;
    ParentProject->Fractal->Epsilon = Epsilon;
  };
  return RunSettingsFrame(*this, sizer, connect, Changed, writeBack, *ParentProject);
}

int TRenderDialog::DispatchWidthUpdate(TRenderDialog& dialog, wxCommandEvent& event) {
  return DispatchTextUpdate(dialog, event, dialog.ResolutionX);
}

int TRenderDialog::DispatchHeightUpdate(TRenderDialog& dialog, wxCommandEvent& event) {
  return DispatchTextUpdate(dialog, event, dialog.ResolutionY);
}

int TRenderDialog::DispatchTextUpdate(TRenderDialog& dialog, wxCommandEvent& event, int& field) {
  // Only the first line of the field's text is judged.
  auto* text = static_cast<wxTextCtrl*>(event.GetEventObject());
  if (const auto value = ReadSizeText(text->GetLineText(0).utf8_string())) {
    field = *value;
    dialog.Changed = 1;
  } else {
    const long caret = text->GetInsertionPoint();
    // ChangeValue restores the last accepted value without raising another text event. The caret
    // is then put back where the user had it.
    text->ChangeValue(DecimalText(field));
    text->SetInsertionPoint(caret);
  }
  return 0;
}

int TRenderDialog::DispatchShadowClick(TRenderDialog& dialog, wxCommandEvent& /*event*/) {
  // This toggles the dialog's copy instead of reading the box. For example, a ticked box for
  // RenderShadows 3 becomes 0 on the first click.
  dialog.RenderShadows = dialog.RenderShadows == 0 ? 1 : 0;
  dialog.Changed = 1;
  return 0;
}

int TRenderDialog::DispatchAntiAliasingClick(TRenderDialog& dialog, wxCommandEvent& /*event*/) {
  dialog.AntiAliasing = dialog.AntiAliasing == 0 ? 1 : 0;
  dialog.Changed = 1;
  return 0;
}

int TRenderDialog::DispatchEpsilonSpinner(TRenderDialog& dialog, wxCommandEvent& event) {
  // The spinner's units scale back by 0.0001. For example, 7 gives the float nearest 0.0007.
  dialog.Epsilon = UnitsToEpsilon(static_cast<wxSpinCtrl*>(event.GetEventObject())->GetValue());
  dialog.Changed = 1;
  return 0;
}

int TRenderDialog::DispatchIterationSpinner(TRenderDialog& dialog, wxCommandEvent& event) {
  dialog.Iterations = static_cast<wxSpinCtrl*>(event.GetEventObject())->GetValue();
  dialog.Changed = 1;
  return 0;
}

wxString TRenderDialog::FloatToString(float value, int decimals) {
  // For example, 0.5 formats as "0.500000000" and is cut to "0.50". 1e10 keeps its exponent form
  // "1.00000000e+10", so its two decimals give "1.00".
  return wxString::FromUTF8(CutAfterPoint(FormatScalar(value), decimals));
}

int RunRenderDialog(TMainWindow& mainWindow) {
  // The toolkit owns the dialog; it destroys itself before its creation returns.
  new TRenderDialog(&mainWindow, wxID_ANY, "Rendereinstellungen", wxDefaultPosition, wxSize(300, 147),
                    wxDEFAULT_DIALOG_STYLE);
  return 0;
}

} // namespace kelvra::studio
