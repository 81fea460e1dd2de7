// Tests of the scene dialog run for real from the main window: shown vectors, edits, write-back, Abbrechen.
#include "studio/scenedialog.h"

#include "renderer/camera.h"
#include "renderer/juliaset.h"
#include "studio/scalartext.h"
#include "studio/testing/dialogfixture.h"
#include "studio/vectortextctrl.h"

#include <cmath>
#include <cstring>

namespace kelvra::studio {
namespace {

using namespace testing;
using SceneDialog = TDialogTest;

// The title each test passes to RunDialog along with the scene dialog's creation.
const wxString TITLE = "Szeneeinstellungen";

TVectorTextCtrl& Field(wxDialog& dialog, int id) {
  // Finds a field by its id; the cast assumes the id names a vector field.
  return *static_cast<TVectorTextCtrl*>(dialog.FindWindow(id));
}

TEST_F(SceneDialog, ShowsTheStandardSceneAndAbbrechenWritesNothing) {
  // The rotation matrix is kept for a bytewise comparison later. Light and position are kept as
  // pointers, so the checks below demand the very same vectors.
  const mathext::TMatrix rotation = Project->Fractal->Rotation;
  const mathext::PVector light = Project->Camera->LightPosition;
  const mathext::PVector position = Project->Camera->Position;
  RunDialog(
      TITLE, [this] { Window->CreateSceneDialog(); },
      [this](wxDialog& dialog) {
        testing::ExpectLaidOut(dialog, wxSize(300, 185));
        EXPECT_EQ(testing::LaidOutControls(dialog),
                  (std::vector<std::string>{"Fraktaldrehung:", "#300", "Lichtposition:", "#301",
                                            "Kameraposition:", "#302", "Hintergrundfarbe:", "#303", "OK",
                                            "Abbrechen"}));
        // The standard turn (30, 40, 0) shows cut to hundredths: the angle or one hundredth less.
        const TVectorTextCtrl& angles = Field(dialog, TSceneDialog::wxID_VTEXTCTRL_FROTATION);
        // The angles are read back from the rotation matrix, so a cut text may lie one hundredth
        // below the angle, as 29.99 for 30.
        ASSERT_EQ(angles.ScalarString.size(), 3u);
        const float expected[] = {30, 40, 0};
        for (int i = 0; i < 3; ++i) {
          const std::string& text = angles.ScalarString[static_cast<std::size_t>(i)];
          EXPECT_LE(std::fabs(ReadScalar(text) - expected[i]), 0.0100001f) << text;
          // Exactly two characters must follow the point.
          EXPECT_EQ(text.size() - text.find('.'), 3u) << text;
        }
        EXPECT_EQ(Field(dialog, TSceneDialog::wxID_VTEXTCTRL_LPOSITION).GetValue(), "<5.00,3.00,-5.00>");
        EXPECT_EQ(Field(dialog, TSceneDialog::wxID_VTEXTCTRL_CPOSITION).GetValue(), "<0.00,0.00,-8.00>");
        testing::ExpectShownColour(*dialog.FindWindow(TSceneDialog::wxID_BUTTON_COLOR), *wxBLACK);
        SaveScreenshot(dialog, "scenedialog");
        ChangeText(Field(dialog, TSceneDialog::wxID_VTEXTCTRL_LPOSITION), "<1,2,3>", 2);
        ChangeText(Field(dialog, TSceneDialog::wxID_VTEXTCTRL_FROTATION), "<90,0,0>", 2);
        // Both edits are made before Abbrechen, so the checks below show that edits alone write
        // nothing back.
        ClickCancel(dialog);
      });
  EXPECT_EQ(std::memcmp(&Project->Fractal->Rotation, &rotation, sizeof rotation), 0);
  EXPECT_EQ(Project->Camera->LightPosition, light);
  EXPECT_EQ(Project->Camera->Position, position);
  // No mark and no image means the project stayed unchanged and nothing was rendered.
  EXPECT_EQ(Project->Changed, 0);
  EXPECT_EQ(RowText(), "Test");
  EXPECT_FALSE(Project->Image);
}

TEST_F(SceneDialog, RefusedLetterLeavesTheDialogUnchanged) {
  RunDialog(
      TITLE, [this] { Window->CreateSceneDialog(); },
      [](wxDialog& dialog) {
        TVectorTextCtrl& light = Field(dialog, TSceneDialog::wxID_VTEXTCTRL_LPOSITION);
        // A letter breaks the grammar, so the field keeps its old text, puts the cursor at 5 and
        // leaves Changed at 0.
        ChangeText(light, "<5.00a,3.00,-5.00>", 6);
        EXPECT_EQ(light.GetValue(), "<5.00,3.00,-5.00>");
        EXPECT_EQ(light.GetInsertionPoint(), 5);
        EXPECT_EQ(static_cast<TSceneDialog&>(dialog).Changed, 0);
        // OK without a change only destroys the dialog: no mark and no render.
        ClickOk(dialog);
      });
  EXPECT_EQ(Project->Changed, 0);
  EXPECT_FALSE(Project->Image);
}

TEST_F(SceneDialog, OkWritesAllFourBackMarksAndRenders) {
  const mathext::PVector position = Project->Camera->Position;
  const mathext::TVector angles = Project->Fractal->GetRotation();
  // Set up so that the swatch click below yields the colour (1, 2, 3) with OK.
  TColourAnswer answer(wxColour(1, 2, 3), wxID_OK);
  RunDialog(
      TITLE, [this] { Window->CreateSceneDialog(); },
      [](wxDialog& dialog) {
        ChangeText(Field(dialog, TSceneDialog::wxID_VTEXTCTRL_LPOSITION), "<1,2.5,-3>", 2);
        SendCommand(dialog, TSceneDialog::wxID_BUTTON_COLOR, wxEVT_BUTTON);
        testing::ExpectShownColour(*dialog.FindWindow(TSceneDialog::wxID_BUTTON_COLOR), wxColour(1, 2, 3));
        ClickOk(dialog);
      });
  const mathext::TVector& light = *Project->Camera->LightPosition;
  EXPECT_EQ(light.X, 1.0f);
  EXPECT_EQ(light.Y, 2.5f);
  EXPECT_EQ(light.Z, -3.0f);
  // W is 1 because the field gives (x, y, z, 1).
  EXPECT_EQ(light.W, 1.0f);
  // Untouched fields go back as they were: the camera keeps its very position vector.
  EXPECT_EQ(Project->Camera->Position, position);
  const mathext::TVector& background = *Project->Camera->BackgroundColor;
  EXPECT_EQ(background.X, 1.0f);
  // The channels come back unscaled, in the colour's 0 to 255 range.
  EXPECT_EQ(background.Z, 3.0f);
  // The rotation is rebuilt from its own angles: the same orientation within rounding.
  const mathext::TVector after = Project->Fractal->GetRotation();
  EXPECT_NEAR(after.X, angles.X, 1e-3);
  EXPECT_NEAR(after.Y, angles.Y, 1e-3);
  EXPECT_NEAR(after.Z, angles.Z, 1e-3);
  EXPECT_EQ(Project->Changed, 1);
  // The "*" in the row text marks the project as changed.
  EXPECT_EQ(RowText(), "Test*");
  EXPECT_TRUE(Project->Image);
}

TEST_F(SceneDialog, EditedRotationAndCameraAreSetAbsolutely) {
  RunDialog(
      TITLE, [this] { Window->CreateSceneDialog(); },
      [](wxDialog& dialog) {
        ChangeText(Field(dialog, TSceneDialog::wxID_VTEXTCTRL_FROTATION), "<10,20,30>", 3);
        ChangeText(Field(dialog, TSceneDialog::wxID_VTEXTCTRL_CPOSITION), "<1,0,-6.5>", 3);
        ClickOk(dialog);
      });
  // The expected matrices come from the same Rotate call on a fresh entity, so they must match
  // byte for byte.
  mathext::TEntity expected;
  expected.Rotate(mathext::Vec3(10, 20, 30), 0);
  EXPECT_EQ(std::memcmp(&Project->Fractal->Rotation, &expected.Rotation, sizeof expected.Rotation), 0);
  EXPECT_EQ(std::memcmp(&Project->Fractal->InvRotation, &expected.InvRotation, sizeof expected.InvRotation),
            0);
  const mathext::TVector& position = *Project->Camera->Position;
  EXPECT_EQ(position.X, 1.0f);
  EXPECT_EQ(position.Z, -6.5f);
  // The edited position is taken as given, with W set to 1.
  EXPECT_EQ(position.W, 1.0f);
}

} // namespace
} // namespace kelvra::studio
