// TJuliaSet: iteration, bounding sphere, distance-estimate ray march and gradient normal.
#include "renderer/juliaset.h"

#include <cmath>

namespace kelvra::renderer {

using mathext::TVector;
using mathext::Vec4;

namespace {

// z becomes z^2 + c (type 1) or z^3 + c (any other type).
void IterateValue(TVector& z, const TVector& c, int fractalType) {
  if (fractalType == 1) {
    z.QuaternionSquare().Add4(c);
  } else {
    const TVector old = z;
    z.QuaternionSquare().QuaternionMultiply(old).Add4(c);
  }
}

// One step of value and derivative; the derivative is taken from the value before the step, with
// the factor 2 in both types.
void IterateWithDerivative(TVector& z, TVector& dz, const TVector& c, int fractalType) {
  if (fractalType == 1) {
    dz = z.Copy().QuaternionMultiply(dz).Multiply4(2);
  } else {
    dz = z.Copy().QuaternionSquare().QuaternionMultiply(dz).Multiply4(2);
  }
  IterateValue(z, c, fractalType);
}

} // namespace

std::shared_ptr<TJuliaSet> TJuliaSet::Create() {
  return std::make_shared<TJuliaSet>();
}

int TJuliaSet::SetC(const mathext::PVector& constant) {
  C = constant;
  return 0;
}

int TJuliaSet::SetApproximation(int iterations, float epsilon) {
  Iterations = iterations;
  Epsilon = epsilon;
  return 0;
}

int TJuliaSet::SetMaterial(const mathext::PVector& colour, float exponent, float highlight) {
  DiffuseColor = colour;
  if (exponent >= 0) {
    ShadingExponent = exponent;
  }
  if (highlight >= 0) {
    SpecularHighlight = highlight;
  }
  return 0;
}

float TJuliaSet::IntersectRay(TVector& start, const TVector& direction) const {
  const TVector c = *C;
  float d = 0;
  for (int pass = 0; pass < MAX_MARCH_PASSES; ++pass) {
    // Iterate until divergence or the iteration count.
    TVector z = start;
    z.W = 0;
    TVector dz = Vec4(1, 0, 0, 0);
    for (int i = 1; i <= Iterations; ++i) {
      IterateWithDerivative(z, dz, c, FractalType);
      if (z.DotP4(z) > DIVERGENCE_TRESHOLD) {
        break;
      }
    }

    // Distance estimate, then the step along the ray.
    const double length = z.Length4();
    d = static_cast<float>(0.5 * length * std::log10(length) / static_cast<double>(dz.Length4()));
    const TVector before = start;
    start.Add(direction.Copy().Multiply(d));
    if (!(d >= Epsilon) || start.DotP(start) > BOUNDING_SPHERE) {
      return d;
    }
    // A step that no longer moves the start would repeat for ever.
    if (start.X == before.X && start.Y == before.Y && start.Z == before.Z) {
      return d;
    }
  }
  return d;
}

std::optional<TVector> TJuliaSet::BoundingSphereIntersection(const TVector& start,
                                                             const TVector& direction) const {
  const float b = 2 * start.DotP(direction);
  const float c = start.DotP(start) - BOUNDING_SPHERE;
  const auto root = static_cast<float>(std::sqrt(static_cast<double>(b) * b - 4.0 * c));
  if (std::isnan(root)) {
    return std::nullopt;
  }
  const float t1 = (-b + root) * 0.5f;
  const float t2 = (-b - root) * 0.5f;
  const float t = t2 < t1 ? t2 : t1;
  TVector point = start;
  point.Add(direction.Copy().Multiply(t));
  return point;
}

TVector TJuliaSet::GetNormal(const TVector& point) const {
  const TVector c = *C;
  TVector q = point;
  q.W = 0;
  const float delta = NORMAL_DELTA;
  const TVector dx = Vec4(delta, 0, 0, 0), dy = Vec4(0, delta, 0, 0), dz = Vec4(0, 0, delta, 0);
  TVector samples[6] = {q.Copy().Substract4(dx), q.Copy().Add4(dx),       q.Copy().Substract4(dy),
                        q.Copy().Add4(dy),       q.Copy().Substract4(dz), q.Copy().Add4(dz)};
  for (int i = 0; i < Iterations; ++i) {
    for (TVector& s : samples) {
      IterateValue(s, c, FractalType);
    }
  }
  TVector n =
      mathext::Vec3(samples[1].Length4() - samples[0].Length4(), samples[3].Length4() - samples[2].Length4(),
                    samples[5].Length4() - samples[4].Length4());
  return n.Normalize();
}

} // namespace kelvra::renderer
