// THermiteSpline: tangent upkeep and evaluation on the global Hermite basis.
#include "mathext/spline.h"

#include "mathext/mathext.h"

#include <cmath>

namespace kelvra::mathext {

namespace {

// (P[next] - P[previous]) / 2 over all four components; the nodes are not changed.
TVector Tangent(const std::vector<PVector>& nodes, std::size_t previous, std::size_t next) {
  return nodes[next]->Copy().Substract4(*nodes[previous]).Divide4(2);
}

} // namespace

int THermiteSpline::AddNode(const PVector& v) {
  NodePosition.push_back(v);
  const std::size_t n = NodePosition.size();
  if (n <= 2) {
    NodeTangent.push_back(Vec4(0, 0, 0, 0));
    return 0;
  }
  NodeTangent.resize(n);
  NodeTangent[n - 1] = Tangent(NodePosition, n - 2, 0);
  NodeTangent[0] = Tangent(NodePosition, n - 1, 1);
  NodeTangent[n - 2] = Tangent(NodePosition, n - 3, n - 1);
  return 0;
}

int THermiteSpline::UpdateChanges() {
  const std::size_t n = NodePosition.size();
  NodeTangent.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    NodeTangent[i] = Tangent(NodePosition, (i + n - 1) % n, (i + 1) % n);
  }
  return 0;
}

TVector THermiteSpline::Interpolate(float t, int withZ, int withW) const {
  const std::size_t n = NodePosition.size();
  // No curve without nodes or at a parameter that is not finite.
  if (n == 0 || !std::isfinite(t)) {
    return Vec4(0, 0, 0, 1);
  }
  // The curve is closed: a negative parameter is taken one or more rounds later.
  if (t < 0) {
    t = static_cast<float>(std::fmod(std::fmod(static_cast<double>(t), n) + n, n));
  }
  const auto i = static_cast<std::size_t>(Int(static_cast<float>(std::fmod(std::floor(t), n))));
  const std::size_t j = (i + 1) % n;
  const float s = std::fmod(t, 1.0f);
  const TVector h = HermiteMatrix.VectorMultiply(Vec3(s * s * s, s * s, s));

  // Tangents missing from a short tangent list count as zero.
  const TVector zero = Vec4(0, 0, 0, 0);
  const TVector& ti = i < NodeTangent.size() ? NodeTangent[i] : zero;
  const TVector& tj = j < NodeTangent.size() ? NodeTangent[j] : zero;
  const TVector& pi = *NodePosition[i];
  const TVector& pj = *NodePosition[j];

  TVector result = Vec4(h.DotP4(Vec4(pi.X, pj.X, ti.X, tj.X)), h.DotP4(Vec4(pi.Y, pj.Y, ti.Y, tj.Y)), 0, 1);
  if (withZ != 0) {
    result.Z = h.DotP4(Vec4(pi.Z, pj.Z, ti.Z, tj.Z));
    if (withW != 0) {
      result.W = h.DotP4(Vec4(pi.W, pj.W, ti.W, tj.W));
    }
  }
  return result;
}

} // namespace kelvra::mathext
