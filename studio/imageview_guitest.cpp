// The image view: placement of the bitmap, scrolling, background colour, and what the screen shows.
#include "studio/testing/mainwindow_fixture.h"

#include "mathext/vector.h"
#include "platform/pixmap.h"
#include "renderer/camera.h"

namespace kelvra::studio::testing {
namespace {

TEST(ImageOrigin, CentresOnlyOnAxesWhereTheBitmapIsSmaller) {
  struct Case {
    wxSize Client, Bitmap;
    wxPoint Origin;
  };
  const Case cases[] = {
      {{700, 500}, {320, 240}, {190, 130}}, {{701, 501}, {320, 240}, {190, 130}},
      {{300, 500}, {320, 240}, {0, 130}},   {{320, 240}, {320, 240}, {0, 0}},
      {{700, 100}, {320, 240}, {190, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImageOrigin(c.Client, c.Bitmap), c.Origin) << c.Client.x << "x" << c.Client.y;
  }
}

class ImageViewTest : public MainWindowTest {
protected:
  using TRgb = std::array<int, 3>;
  static TRgb At(const wxImage& shot, int x, int y) {
    return {shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
  }
  static TRgb Rgb(const wxColour& c) { return {c.Red(), c.Green(), c.Blue()}; }
  void SetUp() override {
    MainWindowTest::SetUp();
    View = Start().ScrolledWindow;
    Project = TProject::Create("Bild");
    Project->SetStandardValues();
  }

  // Gives the project a rendering of size w x h whose pixel (x, y) is (x mod 256, y mod 256, 77).
  void GiveImage(int w, int h) {
    auto pixels = std::make_shared<platform::TPixmap>(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        pixels->SetPixel(x, y, 0xFF000000u | (x % 256) << 16 | (y % 256) << 8 | 77);
      }
    }
    Project->Image = pixels;
    Project->Bitmap = pixels;
  }

  // Shows the project and captures the view once the pixel at probe has the colour.
  wxImage Show(const wxPoint& probe, const TRgb& colour) {
    View->SetProject(Project.get());
    return CaptureWhen(*View, [&](const wxImage& shot) { return At(shot, probe.x, probe.y) == colour; });
  }

  TScrolledImageWindow* View = nullptr;
  std::unique_ptr<TProject> Project;
};

TEST_F(ImageViewTest, SmallImageStandsCentredOnTheBackgroundWithoutScrollbars) {
  GiveImage(100, 60);
  *Project->Camera->BackgroundColor = mathext::TVector{10, 200, 30, 1};
  const wxPoint origin = ImageOrigin(View->GetClientSize(), wxSize(100, 60));
  const wxImage shot = Show(origin + wxPoint(10, 10), {10, 10, 77});
  EXPECT_FALSE(View->HasScrollbar(wxHORIZONTAL));
  EXPECT_EQ(View->GetViewStart(), wxPoint(0, 0));
  EXPECT_EQ(At(shot, origin.x, origin.y), (TRgb{0, 0, 77}));
  EXPECT_EQ(At(shot, origin.x + 99, origin.y + 59), (TRgb{99, 59, 77}));
  EXPECT_EQ(At(shot, origin.x - 1, origin.y), (TRgb{10, 200, 30}));
  EXPECT_EQ(At(shot, origin.x + 100, origin.y + 59), (TRgb{10, 200, 30}));
}

TEST_F(ImageViewTest, LargeImageScrollsPixelByPixelAndStartsOneIn) {
  const wxSize client = View->GetClientSize();
  GiveImage(client.x + 200, client.y + 150);
  const wxImage shot = Show({5, 5}, {6, 6, 77});
  EXPECT_TRUE(View->HasScrollbar(wxHORIZONTAL));
  EXPECT_TRUE(View->HasScrollbar(wxVERTICAL));
  EXPECT_EQ(View->GetViewStart(), wxPoint(1, 1));
  int unitX = 0;
  int unitY = 0;
  View->GetScrollPixelsPerUnit(&unitX, &unitY);
  EXPECT_EQ(unitX, 1);
  EXPECT_EQ(unitY, 1);
  // The client area's corner shows image pixel (1, 1).
  EXPECT_EQ(At(shot, 0, 0), (TRgb{1, 1, 77}));
  EXPECT_EQ(At(shot, 10, 20), (TRgb{11, 21, 77}));
}

TEST_F(ImageViewTest, ProjectWithoutRenderingShowsOnlyItsBackground) {
  struct Case {
    mathext::TVector Background;
    wxColour Shown;
  };
  const Case cases[] = {
      {{0, 0, 0, 1}, {0, 0, 0}},
      {{154.9f, 0.5f, 255, 1}, {154, 0, 255}},
      {{300, -5, 12, 1}, {255, 0, 12}},
  };
  for (const Case& c : cases) {
    *Project->Camera->BackgroundColor = c.Background;
    const wxImage shot = Show({3, 3}, Rgb(c.Shown));
    EXPECT_FALSE(View->Image);
    EXPECT_FALSE(View->HasScrollbar(wxHORIZONTAL));
    EXPECT_EQ(View->GetBackgroundColour(), c.Shown);
    EXPECT_EQ(At(shot, shot.GetWidth() / 2, shot.GetHeight() / 2), Rgb(c.Shown));
  }
}

TEST_F(ImageViewTest, NullProjectEmptiesTheView) {
  GiveImage(50, 50);
  const wxPoint origin = ImageOrigin(View->GetClientSize(), wxSize(50, 50));
  Show(origin, {0, 0, 77});
  View->SetProject(nullptr);
  const wxImage shot = CaptureWhen(*View, [](const wxImage& image) {
    return At(image, 3, 3) == TRgb{237, 237, 237};
  });
  EXPECT_FALSE(View->Image);
  EXPECT_EQ(At(shot, shot.GetWidth() / 2, shot.GetHeight() / 2), (TRgb{237, 237, 237}));
}

} // namespace
} // namespace kelvra::studio::testing
