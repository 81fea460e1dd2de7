// Tests of TCamera: render loop, feedback and abort, sampling, shading, and the standard scene.
#include "renderer/camera.h"

#include "mathext/test_helpers.h"
#include "platform/typeregistry.h"
#include "renderer/renderer.h"
#include "renderer/standard_scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace kelvra::renderer {
namespace {

using mathext::TVector;
using mathext::Vec3;
using mathext::Vec4;
using mathext::testing::ExpectVector;
using mathext::testing::Shared;
using platform::TPixmap;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::uint32_t kBackground = 0x0A141E; // (10, 20, 30)

int GoOn(int) {
  return 1;
}

std::uint32_t Alpha(std::uint32_t argb) {
  return argb >> 24;
}

// Without iterations the set is the unit ball: colour (200, 100, 50), no highlight, camera at
// (0, 0, -8) with the light on the eye, background (10, 20, 30).
class UnitBall : public ::testing::Test {
protected:
  void SetUp() override {
    Fractal->SetApproximation(0, 0.001f);
    Fractal->SetC(Shared(Vec4(0, 0, 0, 0)));
    Fractal->SetMaterial(Shared(Vec3(200, 100, 50)), 10, 0);
    Camera->SetJuliaSet(Fractal);
    Camera->Locate(Shared(Vec3(0, 0, -8)), 0);
    Camera->SetLightPosition(Shared(Vec3(0, 0, 0)));
    Camera->SetBackgroundColor(Shared(Vec3(10, 20, 30)));
  }

  TPixmap Render(int width, int height) {
    TPixmap pixels(width, height);
    Camera->Render(width, height, pixels, GoOn, INT_MAX);
    return pixels;
  }

  // The eye and light in the fractal's space, as Render computes them.
  TVector Eye() { return mathext::TransformPoint(Vec3(0, 0, 0), Camera.get(), Fractal.get()); }
  TVector Light() { return mathext::TransformPoint(*Camera->LightPosition, Camera.get(), Fractal.get()); }

  std::shared_ptr<TJuliaSet> Fractal = TJuliaSet::Create();
  std::shared_ptr<TCamera> Camera = TCamera::Create(60);
};

void ExpectChannelsNear(std::uint32_t argb, int r, int g, int b) {
  EXPECT_NEAR(static_cast<int>((argb >> 16) & 0xFF), r, 1);
  EXPECT_NEAR(static_cast<int>((argb >> 8) & 0xFF), g, 1);
  EXPECT_NEAR(static_cast<int>(argb & 0xFF), b, 1);
}

TEST(Camera, CreateAndFlags) {
  const auto camera = TCamera::Create(45);
  EXPECT_EQ(camera->AOV, 45);
  ExpectVector(*camera->BackgroundColor, 255, 255, 255, 1);
  ExpectVector(*camera->LightPosition, 3, 5, -3, 1);
  EXPECT_FALSE(camera->JuliaSet);
  EXPECT_EQ(camera->RenderShadows, 0);
  EXPECT_EQ(camera->AntiAliasing, 0);
  camera->SetShadowFlag(7);
  camera->SetAntiAliasing(-2);
  EXPECT_EQ(camera->RenderShadows, 1);
  EXPECT_EQ(camera->AntiAliasing, 1);
  camera->SetShadowFlag(0);
  EXPECT_EQ(camera->RenderShadows, 0);
}

TEST(Camera, InitRendererRegistersOnceAfterTheMathLibrary) {
  InitRenderer();
  InitRenderer();
  const std::vector<std::string> expected = {"TVector",        "TMatrix", "TEntity",
                                             "THermiteSpline", "TCamera", "TJuliaSet"};
  EXPECT_EQ(platform::RegisteredTypes(), expected);
}

TEST_F(UnitBall, CentreHitsCornersMissEveryPixelOpaque) {
  const TPixmap p = Render(32, 24);
  ExpectChannelsNear(p.GetPixel(16, 12), 200, 100, 50); // light on the eye: N . L is about 1
  for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 23}, {31, 23}}) {
    EXPECT_EQ(p.GetPixel(x, y), 0xFF000000u | kBackground);
  }
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 32; ++x) {
      EXPECT_EQ(Alpha(p.GetPixel(x, y)), 0xFFu);
    }
  }
}

TEST_F(UnitBall, ColumnsFollowXAndRowsFollowY) {
  // The ball at world (0.8, 0.5, 0) appears about (0.1 * focal / 1) * 32 columns right of the centre
  // and 0.0625 * focal / 0.75 * 24 rows below it (row index growing with +Y).
  Fractal->Locate(Shared(Vec3(0.8f, 0.5f, 0)), 0);
  const TPixmap p = Render(32, 24);
  double sumX = 0, sumY = 0, hits = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 32; ++x) {
      if ((p.GetPixel(x, y) & 0xFFFFFF) != kBackground) {
        sumX += x;
        sumY += y;
        ++hits;
      }
    }
  }
  ASSERT_GT(hits, 4);
  const double focal = std::sqrt(3.0);
  EXPECT_NEAR(sumX / hits, 32 * (0.5 + 0.1 * focal), 0.75);
  EXPECT_NEAR(sumY / hits, 24 * (0.5 + 0.0625 * focal / 0.75), 0.75);
}

TEST_F(UnitBall, CameraInsideTheSphereStillRenders) {
  Camera->Locate(Shared(Vec3(0, 0, -1.5f)), 0);
  const TPixmap p = Render(8, 6);
  ExpectChannelsNear(p.GetPixel(4, 3), 200, 100, 50);
}

TEST_F(UnitBall, AntialiasingIsTheTruncatedMeanOfFourSamples) {
  const int w = 16, h = 12;
  const TPixmap plain = Render(w, h);
  Camera->SetAntiAliasing(1);
  const TPixmap smooth = Render(w, h);

  const float focal = static_cast<float>(1.0 / std::tan(30.0 * 3.14159265358979323846 / 180.0));
  const float aspect = 0.75f;
  const TVector eye = Eye(), light = Light();
  int mixed = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      TVector sum = Camera->SamplePixel(fx - 0.25f, fy - 0.25f, eye, light, w, h, aspect, focal);
      sum.Add(Camera->SamplePixel(fx + 0.25f, fy - 0.25f, eye, light, w, h, aspect, focal))
          .Add(Camera->SamplePixel(fx + 0.25f, fy + 0.25f, eye, light, w, h, aspect, focal))
          .Add(Camera->SamplePixel(fx - 0.25f, fy + 0.25f, eye, light, w, h, aspect, focal))
          .Divide(4);
      EXPECT_EQ(smooth.GetPixel(x, y), static_cast<std::uint32_t>(sum.ToRGB()) | 0xFF000000u)
          << x << "," << y;
      mixed += smooth.GetPixel(x, y) != plain.GetPixel(x, y) ? 1 : 0;
    }
  }
  EXPECT_GT(mixed, 0); // the ball's rim mixes surface and background
}

TEST_F(UnitBall, FeedbackTimingPercentagesAndAbort) {
  const int w = 5, h = 4;
  std::vector<int> calls;
  const auto record = [&](int percent) {
    calls.push_back(percent);
    return 1;
  };

  // An interval longer than the render: never called.
  TPixmap pixels(w, h);
  Camera->Render(w, h, pixels, record, INT_MAX);
  EXPECT_TRUE(calls.empty());

  // A negative interval: after every pixel, whole columns plus the share of the current one.
  Camera->Render(w, h, pixels, record, -1);
  ASSERT_EQ(calls.size(), static_cast<std::size_t>(w * h));
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      EXPECT_EQ(calls[x * h + y], static_cast<int>(std::floor((x + y / 4.0) / 5 * 100)));
    }
  }
  EXPECT_EQ(calls.back(), 95);

  // An abort clears the whole buffer, also beyond the rendered size, to the background with alpha 0.
  TPixmap larger(w + 2, h + 1);
  int count = 0;
  Camera->Render(
      w, h, larger, [&](int) { return ++count < 3 ? 1 : 0; }, -1);
  EXPECT_EQ(count, 3);
  for (int y = 0; y < larger.Height(); ++y) {
    for (int x = 0; x < larger.Width(); ++x) {
      EXPECT_EQ(larger.GetPixel(x, y), kBackground);
    }
  }
}

TEST_F(UnitBall, EmptySizesRenderNothing) {
  TPixmap pixels(4, 4);
  int calls = 0;
  for (const auto& [w, h] :
       {std::pair{0, 4}, {4, 0}, {-3, 4}, {INT_MIN, 4}, {4, INT_MIN}, {INT_MIN, INT_MIN}}) {
    Camera->Render(
        w, h, pixels, [&](int) { return ++calls; }, -1);
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(pixels.GetPixel(0, 0), 0u);
}

TEST_F(UnitBall, ShadingClampsHighlightsAndShadows) {
  const TVector eye = Vec3(0, 0, -8);
  const TVector light = Vec3(0, 0, -8);

  // Channel clamp: above 255 to 255, negative or not a number to 0.
  Fractal->SetMaterial(Shared(Vec3(-100, 1000, kNaN)), 10, 0);
  ExpectVector(Camera->CalculateColor(light, eye, Vec3(0, 0, -1.0005f)), 0, 255, 0, 1);

  // Exponent 0 gives the full white highlight also where the light is behind the surface; the
  // shadow ray from the far side runs through the ball and darkens it by 0.3.
  Fractal->SetMaterial(Shared(Vec3(200, 100, 50)), 0, 0.4f);
  const TVector farSide = Vec3(0, 0, 1.0005f);
  ExpectVector(Camera->CalculateColor(light, eye, farSide), 102, 102, 102, 1, 1e-3f);
  Camera->SetShadowFlag(1);
  ExpectVector(Camera->CalculateColor(light, eye, farSide), 30.6f, 30.6f, 30.6f, 1, 1e-3f);
  // On the lit side nothing lies between the point and the light.
  const TVector near = Camera->CalculateColor(light, eye, Vec3(0, 0, -1.0005f));
  EXPECT_EQ(near.X, 255);
  EXPECT_GT(near.Z, 150);

  // A normal that is not a number shades black.
  Fractal->Iterations = 1000;
  ExpectVector(Camera->CalculateColor(light, eye, Vec3(1.7f, 0, 0)), 0, 0, 0, 1);
}

TEST(StandardScene, RendersTheLitBall) {
  // With C = 0 the quadratic set is the unit ball, lit from the camera's +X, +Y side.
  const auto camera = testing::StandardScene();
  const int w = 320, h = 240;
  TPixmap p(w, h);
  camera->Render(w, h, p, GoOn, 50);

  const std::uint32_t centre = p.GetPixel(w / 2, h / 2);
  EXPECT_NE(centre & 0xFFFFFF, 0u);
  for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
    EXPECT_EQ(p.GetPixel(x, y), 0xFF000000u);
  }
  int brightest = -1, bx = 0, by = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t argb = p.GetPixel(x, y);
      ASSERT_EQ(Alpha(argb), 0xFFu) << x << "," << y;
      const int sum = static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
      if (sum > brightest) {
        brightest = sum;
        bx = x;
        by = y;
      }
    }
  }
  // The highlight lies towards the light: right of the centre column and below the centre row.
  EXPECT_GT(bx, w / 2);
  EXPECT_GT(by, h / 2);
}

TEST(StandardScene, RenderEndsWhateverTheEpsilon) {
  for (const float epsilon : {0.0f, -1.0f, kNaN, 1e-30f}) {
    SCOPED_TRACE(epsilon);
    const auto camera = testing::StandardScene();
    camera->JuliaSet->Epsilon = epsilon;
    camera->SetShadowFlag(1);
    TPixmap p(16, 12);
    camera->Render(16, 12, p, GoOn, 50);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(Alpha(p.GetPixel(x, y)), 0xFFu);
      }
    }
  }
}

} // namespace
} // namespace kelvra::renderer
