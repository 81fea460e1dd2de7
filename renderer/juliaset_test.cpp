// Tests of TJuliaSet: material, bounding sphere, distance estimate, march and normal.
#include "renderer/juliaset.h"

#include "mathext/test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvra::renderer {
namespace {

using mathext::TVector;
using mathext::Vec3;
using mathext::Vec4;
using mathext::testing::ExpectVector;
using mathext::testing::Shared;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A fractal with the given iterations, epsilon 0.001 and C = c.
std::shared_ptr<TJuliaSet> Fractal(int iterations, const TVector& c = Vec4(0, 0, 0, 0)) {
  auto f = TJuliaSet::Create();
  f->SetApproximation(iterations, 0.001f);
  f->SetC(Shared(c));
  return f;
}

TEST(JuliaSet, CreateAndSetters) {
  const auto f = TJuliaSet::Create();
  EXPECT_EQ(f->Iterations, 0);
  EXPECT_EQ(f->Epsilon, 0);
  EXPECT_EQ(f->FractalType, 1);
  EXPECT_FALSE(f->DiffuseColor);
  EXPECT_FALSE(f->C);
  ExpectVector(*f->Position, 0, 0, 0, 1);

  const auto colour = Shared(Vec3(1, 2, 3));
  const struct {
    float Exponent, Highlight, ExpectedExponent, ExpectedHighlight;
  } cases[] = {{10, 0.5f, 10, 0.5f}, {-1, -1, 10, 0.5f}, {kNaN, kNaN, 10, 0.5f}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    f->SetMaterial(colour, c.Exponent, c.Highlight);
    EXPECT_EQ(f->DiffuseColor, colour);
    EXPECT_EQ(f->ShadingExponent, c.ExpectedExponent);
    EXPECT_EQ(f->SpecularHighlight, c.ExpectedHighlight);
  }
  const auto constant = Shared(Vec4(0.1f, 0.2f, 0.3f, 0.4f));
  f->SetC(constant);
  EXPECT_EQ(f->C, constant);
}

TEST(JuliaSet, BoundingSphereIntersection) {
  const auto f = Fractal(0);
  const float root3 = std::sqrt(3.0f);
  const TVector diagonal = Vec4(1, -1, 0, 0).Normalize();
  const struct {
    const char* Name;
    TVector Start, Direction;
    bool Hits;
    TVector Point;
  } cases[] = {
      {"from outside", Vec4(0, 0, -8, 7), Vec3(0, 0, 1), true, Vec4(0, 0, -root3, 7)},
      {"from inside: behind the start", Vec3(0, 0, 0), Vec3(0, 0, 1), true, Vec3(0, 0, -root3)},
      {"looking away: the smaller t lies behind", Vec3(0, 0, -8), Vec3(0, 0, -1), true, Vec3(0, 0, root3)},
      {"touching", Vec3(1, 1, 1), diagonal, true, Vec3(1, 1, 1)},
      {"passing by", Vec3(2, 0, -8), Vec3(0, 0, 1), false, {}},
      {"not a number", Vec3(kNaN, 0, -8), Vec3(0, 0, 1), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto point = f->BoundingSphereIntersection(c.Start, c.Direction);
    ASSERT_EQ(point.has_value(), c.Hits);
    if (c.Hits) {
      ExpectVector(*point, c.Point, 1e-5f);
    }
  }
}

TEST(JuliaSet, DistanceEstimateOfOnePass) {
  // From (2, 0, 0) outwards the march ends after one pass with the estimate of the start. With C = 0
  // and one step: quadratic z = p^2, dz = 2p; cubic z = p^3, dz = 2p^2 (factor 2, not 3).
  const auto estimate = [](double z, double dz) { return 0.5 * z * std::log10(z) / dz; };
  const struct {
    const char* Name;
    int Type, Iterations;
    TVector C;
    double Expected;
  } cases[] = {{"no iteration", 1, 0, Vec4(0, 0, 0, 0), estimate(2, 1)},
               {"quadratic", 1, 1, Vec4(0, 0, 0, 0), estimate(4, 4)},
               {"quadratic with C", 1, 1, Vec4(1, 0, 0, 0), estimate(5, 4)},
               {"quadratic, escaped after one step", 1, 5, Vec4(0, 0, 0, 0), estimate(4, 4)},
               {"cubic", 2, 1, Vec4(0, 0, 0, 0), estimate(8, 8)},
               {"cubic for type 0", 0, 1, Vec4(0, 0, 0, 0), estimate(8, 8)},
               {"cubic for type -3", -3, 1, Vec4(0, 0, 0, 0), estimate(8, 8)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto f = Fractal(c.Iterations, c.C);
    f->FractalType = c.Type;
    TVector start = Vec4(2, 0, 0, 9);
    const float d = f->IntersectRay(start, Vec3(1, 0, 0));
    EXPECT_NEAR(d, c.Expected, 1e-6);
    ExpectVector(start, 2 + d, 0, 0, 9); // moved in place, W kept
  }
}

TEST(JuliaSet, UnitBallWithoutIterations) {
  const auto f = Fractal(0);
  TVector start = *f->BoundingSphereIntersection(Vec3(0, 0, -8), Vec3(0, 0, 1));
  const float d = f->IntersectRay(start, Vec3(0, 0, 1));
  EXPECT_LT(d, f->Epsilon);
  EXPECT_GE(d, 0);
  EXPECT_GT(-start.Z, 1.0f); // a hit just outside |p| = 1
  EXPECT_LT(-start.Z, 1.01f);

  TVector past = *f->BoundingSphereIntersection(Vec3(1.2f, 0, -8), Vec3(0, 0, 1));
  EXPECT_GE(f->IntersectRay(past, Vec3(0, 0, 1)), f->Epsilon);
  EXPECT_GT(past.DotP(past), TJuliaSet::BOUNDING_SPHERE);
}

TEST(JuliaSet, MarchEndsWhateverTheEpsilon) {
  // Grazing and hitting rays of the standard fractal, with epsilons only a project file can hold.
  const float epsilons[] = {0.0f, -0.5f, 1e-30f, kNaN, std::numeric_limits<float>::denorm_min()};
  for (const float epsilon : epsilons) {
    SCOPED_TRACE(epsilon);
    auto f = Fractal(8);
    f->Epsilon = epsilon;
    for (const float x : {0.0f, 0.3f, 0.6f, 0.9f, 1.2f}) {
      TVector start = Vec3(x, 0.1f, -1.7f);
      const float d = f->IntersectRay(start, Vec3(0, 0, 1));
      if (std::isnan(epsilon)) {
        EXPECT_NEAR(start.Z, -1.7f + d, 1e-6f); // one pass only
      }
    }
  }
}

TEST(JuliaSet, NormalPointsOutwards) {
  // Without iterations (or with C = 0) the magnitude grows radially; W of the point plays no part.
  for (const int iterations : {0, 3}) {
    const auto f = Fractal(iterations);
    ExpectVector(f->GetNormal(Vec3(0.6f, 0.8f, 0)), 0.6f, 0.8f, 0, 1, 1e-3f);
    ExpectVector(f->GetNormal(Vec4(0, 0, -1.2f, 5)), 0, 0, -1, 1, 1e-3f);
  }
  // Cubic normals of a non-zero C are unit vectors too.
  auto cubic = Fractal(6, Vec4(-0.2f, 0.4f, 0.1f, 0.3f));
  cubic->FractalType = 2;
  EXPECT_NEAR(cubic->GetNormal(Vec3(0.5f, 0.4f, -0.6f)).Length(), 1, 1e-5f);

  // Far outside, many steps overflow every sample: the normal is not a number.
  const TVector n = Fractal(1000)->GetNormal(Vec3(1.7f, 0, 0));
  EXPECT_TRUE(std::isnan(n.X));
}

} // namespace
} // namespace kelvra::renderer
