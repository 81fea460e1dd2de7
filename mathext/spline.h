// THermiteSpline: a closed cubic Hermite spline with Catmull-Rom tangents.
#pragma once

#include "mathext/vector.h"

#include <vector>

namespace kelvra::mathext {

class THermiteSpline {
public:
  // The callers' own vectors, in the order added: a node changed in place moves the curve at once.
  std::vector<PVector> NodePosition;
  // Tangent at each node: half the difference of its two neighbours in the closed list.
  std::vector<TVector> NodeTangent;

  // Appends v itself and updates the tangents whose neighbours changed.
  int AddNode(const PVector& v);
  // Recomputes every tangent from the current node vectors.
  int UpdateChanges();
  // The point at t: the whole part picks the segment, the fraction the place in it. Z is computed
  // only with withZ set, W only with withZ and withW set; otherwise they are 0 and 1.
  TVector Interpolate(float t, int withZ, int withW) const;
};

} // namespace kelvra::mathext
