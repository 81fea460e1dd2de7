// Tests of THermiteSpline and the module start-up that builds its basis.
#include "mathext/spline.h"

#include "mathext/mathext.h"
#include "mathext/test_helpers.h"
#include "platform/typeregistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvra::mathext {
namespace {

using testing::ExpectVector;

class Spline : public ::testing::Test {
protected:
  // InitMathExt builds HermiteMatrix; with the zero basis every weight would be 0, and X and Y
  // would always come out 0.
  void SetUp() override { InitMathExt(); }

  PVector Add(const TVector& v) {
    const PVector node = std::make_shared<TVector>(v);
    Curve.AddNode(node);
    return node;
  }

  THermiteSpline Curve;
};

// This is a plain TEST, so it starts the module itself; the expected list fixes the registration
// order.
TEST(MathExt, StartsOnceAndBuildsTheHermiteBasis) {
  InitMathExt();
  const std::vector<std::string> expected = {"TVector", "TMatrix", "TEntity", "THermiteSpline"};
  EXPECT_EQ(platform::RegisteredTypes(), expected);
  const float basis[4][4] = {{2, -3, 0, 1}, {-2, 3, 0, 0}, {1, -2, 1, 0}, {1, -1, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(HermiteMatrix.A[i][j], basis[i][j]);
    }
  }
  // Changing the basis shows that the second call skips the build; the last line restores it for
  // later tests in the process.
  HermiteMatrix.A[0][0] = 99;
  InitMathExt();
  EXPECT_EQ(platform::RegisteredTypes(), expected);
  EXPECT_EQ(HermiteMatrix.A[0][0], 99); // not built a second time
  HermiteMatrix.A[0][0] = 2;
}

TEST_F(Spline, OneNodeIsEverywhere) {
  // With one node, both ends of the segment are that node and its tangents are zero; the first two
  // weights sum to 1, so every t gives (3, 4).
  Add(Vec4(3, 4, 5, 6));
  for (const float t : {0.0f, 0.3f, 1.0f, 7.75f}) {
    ExpectVector(Curve.Interpolate(t, 0, 0), 3, 4, 0, 1, 1e-6f);
  }
}

TEST_F(Spline, TwoNodesHaveZeroTangentsAndMeetHalfWay) {
  Add(Vec3(0, 0, 0));
  Add(Vec3(2, 4, 6));
  ExpectVector(Curve.NodeTangent[0], 0, 0, 0, 0);
  ExpectVector(Curve.NodeTangent[1], 0, 0, 0, 0);
  // At s = 0.5 the first two weights are 0.5 each and the tangents are zero, so both the forward
  // and the closing segment give the midpoint.
  ExpectVector(Curve.Interpolate(0.5f, 1, 0), 1, 2, 3, 1);
  ExpectVector(Curve.Interpolate(1.5f, 1, 0), 1, 2, 3, 1);
}

TEST_F(Spline, SquareOfFourNodes) {
  const TVector nodes[4] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)};
  for (const TVector& n : nodes) {
    Add(n);
  }
  // Each tangent is half of next minus previous around the loop; for node 0, ((1, 0) - (0, 1)) / 2
  // gives (0.5, -0.5).
  const TVector tangents[4] = {Vec4(0.5f, -0.5f, 0, 0), Vec4(0.5f, 0.5f, 0, 0), Vec4(-0.5f, 0.5f, 0, 0),
                               Vec4(-0.5f, -0.5f, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    ExpectVector(Curve.NodeTangent[i], tangents[i]);
    ExpectVector(Curve.Interpolate(static_cast<float>(i), 0, 0), nodes[i].X, nodes[i].Y, 0, 1);
  }
  // At s = 0.5 the weights are (0.5, 0.5, 0.125, -0.125), so Y = 0.125 · -0.5 + -0.125 · 0.5 =
  // -0.125.
  ExpectVector(Curve.Interpolate(0.5f, 0, 0), 0.5f, -0.125f, 0, 1);
  ExpectVector(Curve.Interpolate(4.25f, 0, 0), Curve.Interpolate(0.25f, 0, 0));
}

TEST_F(Spline, FlagsChooseTheComputedComponents) {
  Add(Vec4(0, 0, 10, 20));
  Add(Vec4(1, 1, 30, 40));
  ExpectVector(Curve.Interpolate(1, 0, 0), 1, 1, 0, 1);
  // withW alone changes nothing; W is computed only together with withZ.
  ExpectVector(Curve.Interpolate(1, 0, 1), 1, 1, 0, 1);
  ExpectVector(Curve.Interpolate(1, 1, 0), 1, 1, 30, 1);
  ExpectVector(Curve.Interpolate(1, 1, 1), 1, 1, 30, 40);
}

TEST_F(Spline, NodesChangedInPlaceMoveTheCurveTangentsFollowOnUpdate) {
  Add(Vec3(0, 0, 0));
  const PVector moved = Add(Vec3(1, 0, 0));
  Add(Vec3(1, 1, 0));
  moved->Y = 5;
  // The node is shared, so the curve passes (1, 5) at once, while the tangents keep their old
  // values until UpdateChanges.
  ExpectVector(Curve.Interpolate(1, 0, 0), 1, 5, 0, 1);
  ExpectVector(Curve.NodeTangent[0], 0, -0.5f, 0, 0); // (P1 - P2) / 2 from the old values
  Curve.UpdateChanges();
  ExpectVector(Curve.NodeTangent[0], 0, 2, 0, 0);
}

TEST_F(Spline, OutsideTheDomainGivesNoCrash) {
  ExpectVector(Curve.Interpolate(1, 1, 1), 0, 0, 0, 1); // no nodes
  Add(Vec3(0, 0, 0));
  Add(Vec3(2, 0, 0));
  // With two nodes, -0.5 wraps to 1.5; once the tangents are cleared they count as zero, giving
  // the midpoint (1, 0).
  ExpectVector(Curve.Interpolate(-0.5f, 0, 0), Curve.Interpolate(1.5f, 0, 0));
  ExpectVector(Curve.Interpolate(std::numeric_limits<float>::quiet_NaN(), 0, 0), 0, 0, 0, 1);
  Curve.NodeTangent.clear();
  ExpectVector(Curve.Interpolate(0.5f, 0, 0), 1, 0, 0, 1);
}

} // namespace
} // namespace kelvra::mathext
