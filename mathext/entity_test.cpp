// Tests of TEntity and the transforms between entities.
#include "mathext/entity.h"

#include "mathext/test_helpers.h"

#include <gtest/gtest.h>

#include <random>

namespace kelvra::mathext {
namespace {

using testing::ExpectMatrix;
using testing::ExpectVector;
using testing::Shared;

// A new entity has no derived matrices yet; one Transform at the origin, with no rotation and unit
// scaling, gives the identity.
TEST(Entity, NewEntityIsAtTheOriginWithoutTransformsYet) {
  TEntity e;
  ExpectVector(*e.Position, 0, 0, 0, 1);
  ExpectVector(*e.Scaling, 1, 1, 1, 1);
  ExpectMatrix(e.Rotation, TMatrix::Identity());
  ExpectMatrix(e.InvRotation, TMatrix::Identity());
  EXPECT_FALSE(e.Parent);
  EXPECT_FALSE(e.FinalTransform.has_value());
  EXPECT_FALSE(e.InvFinalTransform.has_value());
  e.Transform();
  ASSERT_TRUE(e.FinalTransform.has_value());
  ExpectMatrix(*e.FinalTransform, TMatrix::Identity());
}

TEST(Entity, LocatedEntityMapsBetweenWorldAndOwnSpace) {
  TEntity e;
  e.Locate(Shared(Vec3(0, 0, -8)), 0);
  e.Transform();
  e.InvTransform();
  // Transform shifts by -Position, so (0, 0, -8) lands on the origin; InvTransform shifts by
  // +Position and takes the origin back to (0, 0, -8).
  ExpectVector(e.FinalTransform->VectorMultiply(Vec3(0, 0, -8)), 0, 0, 0, 1);
  ExpectVector(e.InvFinalTransform->VectorMultiply(Vec3(0, 0, 0)), 0, 0, -8, 1);
}

TEST(Entity, RotatedEntityTransformsPointsBothWays) {
  TEntity e;
  e.Rotate(Vec3(0, 0, 90), 0);
  // RotationZ(90) sends (1, 0, 0) to (0, -1, 0) on the way in; InvRotation, which is
  // RotationZ(-90), brings it back.
  ExpectVector(TransformPoint(Vec3(1, 0, 0), nullptr, &e), 0, -1, 0, 1, 1e-6f);
  ExpectVector(TransformPoint(Vec3(0, -1, 0), &e, nullptr), 1, 0, 0, 1, 1e-6f);

  // The translation is outermost both ways, so the two matrices are no longer inverses.
  e.Locate(Shared(Vec3(1, 0, 0)), 0);
  e.Transform();
  e.InvTransform();
  ExpectVector(e.InvFinalTransform->VectorMultiply(Vec3(0, 0, 0)), 1, 0, 0, 1, 1e-6f);
  // (1, 0, 0) is first turned to (0, -1, 0) and only then shifted by -Position, giving (-1, -1, 0)
  // rather than the origin.
  ExpectVector(e.FinalTransform->VectorMultiply(Vec3(1, 0, 0)), -1, -1, 0, 1, 1e-6f);
}

TEST(Entity, ScalingDividesOnTheWayInAndIsNotChanged) {
  TEntity e;
  const PVector scaling = Shared(Vec3(2, 2, 2));
  e.Scale(scaling);
  e.Transform();
  const TMatrix first = *e.FinalTransform;
  e.Transform();
  // Transform inverts a copy of Scaling, so a second Transform builds the same matrix and the
  // caller's vector keeps (2, 2, 2).
  ExpectMatrix(*e.FinalTransform, first);
  e.InvTransform();
  ExpectVector(e.FinalTransform->VectorMultiply(Vec3(2, 4, 6)), 1, 2, 3, 1);
  ExpectVector(e.InvFinalTransform->VectorMultiply(Vec3(1, 2, 3)), 2, 4, 6, 1);
  ExpectVector(*scaling, 2, 2, 2, 1);
}

TEST(Entity, TurnComposesAndKeepsTheInverse) {
  const TVector v = Vec3(30, 40, 0);
  TEntity turned, rotated;
  turned.Turn(v);
  rotated.Rotate(v, 0);
  // From the identity, one Turn equals Rotate with the same angles. The second Turn
  // left-multiplies, and each RotationZYX(v) cancels against a RotationXYZ(-v), so Rotation *
  // InvRotation stays the identity.
  ExpectMatrix(turned.Rotation, rotated.Rotation, 1e-6f);
  ExpectMatrix(turned.InvRotation, rotated.InvRotation, 1e-6f);

  turned.Turn(v);
  TMatrix twice = TMatrix::RotationZYX(v);
  twice.MatrixMultiply(TMatrix::RotationZYX(v));
  ExpectMatrix(turned.Rotation, twice, 1e-6f);
  TMatrix product = turned.Rotation.Copy();
  product.MatrixMultiply(turned.InvRotation);
  ExpectMatrix(product, TMatrix::Identity(), 1e-5f);
  ExpectVector(v, 30, 40, 0, 1);
}

TEST(Entity, GetRotationReadsBackTheAnglesOfRotate) {
  // The fixed seed makes the angles repeatable. Y stays within ±89 because asin yields only angles
  // within ±90 degrees.
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> xz(-179, 179), y(-89, 89);
  for (int n = 0; n < 200; ++n) {
    const TVector v = Vec3(xz(gen), y(gen), xz(gen));
    TEntity e;
    e.Rotate(v, 0);
    ExpectVector(e.GetRotation(), v, 2e-3f);
  }
  TEntity e;
  e.Rotate(Vec3(30, 40, 0), 0);
  ExpectVector(e.GetRotation(), 30, 40, 0, 1, 1e-4f);
}

TEST(Entity, LocateAndScaleKeepTheVeryVector) {
  TEntity e;
  const PVector position = Shared(Vec3(1, 2, 3));
  e.Locate(position, 1); // no parent: the same as a local locate
  // The pointers are compared: Locate keeps the caller's vector, so setting its Z moves the
  // entity, and Move writes into that same vector.
  EXPECT_EQ(e.Position, position);
  position->Z = -8;
  e.Transform();
  ExpectVector(e.FinalTransform->VectorMultiply(Vec3(1, 2, -8)), 0, 0, 0, 1);
  e.Move(Vec3(1, 1, 1));
  ExpectVector(*position, 2, 3, -7, 1);
}

// A child placed at (0, 5, 0) in a parent at (10, 0, 0).
std::shared_ptr<TEntity> ChildOfAParent() {
  // The child holds its parent through Parent, so the parent stays alive although only the child
  // is returned.
  auto parent = std::make_shared<TEntity>();
  parent->Locate(Shared(Vec3(10, 0, 0)), 0);
  auto child = std::make_shared<TEntity>();
  child->Locate(Shared(Vec3(0, 5, 0)), 0);
  child->SetParent(parent);
  return child;
}

TEST(Entity, ParentsCompose) {
  const auto held = ChildOfAParent();
  TEntity& child = *held;

  // World to child: the parent's transform acts first, and back again.
  ExpectVector(TransformPoint(Vec3(10, 5, 0), nullptr, &child), 0, 0, 0, 1);
  // Going out, the child's shift of (0, 5, 0) acts first, then the parent's (10, 0, 0).
  ExpectVector(TransformPoint(Vec3(0, 0, 0), &child, nullptr), 10, 5, 0, 1);

  // A global locate converts from the world into the parent's space.
  child.Locate(Shared(Vec3(12, 0, 0)), 1);
  // A global locate applies the parent's Transform, a shift of -10 in X, so (12, 0, 0) becomes (2,
  // 0, 0).
  ExpectVector(*child.Position, 2, 0, 0, 1);

  child.Rotate(Vec3(0, 0, 90), 0);
  ExpectMatrix(child.Rotation, TMatrix::RotationZ(90));
}

TEST(EntityDeathTest, GlobalRotateWithAParentEndsTheProgram) {
  // ExitedWithCode(255) is used because an exit status keeps only its low eight bits, so -1 is
  // seen as 255.
  const auto child = ChildOfAParent();
  // The text goes to standard error as it stands, without a line end; exit code -1.
  EXPECT_EXIT(child->Rotate(Vec3(0, 0, 90), 1), ::testing::ExitedWithCode(255), "^Currently not supported!$");
}

TEST(Entity, VectorsAndNormalsIgnoreThePosition) {
  TEntity e;
  e.Locate(Shared(Vec3(5, 5, 5)), 0);
  // TransformVector drops the -Position column, so (1, 0, 0) is unchanged; (0, 3, 4) has length 5
  // and normalises to (0, 0.6, 0.8).
  ExpectVector(TransformVector(Vec3(1, 0, 0), nullptr, &e), 1, 0, 0, 1);
  ExpectVector(TransformNormal(Vec3(0, 3, 4), nullptr, &e), 0, 0.6f, 0.8f, 1, 1e-7f);
  ExpectVector(TransformPoint(Vec3(1, 2, 3), nullptr, nullptr), 1, 2, 3, 1);
  // Normalising covers X, Y and Z only, so W keeps its 7.
  ExpectVector(TransformNormal(Vec4(0, 0, 2, 7), nullptr, nullptr), 0, 0, 1, 7);
}

} // namespace
} // namespace kelvra::mathext
