// Tests of the view's arithmetic and texts that need no GL context.
#include "shaderbrot/mandelbrotset.h"

#include "shaderbrot/testing/reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace kelvra::shaderbrot {
namespace {

struct TBounds {
  float RealMin, RealMax, ImaginaryMin, ImaginaryMax;
};

TBounds BoundsOf(const TMandelBrotSet& view) {
  return {view.RealMin, view.RealMax, view.ImaginaryMin, view.ImaginaryMax};
}

void ExpectBounds(const TMandelBrotSet& view, const TBounds& expected) {
  EXPECT_FLOAT_EQ(view.RealMin, expected.RealMin);
  EXPECT_FLOAT_EQ(view.RealMax, expected.RealMax);
  EXPECT_FLOAT_EQ(view.ImaginaryMin, expected.ImaginaryMin);
  EXPECT_FLOAT_EQ(view.ImaginaryMax, expected.ImaginaryMax);
}

TEST(TMandelBrotSet, StartsWithTheFirstView) {
  const TMandelBrotSet view;
  EXPECT_EQ(view.MaxIterations, 256);
  EXPECT_EQ(view.DivergenceTreshold, 4.0f);
  ExpectBounds(view, {-4, 4, -3, 3});
  EXPECT_EQ(view.ProgramObject, 0);
  EXPECT_EQ(view.VertexShader, 0);
  EXPECT_EQ(view.FragmentShader, 0);
}

TEST(TMandelBrotSet, SetZoomRectMakesThePixelTheCentre) {
  const struct {
    const char* Name;
    int X, Y, Width, Height;
    TBounds Expected;
  } cases[] = {
      {"centre, in by two", 400, 300, 400, 300, {-2, 2, -1.5f, 1.5f}},
      {"centre, out by two", 400, 300, 1600, 1200, {-8, 8, -6, 6}},
      {"odd sizes lose their half pixel", 400, 300, 401, 301, {-2, 2, -1.5f, 1.5f}},
      {"top-left corner", 0, 0, 400, 300, {-6, -2, -4.5f, -1.5f}},
      {"off centre", 600, 150, 400, 300, {0, 4, -3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMandelBrotSet view;
    view.SetZoomRect(c.X, c.Y, c.Width, c.Height, 800, 600);
    ExpectBounds(view, c.Expected);
  }
}

TEST(TMandelBrotSet, InThenOutInOnePassKeepsTheSizeAboutTheZoomedPoint) {
  TMandelBrotSet view;
  view.SetZoomRect(600, 150, 400, 300, 800, 600);   // view 0..4, -3..0
  view.SetZoomRect(600, 150, 1600, 1200, 800, 600); // centre 3, -2.25 of that view
  ExpectBounds(view, {-1, 7, -5.25f, 0.75f});
}

TEST(TMandelBrotSet, SetZoomRectWorksInDoubleFromTheOldBounds) {
  // Deep views: the products are formed in double before the division, so the centre stays put
  TMandelBrotSet view;
  for (int i = 0; i < 20; ++i) {
    view.SetZoomRect(400, 300, 400, 300, 800, 600);
  }
  const TBounds deep = BoundsOf(view);
  EXPECT_FLOAT_EQ(deep.RealMax - deep.RealMin, 8.0f / (1 << 20));
  EXPECT_FLOAT_EQ(deep.RealMin, -4.0f / (1 << 20));
  EXPECT_FLOAT_EQ(deep.ImaginaryMax, 3.0f / (1 << 20));
}

// Float steps of the sides used below, all in 1..2
const float STEP = std::ldexp(1.0f, -23);
float Steps(int count) {
  return 1.0f + static_cast<float>(count) * STEP;
}

// Zooms in about the centre of the 800 x 600 screen; false when the view stayed
bool ZoomIn(TMandelBrotSet& view) {
  const TMandelBrotSet before = view;
  view.SetZoomRect(400, 300, 400, 300, 800, 600);
  return !testing::SameBounds(view, before);
}

void ZoomOut(TMandelBrotSet& view) {
  view.SetZoomRect(400, 300, 1600, 1200, 800, 600);
}

void ExpectSameBounds(const TMandelBrotSet& view, const TBounds& expected) {
  EXPECT_EQ(view.RealMin, expected.RealMin);
  EXPECT_EQ(view.RealMax, expected.RealMax);
  EXPECT_EQ(view.ImaginaryMin, expected.ImaginaryMin);
  EXPECT_EQ(view.ImaginaryMax, expected.ImaginaryMax);
}

TMandelBrotSet ViewOf(const TBounds& bounds) {
  TMandelBrotSet view;
  view.RealMin = bounds.RealMin;
  view.RealMax = bounds.RealMax;
  view.ImaginaryMin = bounds.ImaginaryMin;
  view.ImaginaryMax = bounds.ImaginaryMax;
  return view;
}

// A zoom in is made where floats hold the new bounds exactly, or where rounded bounds keep two float
// steps per pixel (1600 across the 800 columns, 1200 down the 600 rows); otherwise the view stays.
TEST(TMandelBrotSet, SetZoomRectZoomsInOnlyWhereFloatsHoldTheView) {
  const struct {
    const char* Name;
    TBounds View;
    bool Made;
    TBounds Expected;
  } cases[] = {
      // The halves of 3198 steps from Steps(1) lie at 800.5 and 2399.5 and round to even: 1600 steps
      {"exact halves of four steps", {Steps(0), Steps(4), -3, 3}, true, {Steps(1), Steps(3), -1.5f, 1.5f}},
      {"two steps have no halves", {Steps(0), Steps(2), -3, 3}, false, {}},
      {"rounded to 1600 steps", {Steps(1), Steps(3199), -3, 3}, true, {Steps(800), Steps(2400), -1.5f, 1.5f}},
      {"rounded to 1599 steps", {Steps(0), Steps(3197), -3, 3}, false, {}},
      {"rounded to 1200 steps down", {-4, 4, Steps(1), Steps(2399)}, true, {-2, 2, Steps(600), Steps(1800)}},
      {"rounded to 1199 steps down", {-4, 4, Steps(0), Steps(2397)}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMandelBrotSet view = ViewOf(c.View);
    EXPECT_EQ(ZoomIn(view), c.Made);
    ExpectSameBounds(view, c.Made ? c.Expected : c.View);
  }

  // Bounds that would meet
  TMandelBrotSet view;
  view.SetZoomRect(100, 100, 0, 0, 800, 600);
  ExpectSameBounds(view, {-4, 4, -3, 3});
  // A zoom out is made from the narrowest view too
  TMandelBrotSet narrowest = ViewOf({Steps(0), Steps(2), Steps(0), Steps(2)});
  ZoomOut(narrowest);
  ExpectSameBounds(narrowest, {Steps(0) - STEP, Steps(3), Steps(0) - STEP, Steps(3)});
}

// The case that lost the view: 26 halvings about one point made both real bounds the same float
TEST(TMandelBrotSet, ZoomingInAboutOnePointStopsWhereZoomingOutStillComesBack) {
  TMandelBrotSet view;
  view.SetZoomRect(323, 288, 400, 300, 800, 600);
  const TBounds first = BoundsOf(view);
  int made = 0;
  for (int click = 0; click < 40; ++click) {
    made += ZoomIn(view) ? 1 : 0;
  }
  EXPECT_EQ(made, 25);
  // Two float steps across: blocks of one colour
  EXPECT_EQ(view.RealMax - view.RealMin, 2 * std::ldexp(1.0f, -24));
  for (int click = 0; click < made; ++click) {
    ZoomOut(view);
  }
  ExpectSameBounds(view, first);
}

struct TSide {
  float Low, High;
};

// The spacing of floats at a side's larger magnitude
double FloatStep(const TSide& side) {
  const float larger = std::max(std::fabs(side.Low), std::fabs(side.High));
  return static_cast<double>(std::nextafter(larger, std::numeric_limits<float>::infinity())) - larger;
}

double StepsAcross(const TSide& side) {
  return (static_cast<double>(side.High) - side.Low) / FloatStep(side);
}

// Whether the zoom out gave the side back bit for bit. Where it did not, the zoomed-in side must have
// kept two float steps per pixel, and each bound must be back within two of its float steps.
bool ExpectSideBack(const TSide& before, const TSide& zoomed, const TSide& restored, int pixels) {
  if (restored.Low == before.Low && restored.High == before.High) {
    return true;
  }
  EXPECT_GE(StepsAcross(zoomed), 2.0 * pixels) << "made with fewer float steps per pixel";
  const double twoSteps = 2 * FloatStep(zoomed);
  EXPECT_LE(std::fabs(static_cast<double>(restored.Low) - before.Low), twoSteps);
  EXPECT_LE(std::fabs(static_cast<double>(restored.High) - before.High), twoSteps);
  return false;
}

// Every zoom in about the centre that is made is undone by a zoom out about the centre, over views
// reached by random clicks and then zoomed about their centre as far as they go
TEST(TMandelBrotSet, AZoomOutUndoesEveryZoomInThatIsMade) {
  std::mt19937 random(46);
  int made = 0;
  int rounded = 0;
  int blocks = 0;
  for (int trial = 0; trial < 2000 && !::testing::Test::HasFailure(); ++trial) {
    TMandelBrotSet view;
    const int clicks = 1 + static_cast<int>(random() % 6);
    for (int click = 0; click < clicks; ++click) {
      const auto x = static_cast<int>(random() % 800);
      const auto y = static_cast<int>(random() % 600);
      view.SetZoomRect(x, y, 400, 300, 800, 600);
    }
    const TBounds first = BoundsOf(view);
    for (int depth = 0; depth < 200 && !::testing::Test::HasFailure(); ++depth) {
      const TBounds before = BoundsOf(view);
      if (!ZoomIn(view)) {
        break;
      }
      ++made;
      const TBounds zoomed = BoundsOf(view);
      TMandelBrotSet restored = view;
      ZoomOut(restored);
      const TBounds back = BoundsOf(restored);
      SCOPED_TRACE(::testing::Message()
                   << "first view " << first.RealMin << ".." << first.RealMax << ", " << first.ImaginaryMin
                   << ".." << first.ImaginaryMax << ", depth " << depth);
      const bool realBack = ExpectSideBack({before.RealMin, before.RealMax}, {zoomed.RealMin, zoomed.RealMax},
                                           {back.RealMin, back.RealMax}, 800);
      const bool imaginaryBack = ExpectSideBack({before.ImaginaryMin, before.ImaginaryMax},
                                                {zoomed.ImaginaryMin, zoomed.ImaginaryMax},
                                                {back.ImaginaryMin, back.ImaginaryMax}, 600);
      rounded += realBack && imaginaryBack ? 0 : 1;
      blocks += StepsAcross({zoomed.RealMin, zoomed.RealMax}) < 800 ? 1 : 0;
    }
  }
  // The views went where floats round the bounds and where pixels share a float (blocks of one colour)
  EXPECT_GT(made, 20000);
  EXPECT_GT(rounded, 1000);
  EXPECT_GT(blocks, 1000);
}

TEST(TMandelBrotSet, ShaderTextsNameTheUniformsAndNoVersion) {
  const std::string vertex = TMandelBrotSet::GetVertexShader();
  const std::string fragment = TMandelBrotSet::GetFragmentShader();
  EXPECT_NE(vertex.find("gl_ModelViewProjectionMatrix * gl_Vertex"), std::string::npos);
  EXPECT_NE(vertex.find("gl_TexCoord[0] = gl_MultiTexCoord0"), std::string::npos);
  EXPECT_NE(fragment.find("uniform int MaxIterations;"), std::string::npos);
  EXPECT_NE(fragment.find("uniform float Treshold;"), std::string::npos);
  EXPECT_EQ(vertex.find("#version"), std::string::npos);
  EXPECT_EQ(fragment.find("#version"), std::string::npos);
}

TEST(BytesToString, KeepsEveryByteIncludingNul) {
  EXPECT_EQ(BytesToString({}), "");
  const std::string text = BytesToString({'a', 0, 'b', 0xFF, 0});
  ASSERT_EQ(text.size(), 5u);
  EXPECT_EQ(text, std::string("a\0b\xFF\0", 5));
}

} // namespace
} // namespace kelvra::shaderbrot
