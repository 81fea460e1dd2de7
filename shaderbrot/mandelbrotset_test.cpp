// Tests of the view's arithmetic and texts that need no GL context.
#include "shaderbrot/mandelbrotset.h"

#include <gtest/gtest.h>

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
      {"zero size", 100, 100, 0, 0, {-3, -3, -2, -2}},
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
