// Tests of the 2-D drawing layer: text drawn into a real GL window and read back with glReadPixels.
#include "platform/draw2d.h"

#include "platform/window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

namespace kelvra::platform {
namespace {

// Black is what Cls leaves, so any other colour counts as lit.
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

struct TRgb {
  int R = 0, G = 0, B = 0;
  bool operator==(const TRgb&) const = default;
  bool IsBlack() const { return R == 0 && G == 0 && B == 0; }
};

// The start values lie past every edge so that the first lit pixel's min and max take its own
// coordinates: one pixel at (5, 7) gives the box 5, 7, 5, 7.
struct TBox {
  int Left = WIDTH, Top = HEIGHT, Right = -1, Bottom = -1; // inclusive; empty while Right < 0
  bool Empty() const { return Right < 0; }
};

// The back buffer, read after a flush, addressed from the top-left corner
class TFrame {
public:
  // glFinish makes every queued GL command run before the read; pack alignment 1 stores rows
  // without padding, WIDTH * 4 bytes each, which is how At indexes them.
  TFrame() : Pixels(static_cast<std::size_t>(WIDTH) * HEIGHT * 4) {
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
  }
  TRgb At(int x, int y) const {
    // glReadPixels stores rows from the bottom up, so row y from the top is stored row HEIGHT - 1
    // - y: y = 0 is stored row 599.
    const std::uint8_t* p = &Pixels[(static_cast<std::size_t>(HEIGHT - 1 - y) * WIDTH + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Bounding box of the pixels that are not black within a region
  TBox LitBox(int left = 0, int top = 0, int right = WIDTH - 1, int bottom = HEIGHT - 1) const {
    TBox box;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (!At(x, y).IsBlack()) {
          box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x),
                 std::max(box.Bottom, y)};
        }
      }
    }
    return box;
  }
  std::vector<TRgb> LitColors(int left = 0, int top = 0, int right = WIDTH - 1,
                              int bottom = HEIGHT - 1) const {
    std::vector<TRgb> colors;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (!At(x, y).IsBlack()) {
          colors.push_back(At(x, y));
        }
      }
    }
    return colors;
  }

private:
  std::vector<std::uint8_t> Pixels;
};

class Draw2DTest : public testing::Test {
protected:
  // One window serves the whole suite; if Open fails, each SetUp finds it closed and stops the
  // test.
  static void SetUpTestSuite() {
    Window = std::make_unique<TGLWindow>();
    ASSERT_TRUE(Window->Open(WIDTH, HEIGHT, "draw2d test", false));
  }
  static void TearDownTestSuite() { Window.reset(); }
  void SetUp() override {
    ASSERT_TRUE(Window && Window->IsOpen());
    // A fresh TDraw2D per test brings back the default font and colour, and Cls blacks out what
    // the previous test left in the shared window.
    Draw = std::make_unique<TDraw2D>(*Window);
    Draw->Cls();
  }
  void TearDown() override { Draw.reset(); }

  static std::unique_ptr<TGLWindow> Window;
  std::unique_ptr<TDraw2D> Draw;
};
std::unique_ptr<TGLWindow> Draw2DTest::Window;

TEST(DefaultFontFile, FindsDejaVuSansMono) {
  // Depends on fontconfig resolving the default to DejaVu Sans Mono; only the file name is
  // compared.
  EXPECT_EQ(std::filesystem::path(DefaultFontFile()).filename(), "DejaVuSansMono.ttf");
}

TEST_F(Draw2DTest, TextHangsBelowAndRightOfItsTopLeftCorner) {
  Draw->SetColor(255, 0, 0);
  Draw->DrawText(100, 200, "M");
  Draw->Flush();
  const TFrame frame;
  const TBox box = frame.LitBox();
  ASSERT_FALSE(box.Empty());
  // A capital fills most of a 9 x 15 cell and stays inside it
  EXPECT_GE(box.Left, 100);
  EXPECT_LE(box.Left, 101);
  EXPECT_LE(box.Right, 108);
  EXPECT_GE(box.Top, 200);
  EXPECT_LE(box.Top, 204);
  EXPECT_LE(box.Bottom, 214);
  EXPECT_GE(box.Bottom - box.Top, 8);
}

TEST_F(Draw2DTest, UnfilteredGlyphsHaveOnlyFullColourPixels) {
  Draw->SetColor(300, -5, 128); // clamped to (255, 0, 128)
  Draw->DrawText(10, 10, "Kelvra @#%&");
  Draw->Flush();
  const std::vector<TRgb> colors = TFrame().LitColors();
  // More than 50 lit pixels shows the text was drawn; a one-bit glyph has no blended edge, so each
  // lit pixel must be exactly the clamped colour.
  ASSERT_GT(colors.size(), 50u);
  for (const TRgb& color : colors) {
    ASSERT_EQ(color, (TRgb{255, 0, 128}));
  }
}

TEST_F(Draw2DTest, FilteredGlyphsHaveSmoothEdges) {
  // With white text on black, an anti-aliased edge pixel has red below 255; more than 20 of them
  // counts as smooth.
  ASSERT_TRUE(Draw->LoadFont(DefaultFontFile(), 14, FONT_FILTERED | 1));
  Draw->SetColor(255, 255, 255);
  Draw->DrawText(10, 10, "Kelvra @#%&");
  Draw->Flush();
  int partial = 0;
  for (const TRgb& color : TFrame().LitColors()) {
    partial += color.R < 255 ? 1 : 0;
  }
  EXPECT_GT(partial, 20);
}

TEST_F(Draw2DTest, ColoursAndPositionsOfOneBatchStayApart) {
  Draw->SetColor(0, 255, 0);
  Draw->DrawText(0, 0, "AB");
  Draw->SetColor(0, 0, 255);
  Draw->DrawText(9 * 87, 15 * 39, "C"); // the last cell of the game's 88 x 40 grid
  Draw->Flip();
  Draw->DrawText(400, 300, "D"); // the next frame keeps the current colour
  Draw->Flush();

  const TFrame frame;
  const TBox first = frame.LitBox(0, 0, 2 * 9 - 1, 14);
  // 9 * 87 = 783 and 15 * 39 = 585; the region runs to the window's edge at 799, 599.
  const TBox last = frame.LitBox(9 * 87, 15 * 39, WIDTH - 1, HEIGHT - 1);
  const TBox next = frame.LitBox(400, 300, 408, 314);
  ASSERT_FALSE(first.Empty());
  ASSERT_FALSE(last.Empty());
  ASSERT_FALSE(next.Empty());
  // Right at 9 or more shows that B was placed one 9-pixel advance after A.
  EXPECT_GE(first.Right, 9); // "B" is in the second cell
  const auto allAre = [](const std::vector<TRgb>& colors, TRgb expected) {
    return std::all_of(colors.begin(), colors.end(), [&](const TRgb& c) { return c == expected; });
  };
  EXPECT_TRUE(allAre(frame.LitColors(0, 0, 2 * 9 - 1, 14), TRgb{0, 255, 0}));
  EXPECT_TRUE(allAre(frame.LitColors(9 * 87, 15 * 39, WIDTH - 1, HEIGHT - 1), TRgb{0, 0, 255}));
  EXPECT_TRUE(allAre(frame.LitColors(400, 300, 408, 314), TRgb{0, 0, 255}));
  // The three regions hold every lit pixel, so nothing was drawn anywhere else.
  EXPECT_EQ(frame.LitColors().size(), frame.LitColors(0, 0, 17, 14).size() +
                                          frame.LitColors(9 * 87, 15 * 39, WIDTH - 1, HEIGHT - 1).size() +
                                          frame.LitColors(400, 300, 408, 314).size());
}

TEST_F(Draw2DTest, TextFarOutsideTheWindowIsNotDrawn) {
  constexpr int MIN = std::numeric_limits<int>::min();
  constexpr int MAX = std::numeric_limits<int>::max();
  Draw->SetColor(255, 255, 255);
  // Positions at the int limits, just right of the window, and a 15-row cell ending just above it:
  // adding glyph offsets to them must not bring any text into view.
  for (const auto& [x, y] : {std::pair{0, MAX}, std::pair{0, MAX - 5}, std::pair{MAX, 0}, std::pair{MIN, MIN},
                             std::pair{WIDTH, 0}, std::pair{0, -15}}) {
    Draw->DrawText(x, y, "MM");
  }
  Draw->DrawText(-9, 100, "MM"); // half inside: its second glyph shows
  Draw->Flush();
  const TBox box = TFrame().LitBox();
  ASSERT_FALSE(box.Empty());
  EXPECT_GE(box.Left, 0);
  // The first M covers x -9..-1; only the second, in x 0..8 and rows 100..114, may show.
  EXPECT_LE(box.Right, 8);
  EXPECT_GE(box.Top, 100);
  EXPECT_LE(box.Bottom, 114);
}

TEST_F(Draw2DTest, ClsDropsQueuedText) {
  Draw->DrawText(50, 50, "gone");
  Draw->Cls();
  Draw->Flush();
  EXPECT_TRUE(TFrame().LitBox().Empty());
}

TEST_F(Draw2DTest, LoadFontTakesBackslashPathsAndKeepsTheFontOnFailure) {
  // A font folder laid out as the game expects it
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvra_draw2d_fonts";
  std::filesystem::create_directories(folder / "Fonts");
  // The font is copied under another name so that only the backslash path leads to it.
  std::filesystem::copy_file(DefaultFontFile(), folder / "Fonts" / "lucon.ttf",
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(Draw->LoadFont(folder.string() + "\\Fonts\\lucon.ttf", 14, 1));
  std::filesystem::remove_all(folder);

  // A missing file and a non-font both fail; the text drawn afterwards still shows, so the font
  // loaded first stays current.
  EXPECT_FALSE(Draw->LoadFont("/no/such/folder\\Fonts\\lucon.ttf", 14, 1));
  EXPECT_FALSE(Draw->LoadFont(KELVRA_TEST_DATA "/../draw2d.h", 14, 1)); // not a font
  Draw->SetColor(255, 255, 0);
  Draw->DrawText(20, 20, "still drawn");
  Draw->Flush();
  EXPECT_FALSE(TFrame().LitBox().Empty());
}

TEST_F(Draw2DTest, LargerFontsDrawLargerGlyphs) {
  ASSERT_TRUE(Draw->LoadFont(DefaultFontFile(), 48, 0));
  Draw->DrawText(100, 100, "M");
  Draw->Flush();
  const TBox box = TFrame().LitBox();
  ASSERT_FALSE(box.Empty());
  // At 48 pixels a capital is at least 30 rows tall, more than a whole 15-row cell of the default
  // size.
  EXPECT_GE(box.Bottom - box.Top, 30);
}

} // namespace
} // namespace kelvra::platform
