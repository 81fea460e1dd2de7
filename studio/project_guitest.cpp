// Tests of TProject inside a wx application: rendering into the bitmap, the render feedback with the
// progress window, the "*" in the project list, and loading renderings.
#include "studio/project.h"

#include "platform/pixmap.h"
#include "platform/testing/pngfile.h"
#include "renderer/camera.h"
#include "studio/testing/dialogdriver.h"
#include "studio/testing/project_fixture.h"
#include "studio/toolwindows.h"

#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/wx.h>

#include <functional>

namespace kelvra::studio {
namespace {

using platform::testing::WriteFileBytes;

namespace fs = std::filesystem;

// A project test with a progress window that the render feedback finds.
class ProjectGuiTest : public ProjectFolderTest {
protected:
  void SetUp() override {
    ProjectFolderTest::SetUp();
    Progress = new TProgressWindow(nullptr, wxID_ANY, "Fortschritt", wxDefaultPosition, wxSize(400, 50),
                                   wxCAPTION | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW);
    Progress->Show();
    ProjectHooks().ProgressWindow = [this] { return Progress; };
  }

  void TearDown() override {
    Progress->Destroy();
    wxTheApp->ProcessIdle();
    ProjectFolderTest::TearDown();
  }

  TProgressWindow* Progress = nullptr;
};

TEST_F(ProjectGuiTest, RenderOfTheStandardSceneFillsTheBitmap) {
  auto project = StandardProject("p");
  ASSERT_EQ(project->Render(50), 0);
  const auto image = project->GetImage();
  ASSERT_TRUE(image);
  ASSERT_EQ(image->Width(), 320);
  ASSERT_EQ(image->Height(), 240);
  // The bitmap that the view draws holds the very pixels of the image, alpha included.
  EXPECT_EQ(project->GetBitmap(), image);

  // The corner shows the black background, the centre the lit blue fractal.
  EXPECT_EQ(image->GetPixel(0, 0), 0xFF000000u);
  const std::uint32_t centre = image->GetPixel(160, 120);
  EXPECT_EQ(centre >> 24, 0xFFu);
  EXPECT_GT(centre & 0xFF, (centre >> 16) & 0xFF);
  EXPECT_GT(centre & 0xFFFFFF, 0u);
}

TEST_F(ProjectGuiTest, FeedbackMovesTheGaugeAndAnAbortStopsTheNextOne) {
  EXPECT_EQ(Progress->Gauge->GetValue(), 50);
  EXPECT_EQ(TProject::RenderFeedback(37), 1);
  EXPECT_EQ(Progress->Gauge->GetValue(), 37);
  testing::SendCommand(*Progress, wxID_ABORT, wxEVT_BUTTON);
  EXPECT_EQ(TProject::RenderFeedback(40), 0);
  EXPECT_EQ(TProject::RenderFeedback(41), 0);
}

TEST_F(ProjectGuiTest, ShortRenderLeavesTheGaugeAtHalf) {
  auto project = StandardProject("p");
  project->OutputWidth = 4;
  project->OutputHeight = 3;
  ASSERT_EQ(project->Render(60000), 0);
  EXPECT_EQ(Progress->Gauge->GetValue(), 50);
}

// The click on "Abbrechen" arrives while the feedback lets the pending events run.
TEST_F(ProjectGuiTest, AbortDuringTheRenderStillMakesTheBitmap) {
  auto project = StandardProject("p");
  project->Camera->SetBackgroundColor(std::make_shared<mathext::TVector>(mathext::Vec3(10, 20, 30)));
  wxTheApp->CallAfter([this] { testing::SendCommand(*Progress, wxID_ABORT, wxEVT_BUTTON); });
  ASSERT_EQ(project->Render(0), 0);
  EXPECT_EQ(Progress->ContinueRender, 0);
  const auto image = project->GetImage();
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{160, 120}, std::pair{319, 239}}) {
    EXPECT_EQ(image->GetPixel(x, y), 0x000A141Eu);
  }
  ASSERT_TRUE(project->GetBitmap());
  EXPECT_EQ(project->GetBitmap()->GetPixel(160, 120), 0x000A141Eu);
}

// A render started inside the feedback of another: the outer one goes on into its own pixels and
// ends with the bitmap of the image that the project holds then.
TEST_F(ProjectGuiTest, RenderInsideARenderKeepsBothBuffersAlive) {
  auto project = StandardProject("p");
  project->OutputWidth = 64;
  project->OutputHeight = 48;
  std::shared_ptr<platform::TPixmap> inner;
  wxTheApp->CallAfter([&] {
    project->OutputWidth = 32;
    project->Render(0);
    inner = project->GetImage();
  });
  ASSERT_EQ(project->Render(0), 0);
  ASSERT_TRUE(inner);
  EXPECT_EQ(project->GetImage(), inner);
  EXPECT_EQ(project->GetBitmap(), inner);
  EXPECT_EQ(inner->GetPixel(16, 24) >> 24, 0xFFu);
}

TEST_F(ProjectGuiTest, MarksPutAndTakeTheStarInTheListRow) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "list");
  auto* list =
      new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_NO_HEADER);
  list->InsertColumn(0, "");
  list->InsertItem(0, "b");
  list->InsertItem(0, "a");
  list->InsertItem(0, "A"); // differs only in case: the row of "a" is found by its exact text
  ProjectHooks().ProjectList = [list]() -> wxListCtrl* { return list; };

  auto project = StandardProject("a");
  project->Changed = 1; // as the New command leaves it: changed, but no star yet
  EXPECT_EQ(list->GetItemText(1), "a");
  project->MarkChanged();
  project->MarkChanged();
  EXPECT_EQ(list->GetItemText(0), "A");
  EXPECT_EQ(list->GetItemText(1), "a*");
  EXPECT_EQ(list->GetItemText(2), "b");
  EXPECT_EQ(project->Changed, 1);
  project->MarkUnchanged();
  EXPECT_EQ(list->GetItemText(1), "a");
  EXPECT_EQ(project->Changed, 0);

  // Unchanged: nothing happens, not even to a row that reads "a*".
  list->SetItemText(1, "a*");
  project->MarkUnchanged();
  EXPECT_EQ(list->GetItemText(1), "a*");

  ProjectHooks().ProjectList = nullptr;
  frame->Destroy();
}

TEST_F(ProjectGuiTest, LoadTakesTheRenderingUnderTheName) {
  fs::create_directories("Renderings");
  auto saved = StandardProject("p", "elsewhere.fractal");
  saved->Image = std::make_shared<platform::TPixmap>(10, 10);
  saved->Image->SetPixel(3, 4, 0xFF336699);
  ASSERT_EQ(saved->SaveToFile(), 0);

  auto loaded = StandardProject("p", "elsewhere.fractal");
  ASSERT_EQ(loaded->LoadFromFile(), 0);
  ASSERT_TRUE(loaded->GetImage());
  EXPECT_EQ(loaded->GetImage()->Width(), 10);
  EXPECT_EQ(loaded->OutputWidth, 320);
  ASSERT_TRUE(loaded->GetBitmap());
  EXPECT_EQ(loaded->GetBitmap()->Width(), 10);
  EXPECT_EQ(loaded->GetBitmap()->GetPixel(3, 4), 0xFF336699u);
}

TEST_F(ProjectGuiTest, UnreadableRenderingLoadsWithoutImage) {
  ASSERT_EQ(StandardProject("p", "p.fractal")->SaveToFile(), 0);
  fs::create_directories("Renderings");
  const struct {
    const char* Case;
    std::function<void()> Make;
  } cases[] = {
      {"folder", [] { fs::create_directories("Renderings/p.png"); }},
      {"signature only",
       [] {
         WriteFileBytes("Renderings/p.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0});
       }},
      {"32768 wide", [] { ASSERT_TRUE(platform::testing::WritePng("Renderings/p.png", 32768, 2, 2)); }},
      {"cut after 8 of 16384 x 16384 rows",
       [] { ASSERT_TRUE(platform::testing::WritePng("Renderings/p.png", 16384, 16384, 8)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    fs::remove_all("Renderings/p.png");
    c.Make();
    auto project = StandardProject("p", "p.fractal");
    EXPECT_EQ(project->LoadFromFile(), 0);
    EXPECT_EQ(project->OutputWidth, 320);
    EXPECT_FALSE(project->GetImage());
    EXPECT_FALSE(project->GetBitmap());
  }
  EXPECT_TRUE(Errors.empty());
}

} // namespace
} // namespace kelvra::studio
