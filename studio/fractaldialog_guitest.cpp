// Tests of the fractal dialog run for real from the main window: form, edits, colour pick, OK and Abbrechen.
#include "studio/fractaldialog.h"

#include "renderer/juliaset.h"
#include "studio/testing/click.h"
#include "studio/testing/dialogfixture.h"
#include "studio/vectortextctrl.h"

#include <wx/radiobut.h>
#include <wx/uiaction.h>

namespace kelvra::studio {
namespace {

using namespace testing;
using FractalDialog = TDialogTest;

// The title every test opens the dialog under, passed to RunDialog with the call that creates it.
const wxString TITLE = "Fraktaleinstellungen";

// Looks the field up by the id the dialog gives it and casts without a check, so it relies on id
// 300 being a TVectorTextCtrl.
TVectorTextCtrl& CField(wxDialog& dialog) {
  return *static_cast<TVectorTextCtrl*>(dialog.FindWindow(TFractalDialog::wxID_VTEXTCTRL_C));
}

// The swatch shows the colour on the screen.
void ExpectSwatch(wxDialog& dialog, const wxColour& colour) {
  testing::ExpectShownColour(*dialog.FindWindow(TFractalDialog::wxID_BUTTON_COLOR), colour);
}

TEST_F(FractalDialog, ShowsTheFractalAndAbbrechenWritesNothing) {
  // The vectors themselves are kept, not their values, so the checks after the run prove that the
  // fractal still holds the very same objects.
  const mathext::PVector c = Project->Fractal->C;
  const mathext::PVector color = Project->Fractal->DiffuseColor;
  RunDialog(
      TITLE, [this] { Window->CreateFractalDialog(); },
      [this](wxDialog& dialog) {
        // Controls without a label appear in the list by their id, as "#300" for the C field and
        // "#301" for the colour button.
        testing::ExpectLaidOut(dialog, wxSize(300, 155));
        EXPECT_EQ(testing::LaidOutControls(dialog),
                  (std::vector<std::string>{"C  = ", "#300", "Farbe:", "#301", "Fraktaltyp:", "Quadratisch",
                                            "Kubisch", "OK", "Abbrechen"}));
        EXPECT_EQ(CField(dialog).GetValue(), "<0.000,0.000,0.000,0.000>");
        EXPECT_TRUE(
            static_cast<wxRadioButton*>(dialog.FindWindow(TFractalDialog::wxID_RADIO_SQUARED))->GetValue());
        ExpectSwatch(dialog, wxColour(154, 204, 255));
        SaveScreenshot(dialog, "fractaldialog");
        ChangeText(CField(dialog), "<1.000,0.000,0.000,0.000>", 2);
        ClickCancel(dialog);
      });
  EXPECT_EQ(Project->Fractal->C, c);
  EXPECT_EQ(Project->Fractal->DiffuseColor, color);
  EXPECT_EQ(Project->Changed, 0);
  // The row keeps its plain name; a change would add "*", as in the retype test.
  EXPECT_EQ(RowText(), "Test");
  EXPECT_FALSE(Project->Image);
}

// Escape is a second way out besides Abbrechen; it too must leave the fractal and the project
// untouched after an edit.
TEST_F(FractalDialog, EscapeKeyWritesNothing) {
  const mathext::PVector c = Project->Fractal->C;
  RunDialog(
      TITLE, [this] { Window->CreateFractalDialog(); },
      [](wxDialog& dialog) {
        ChangeText(CField(dialog), "<1.000,0.000,0.000,0.000>", 2);
        TVectorTextCtrl& field = CField(dialog);
        wxUIActionSimulator simulator;
        // If the field never takes focus, the test records a failure and cancels, so the modal run
        // still ends and RunDialog returns.
        if (!testing::ClickUntilFocused(field, wxPoint(5, 5), simulator)) {
          ADD_FAILURE() << "the field took no focus";
          ClickCancel(dialog);
          return;
        }
        simulator.Char(WXK_ESCAPE);
        // The dialog ends its modal run when the key arrives.
      });
  EXPECT_EQ(Project->Fractal->C, c);
  EXPECT_EQ(Project->Changed, 0);
  EXPECT_FALSE(Project->Image);
}

// The field refuses the letter and keeps its old text, so Changed stays 0 and OK hands nothing
// back.
TEST_F(FractalDialog, RefusedLetterAndOkWithoutChangeWriteNothing) {
  const mathext::PVector c = Project->Fractal->C;
  RunDialog(
      TITLE, [this] { Window->CreateFractalDialog(); },
      [](wxDialog& dialog) {
        ChangeText(CField(dialog), "<0a.000,0.000,0.000,0.000>", 3);
        EXPECT_EQ(CField(dialog).GetValue(), "<0.000,0.000,0.000,0.000>");
        EXPECT_EQ(static_cast<TFractalDialog&>(dialog).Changed, 0);
        ClickOk(dialog);
      });
  EXPECT_EQ(Project->Fractal->C, c);
  EXPECT_EQ(Project->Changed, 0);
  EXPECT_EQ(RowText(), "Test");
  EXPECT_FALSE(Project->Image);
}

// Typing the same value again still counts as an edit: OK writes a new vector, marks the row
// "Test*", renders, and makes the bitmap the new image.
TEST_F(FractalDialog, RetypedValueStillWritesMarksAndRenders) {
  const mathext::PVector c = Project->Fractal->C;
  RunDialog(
      TITLE, [this] { Window->CreateFractalDialog(); },
      [](wxDialog& dialog) {
        ChangeText(CField(dialog), "<0.000,0.000,0.000,0.000>", 6);
        EXPECT_EQ(static_cast<TFractalDialog&>(dialog).Changed, 1);
        ClickOk(dialog);
      });
  EXPECT_NE(Project->Fractal->C, c); // a new vector with the same values
  EXPECT_EQ(Project->Fractal->C->X, 0.0f);
  EXPECT_EQ(Project->Fractal->C->W, 0.0f);
  EXPECT_EQ(Project->Changed, 1);
  EXPECT_EQ(RowText(), "Test*");
  ASSERT_TRUE(Project->Image);
  EXPECT_EQ(Project->Bitmap, Project->Image);
  EXPECT_TRUE(Errors.empty());
}

// The field cuts each component to three decimals: -0.21f lies just above -0.21, so it shows as
// -0.209, and 0.57f as 0.569. Editing only Y writes all four components as read from the text, so
// X and Z come back as the shown -0.209 and 0.569.
TEST_F(FractalDialog, EditOfOneComponentTakesTheShownCutOfTheOthers) {
  *Project->Fractal->C = mathext::Vec4(-0.21f, 0.5f, 0.57f, 0.3f);
  RunDialog(
      TITLE, [this] { Window->CreateFractalDialog(); },
      [](wxDialog& dialog) {
        EXPECT_EQ(CField(dialog).GetValue(), "<-0.209,0.500,0.569,0.300>");
        ChangeText(CField(dialog), "<-0.209,0.600,0.569,0.300>", 10);
        ClickOk(dialog);
      });
  const mathext::TVector& c = *Project->Fractal->C;
  EXPECT_EQ(c.X, -0.209f);
  EXPECT_EQ(c.Y, 0.6f);
  EXPECT_EQ(c.Z, 0.569f);
  EXPECT_EQ(c.W, 0.3f);
}

// TColourAnswer answers the colour dialog with (10, 20, 30) and OK. The dialog opens at
// wxColourData's default, not at the fractal's colour, and the pick is written as X 10, Y 20, Z 30
// and W 1.
TEST_F(FractalDialog, ColourPickOpensAtTheDefaultAndShowsTheChoice) {
  TColourAnswer answer(wxColour(10, 20, 30), wxID_OK);
  RunDialog(
      TITLE, [this] { Window->CreateFractalDialog(); },
      [](wxDialog& dialog) {
        SendCommand(dialog, TFractalDialog::wxID_BUTTON_COLOR, wxEVT_BUTTON);
        ExpectSwatch(dialog, wxColour(10, 20, 30));
        ClickOk(dialog);
      });
  EXPECT_EQ(answer.Opened, 1);
  EXPECT_EQ(answer.OpenedWith, wxColourData().GetColour());
  const mathext::TVector& color = *Project->Fractal->DiffuseColor;
  EXPECT_EQ(color.X, 10.0f);
  EXPECT_EQ(color.Y, 20.0f);
  EXPECT_EQ(color.Z, 30.0f);
  EXPECT_EQ(color.W, 1.0f);
  EXPECT_EQ(Project->Changed, 1);
}

// Each channel shows its low byte: 300 gives 300 - 256 = 44, -1 gives 255, and 255.9 gives 255.
// The radio event only marks a change, so OK writes back a colour that was never picked anew.
TEST_F(FractalDialog, SwatchShowsTheLowEightBitsOfEachChannel) {
  *Project->Fractal->DiffuseColor = mathext::Vec3(300, -1, 255.9f);
  RunDialog(
      TITLE, [this] { Window->CreateFractalDialog(); },
      [](wxDialog& dialog) {
        ExpectSwatch(dialog, wxColour(44, 255, 255));
        SendCommand(dialog, TFractalDialog::wxID_RADIO_SQUARED, wxEVT_RADIOBUTTON, 1);
        ClickOk(dialog);
      });
  // Not picked anew: the vector goes back as it was.
  EXPECT_EQ(Project->Fractal->DiffuseColor->X, 300.0f);
  EXPECT_EQ(Project->Fractal->DiffuseColor->Y, -1.0f);
  EXPECT_EQ(Project->Changed, 1);
}

// A cancelled pick leaves Changed at 0, so OK afterwards keeps the very same colour vector.
TEST_F(FractalDialog, CancelledColourDialogChangesNothing) {
  const mathext::PVector color = Project->Fractal->DiffuseColor;
  TColourAnswer answer(wxColour(10, 20, 30), wxID_CANCEL);
  RunDialog(
      TITLE, [this] { Window->CreateFractalDialog(); },
      [](wxDialog& dialog) {
        SendCommand(dialog, TFractalDialog::wxID_BUTTON_COLOR, wxEVT_BUTTON);
        EXPECT_EQ(static_cast<TFractalDialog&>(dialog).Changed, 0);
        ClickOk(dialog);
      });
  EXPECT_EQ(answer.Opened, 1);
  EXPECT_EQ(Project->Fractal->DiffuseColor, color);
  EXPECT_EQ(Project->Changed, 0);
}

// Any type other than 1 preselects Kubisch. SetValue sends no event, so each selection is set
// first and then sent as a command, as a click would do.
TEST_F(FractalDialog, OtherTypePreselectsKubischAndSelectionsWriteTheType) {
  Project->Fractal->FractalType = 7;
  RunDialog(
      TITLE, [this] { Window->CreateFractalDialog(); },
      [](wxDialog& dialog) {
        auto* squared = static_cast<wxRadioButton*>(dialog.FindWindow(TFractalDialog::wxID_RADIO_SQUARED));
        auto* cubic = static_cast<wxRadioButton*>(dialog.FindWindow(TFractalDialog::wxID_RADIO_CUBIC));
        EXPECT_TRUE(cubic->GetValue());
        squared->SetValue(true);
        SendCommand(dialog, TFractalDialog::wxID_RADIO_SQUARED, wxEVT_RADIOBUTTON, 1);
        EXPECT_EQ(static_cast<TFractalDialog&>(dialog).FractalType, 1);
        cubic->SetValue(true);
        SendCommand(dialog, TFractalDialog::wxID_RADIO_CUBIC, wxEVT_RADIOBUTTON, 1);
        ClickOk(dialog);
      });
  EXPECT_EQ(Project->Fractal->FractalType, 2);
  EXPECT_EQ(Project->Changed, 1);
}

} // namespace
} // namespace kelvra::studio
