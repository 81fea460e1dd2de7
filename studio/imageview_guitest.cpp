// The image view: placement of the bitmap, scrolling, background colour, and what the screen shows.
#include "studio/testing/mainwindow_fixture.h"

#include "mathext/vector.h"
#include "platform/pixmap.h"
#include "platform/testing/pngfile.h"
#include "renderer/camera.h"
#include "studio/toolwindows.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace kelvra::studio::testing {
namespace {

using TRgb = std::array<int, 3>;

TRgb At(const wxImage& shot, int x, int y) {
  return {shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
}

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

// While a render of another size runs, the project shown anew (another row, then its own again)
// shows its last rendering and scrolls over that rendering's size, not over the new buffer's; once
// the render ends, the view scrolls over the new image.
TEST_F(MainWindowTest, ScrollAreaIsThatOfTheRenderingShownWhileARenderOfAnotherSizeRuns) {
  WriteProjectFile("a.fractal");
  WriteProjectFile("b.fractal");
  ASSERT_TRUE(platform::testing::WritePng("Renderings/a.png", 3000, 2000, 2000));
  TMainWindow& window = Start();
  TScrolledImageWindow& view = *window.ScrolledWindow;
  TProject* a = List().ProjectAt(0);
  TProject* b = List().ProjectAt(1);
  if (a->Name != "a") {
    std::swap(a, b);
  }
  ASSERT_EQ(a->Name, "a");
  const auto old = a->GetBitmap();
  ASSERT_TRUE(old);
  window.SetCurrentProject(a, 1);

  bool ran = false;
  std::shared_ptr<const platform::TPixmap> shownDuring;
  wxSize areaDuring;
  wxPoint startDuring;
  window.CallAfter([&] {
    window.SetCurrentProject(b, 1);
    window.SetCurrentProject(a, 1);
    shownDuring = view.Image;
    areaDuring = view.GetVirtualSize();
    startDuring = view.GetViewStart();
    ran = true;
    // Ends the render at once: what it leaves is shown like a finished image.
    window.ProgressWindow->ContinueRender = 0;
  });
  // Large enough that the render lets the queued call run long before it ends.
  RenderAt(*a, 1200, 900);
  ASSERT_TRUE(ran) << "the render should let queued events run";
  EXPECT_EQ(shownDuring, old);
  EXPECT_EQ(std::pair(areaDuring.x, areaDuring.y), std::pair(3000, 2000));
  EXPECT_EQ(startDuring, wxPoint(1, 1));

  ASSERT_TRUE(a->GetBitmap());
  ASSERT_EQ(a->GetBitmap()->Width(), 1200);
  EXPECT_EQ(view.Image, a->GetBitmap());
  EXPECT_EQ(std::pair(view.GetVirtualSize().x, view.GetVirtualSize().y), std::pair(1200, 900));
}

// A pixel 0xAARRGGBB as the screen shows it over a black background: each channel times alpha.
TRgb OverBlack(std::uint32_t argb) {
  const int alpha = static_cast<int>(argb >> 24);
  const auto channel = [&](int shift) {
    return (static_cast<int>(argb >> shift & 0xFF) * alpha + 127) / 255;
  };
  return {channel(16), channel(8), channel(0)};
}

// Equal but for the rounding of the blend.
bool Near(const TRgb& a, const TRgb& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::abs(a[i] - b[i]) > 1) {
      return false;
    }
  }
  return true;
}

// The first image after start-up is a rendering of 2^27 pixels (512 MiB of pixels, more than any
// display resource the toolkit may make): it shows and scrolls, and the small rendering shown next
// and the list's row icons still draw. It needs about 1 GB and 15 s.
TEST_F(MainWindowTest, RenderingOfTheLargestSizeShowsAndLaterImagesAndIconsStillDraw) {
  WriteProjectFile("a.fractal");
  WriteProjectFile("b.fractal");
  ASSERT_TRUE(platform::testing::WritePng("Renderings/a.png", 40, 30, 30));
  ASSERT_TRUE(platform::testing::WritePng("Renderings/b.png", 16384, 8192, 8192));
  TMainWindow& window = Start();
  TScrolledImageWindow& view = *window.ScrolledWindow;
  // b was loaded last: the top row and current.
  ASSERT_EQ(window.CurrentProject->Name, "b");
  ASSERT_TRUE(view.Image);
  ASSERT_EQ(view.Image->Width(), 16384);
  ASSERT_EQ(view.Image->Height(), 8192);

  // Far into the image, a few pixels on from there (the strip that comes in and what moved), and at
  // its last pixels.
  const wxSize client = view.GetClientSize();
  const wxPoint probes[] = {{0, 0}, {client.x / 2, client.y / 3}, {client.x - 1, client.y - 1}};
  for (const wxPoint& start :
       {wxPoint(12345, 4321), wxPoint(12348, 4323), wxPoint(16384 - client.x, 8192 - client.y)}) {
    view.Scroll(start.x, start.y);
    ASSERT_EQ(view.GetViewStart(), start);
    const auto expected = [&](const wxPoint& p) {
      return OverBlack(platform::testing::PatternPixel(start.x + p.x, start.y + p.y));
    };
    const wxImage shot = CaptureWhen(view, [&](const wxImage& image) {
      return std::all_of(std::begin(probes), std::end(probes),
                         [&](const wxPoint& p) { return Near(At(image, p.x, p.y), expected(p)); });
    });
    for (const wxPoint& p : probes) {
      const TRgb seen = At(shot, p.x, p.y);
      EXPECT_TRUE(Near(seen, expected(p)))
          << "client " << p.x << "," << p.y << " at scroll " << start.x << "," << start.y << ": " << seen[0]
          << "," << seen[1] << "," << seen[2];
    }
  }

  // The small rendering of a, centred on its black background.
  window.SetCurrentProject(List().ProjectAt(1), 1);
  ASSERT_EQ(window.CurrentProject->Name, "a");
  const wxPoint origin = ImageOrigin(client, wxSize(40, 30));
  const wxPoint corners[] = {{0, 0}, {39, 29}, {17, 11}};
  const wxImage shot = CaptureWhen(view, [&](const wxImage& image) {
    return std::all_of(std::begin(corners), std::end(corners), [&](const wxPoint& p) {
      return Near(At(image, origin.x + p.x, origin.y + p.y),
                  OverBlack(platform::testing::PatternPixel(p.x, p.y)));
    });
  });
  for (const wxPoint& p : corners) {
    EXPECT_TRUE(
        Near(At(shot, origin.x + p.x, origin.y + p.y), OverBlack(platform::testing::PatternPixel(p.x, p.y))))
        << p.x << "," << p.y;
  }
  EXPECT_EQ(At(shot, origin.x - 1, origin.y), (TRgb{0, 0, 0}));

  // Both rows show their icon: the green of Media/Image.png, 41 of its pixels, in each.
  int green = 0;
  const wxImage list = Capture(List());
  for (int y = 0; y < list.GetHeight(); ++y) {
    for (int x = 0; x < list.GetWidth(); ++x) {
      green += At(list, x, y) == TRgb{0x3E, 0x9C, 0x3A} ? 1 : 0;
    }
  }
  EXPECT_EQ(green, 2 * 41);
}

} // namespace
} // namespace kelvra::studio::testing
