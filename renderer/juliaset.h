// TJuliaSet: the quaternion Julia set with its bounding sphere, ray march and normal.
#pragma once

#include "mathext/entity.h"
#include "mathext/vector.h"

#include <memory>
#include <optional>

namespace kelvra::renderer {

// The 3-D slice (W = 0) of the quadratic or cubic quaternion Julia set of C, and its material.
// Every query takes points and directions in the fractal's own space.
class TJuliaSet : public mathext::TEntity {
public:
  // Squared radius of the bounding sphere about the origin.
  static constexpr float BOUNDING_SPHERE = 3.0f;
  // Bound on the squared 4-component norm of the iterated value.
  static constexpr float DIVERGENCE_TRESHOLD = 10.0f;
  // Offset of the six samples of the normal.
  static constexpr float NORMAL_DELTA = 0.0001f;
  // Passes after which a march ends (as a miss) when its epsilon lets it go on for ever; the render
  // dialog's values (epsilon at least 0.0001 over a chord of at most 2 * sqrt(3)) need < 35000.
  static constexpr int MAX_MARCH_PASSES = 100000;

  int Iterations = 0;
  float Epsilon = 0;
  // 1: z^2 + C; any other value: z^3 + C.
  int FractalType = 1;
  mathext::PVector DiffuseColor;
  float ShadingExponent = 0;
  float SpecularHighlight = 0;
  mathext::PVector C;

  static std::shared_ptr<TJuliaSet> Create();

  // Keeps the very vector.
  int SetC(const mathext::PVector& constant);
  int SetApproximation(int iterations, float epsilon);
  // Keeps the very colour; exponent and highlight are taken only when they are 0 or more.
  int SetMaterial(const mathext::PVector& colour, float exponent, float highlight);

  // Marches from start along the unit direction until the distance estimate drops below Epsilon (a
  // hit, also when it is not a number) or the start leaves the sphere; moves start in place to where
  // the march ended and returns the last estimate.
  float IntersectRay(mathext::TVector& start, const mathext::TVector& direction) const;
  // Where the line start + t * direction first meets the sphere (the smaller t, which may be negative),
  // with the start's W; nothing when the line misses it.
  std::optional<mathext::TVector> BoundingSphereIntersection(const mathext::TVector& start,
                                                             const mathext::TVector& direction) const;
  // Unit gradient of the iterated magnitude at the point (towards the outside), W 1.
  mathext::TVector GetNormal(const mathext::TVector& point) const;
};

} // namespace kelvra::renderer
