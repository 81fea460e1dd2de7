// Tests of the render dialog run for real from the main window: size texts, switches, spinners, write-back.
#include "studio/renderdialog.h"

#include "platform/pixmap.h"
#include "renderer/camera.h"
#include "renderer/juliaset.h"
#include "studio/testing/click.h"
#include "studio/testing/dialogfixture.h"

#include <wx/checkbox.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace kelvra::studio {
namespace {

using namespace testing;
using RenderDialog = TDialogTest;

const wxString TITLE = "Rendereinstellungen";

wxTextCtrl& Text(wxDialog& dialog, int id) {
  // These lookups cast without checking, so the id must name a control of that kind.
  return *static_cast<wxTextCtrl*>(dialog.FindWindow(id));
}
wxSpinCtrl& Spinner(wxDialog& dialog, int id) {
  return *static_cast<wxSpinCtrl*>(dialog.FindWindow(id));
}
wxCheckBox& Box(wxDialog& dialog, int id) {
  return *static_cast<wxCheckBox*>(dialog.FindWindow(id));
}

// The screen's picture of a check box's square at its left end.
wxImage BoxSquare(wxCheckBox& box) {
  // The square is taken as wide as the box is tall, starting at its left edge on screen.
  const int side = box.GetSize().GetHeight();
  return CaptureScreen(wxRect(box.GetScreenPosition(), wxSize(side, side)));
}

// Whether two pictures were both read and show different pixels.
bool PixelsDiffer(const wxImage& a, const wxImage& b) {
  // RGB images hold 3 bytes per pixel. A failed capture never counts as a difference.
  return a.IsOk() && b.IsOk() &&
         (a.GetSize() != b.GetSize() ||
          !std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData()));
}

// The user moves a spin control to value.
void Spin(wxDialog& dialog, int id, int value) {
  wxSpinCtrl& spinner = Spinner(dialog, id);
  // Setting the value raises no event, so the spin event is sent by hand, as a user move would
  // send it.
  spinner.SetValue(value);
  wxSpinEvent event(wxEVT_SPINCTRL, id);
  event.SetEventObject(&spinner);
  event.SetPosition(value);
  spinner.ProcessWindowEvent(event);
}

// The user clicks a check box.
void Tick(wxDialog& dialog, int id) {
  wxCheckBox& box = Box(dialog, id);
  // The box is flipped first so that its shown state and the sent check state agree. The dialog's
  // handler toggles its copy either way.
  box.SetValue(!box.GetValue());
  SendCommand(dialog, id, wxEVT_CHECKBOX, box.GetValue() ? 1 : 0);
}

TEST_F(RenderDialog, ShowsTheSettingsAndJudgesSizeTexts) {
  // Set before the dialog opens, because the dialog copies the settings when it is created.
  Project->OutputWidth = 320;
  RunDialog(
      TITLE, [this] { Window->CreateRenderDialog(); },
      [this](wxDialog& dialog) {
        auto& render = static_cast<TRenderDialog&>(dialog);
        // This is the size that RunRenderDialog gives the dialog.
        testing::ExpectLaidOut(dialog, wxSize(300, 147));
        EXPECT_EQ(
            testing::LaidOutControls(dialog),
            (std::vector<std::string>{"Bildbreite:", "#300", "Bildh\u00f6he:", "#301", "Iterationen:", "#304",
                                      "Epsilon:", "#305", "Schatten", "Antialiasing", "OK", "Abbrechen"}));
        wxTextCtrl& width = Text(dialog, TRenderDialog::wxID_TEXTCTRL_WIDTH);
        EXPECT_EQ(width.GetValue(), "320");
        EXPECT_EQ(Text(dialog, TRenderDialog::wxID_TEXTCTRL_HEIGHT).GetValue(), "24");
        EXPECT_EQ(Spinner(dialog, TRenderDialog::wxID_SPINNER_ITERATIONS).GetValue(), 8);
        EXPECT_EQ(Spinner(dialog, TRenderDialog::wxID_SPINNER_EPSILON).GetValue(), 30);
        EXPECT_FALSE(Box(dialog, TRenderDialog::wxID_CHKBX_SHADOWS).GetValue());
        EXPECT_FALSE(Box(dialog, TRenderDialog::wxID_CHKBX_ANTIALIASING).GetValue());
        SaveScreenshot(dialog, "renderdialog");

        // Refused texts put the last value back and keep the caret.
        const struct {
          const char* Text;
          long Caret;
        } refused[] = {{"0320", 1}, {"+320", 1}, {" 320", 1}, {"2147483648", 10},
                       {"320a", 4}, {"32-0", 3}, {"+5", 1},   {" 5", 1}};
        for (const auto& r : refused) {
          ChangeText(width, r.Text, r.Caret);
          EXPECT_EQ(width.GetValue(), "320") << r.Text;
          // The caret is kept but stays within the restored three characters. For example, caret
          // 10 ends at 3.
          EXPECT_EQ(width.GetInsertionPoint(), std::min(r.Caret, 3L)) << r.Text;
          EXPECT_EQ(render.ResolutionX, 320) << r.Text;
        }
        // Refusals never mark a change.
        EXPECT_EQ(render.Changed, 0);

        // The empty text means 0; a letter then shows 0; a minus in front of digits is accepted.
        ChangeText(width, "", 0);
        EXPECT_EQ(render.ResolutionX, 0);
        EXPECT_EQ(render.Changed, 1);
        ChangeText(width, "x", 1);
        EXPECT_EQ(width.GetValue(), "0");
        // A lone minus has no digits, so it is refused and 0 is put back.
        ChangeText(width, "-", 1);
        EXPECT_EQ(width.GetValue(), "0");
        ChangeText(width, "-5", 1);
        EXPECT_EQ(render.ResolutionX, -5);
        ChangeText(width, "2147483647", 10);
        EXPECT_EQ(render.ResolutionX, 2147483647);
        ClickCancel(dialog);
      });
  // Cancel drops the edits even though Changed is 1. The project stays unmarked and unrendered.
  EXPECT_EQ(Project->OutputWidth, 320);
  EXPECT_EQ(Project->Changed, 0);
  EXPECT_EQ(RowText(), "Test");
  EXPECT_FALSE(Project->Image);
}

TEST_F(RenderDialog, OkWritesAllSixBackAndRendersAtTheNewSize) {
  RunDialog(
      TITLE, [this] { Window->CreateRenderDialog(); },
      [this](wxDialog& dialog) {
        auto& render = static_cast<TRenderDialog&>(dialog);
        ChangeText(Text(dialog, TRenderDialog::wxID_TEXTCTRL_WIDTH), "40", 2);
        ChangeText(Text(dialog, TRenderDialog::wxID_TEXTCTRL_HEIGHT), "30", 2);
        // A real click on "Schatten".
        wxCheckBox& shadows = Box(dialog, TRenderDialog::wxID_CHKBX_SHADOWS);
        wxUIActionSimulator simulator;
        EXPECT_TRUE(testing::YieldUntil([&shadows] { return testing::Viewable(shadows); }));
        // The click lands 8 pixels in, halfway down, so it hits the box's square.
        simulator.MouseMove(shadows.GetScreenRect().GetLeftTop() +
                            wxPoint(8, shadows.GetSize().GetHeight() / 2));
        simulator.MouseClick();
        EXPECT_TRUE(testing::YieldUntil([&render] { return render.RenderShadows == 1; }));
        EXPECT_TRUE(shadows.GetValue());
        // The tick shows: with the pointer gone, the settled square of "Schatten" differs from that of the
        // unticked "Antialiasing".
        simulator.MouseMove(dialog.GetScreenPosition() + wxPoint(2, 2));
        wxCheckBox& antialiasing = Box(dialog, TRenderDialog::wxID_CHKBX_ANTIALIASING);
        wxImage previous;
        // Waits until two captures in a row match, so the square has stopped changing. The square
        // must then also differ from the unticked box.
        EXPECT_TRUE(testing::YieldUntil([&] {
          const wxImage square = BoxSquare(shadows);
          const bool settled = previous.IsOk() && square.IsOk() && !PixelsDiffer(square, previous);
          previous = square;
          return settled && PixelsDiffer(square, BoxSquare(antialiasing));
        }));
        SaveScreenshot(dialog, "renderdialog_shadows");
        Tick(dialog, TRenderDialog::wxID_CHKBX_ANTIALIASING);
        // Two ticks return AntiAliasing to 0, but the dialog stays marked changed.
        Tick(dialog, TRenderDialog::wxID_CHKBX_ANTIALIASING);
        Spin(dialog, TRenderDialog::wxID_SPINNER_ITERATIONS, 12);
        Spin(dialog, TRenderDialog::wxID_SPINNER_EPSILON, 7);
        ClickOk(dialog);
      });
  EXPECT_EQ(Project->OutputWidth, 40);
  EXPECT_EQ(Project->OutputHeight, 30);
  EXPECT_EQ(Project->Camera->RenderShadows, 1);
  EXPECT_EQ(Project->Camera->AntiAliasing, 0);
  EXPECT_EQ(Project->Fractal->Iterations, 12);
  // 7 units give 7 × 0.0001f in float arithmetic.
  EXPECT_EQ(Project->Fractal->Epsilon, 0.000699999975f);
  EXPECT_EQ(Project->Changed, 1);
  // The trailing "*" in the row marks the unsaved change.
  EXPECT_EQ(RowText(), "Test*");
  ASSERT_TRUE(Project->Image);
  EXPECT_EQ(Project->Image->Width(), 40);
  EXPECT_EQ(Project->Image->Height(), 30);
}

TEST_F(RenderDialog, ValuesNoControlReportedGoBackExactly) {
  Project->Fractal->Epsilon = 0.00123456f;
  Project->Fractal->Iterations = 5000;
  Project->Camera->AntiAliasing = 3;
  RunDialog(
      TITLE, [this] { Window->CreateRenderDialog(); },
      [](wxDialog& dialog) {
        // 0.00123456 × 10000 rounds to 12. The exact epsilon still goes back, because the spinner
        // reports no change.
        EXPECT_EQ(Spinner(dialog, TRenderDialog::wxID_SPINNER_EPSILON).GetValue(), 12);
        // AntiAliasing 3 is nonzero, so the box shows ticked.
        EXPECT_TRUE(Box(dialog, TRenderDialog::wxID_CHKBX_ANTIALIASING).GetValue());
        // A real edit is needed so that OK writes back at all.
        ChangeText(Text(dialog, TRenderDialog::wxID_TEXTCTRL_WIDTH), "16", 2);
        ClickOk(dialog);
      });
  EXPECT_EQ(Project->OutputWidth, 16);
  EXPECT_EQ(Project->Fractal->Epsilon, 0.00123456f);
  // 5000 is above the spinner's maximum of 1000, yet it survives because the dialog's copy is
  // written back.
  EXPECT_EQ(Project->Fractal->Iterations, 5000);
  EXPECT_EQ(Project->Camera->AntiAliasing, 3);
}

TEST_F(RenderDialog, AcceptedSizeThatCannotRenderIsReportedNotRendered) {
  RunDialog(
      TITLE, [this] { Window->CreateRenderDialog(); },
      [](wxDialog& dialog) {
        // The text rule accepts a minus sign in front of digits.
        ChangeText(Text(dialog, TRenderDialog::wxID_TEXTCTRL_WIDTH), "-5", 2);
        ClickOk(dialog);
      });
  EXPECT_EQ(Project->OutputWidth, -5);
  EXPECT_EQ(Project->Changed, 1);
  // The size is stored, but rendering fails and is reported as one error.
  EXPECT_FALSE(Project->Image);
  EXPECT_EQ(Errors.size(), 1u);
}

TEST(RenderDialogText, FloatToStringCutsAndPads) {
  EXPECT_EQ(TRenderDialog::FloatToString(0.5f, 2), "0.50");
  // "100000000." has a point but no decimals, so it is padded with two blanks.
  EXPECT_EQ(TRenderDialog::FloatToString(100000000.0f, 2), "100000000.  ");
  EXPECT_EQ(TRenderDialog::FloatToString(1e10f, 2), "1.00");
}

} // namespace
} // namespace kelvra::studio
