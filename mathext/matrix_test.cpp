// Tests of TMatrix: products, builders and the rotation conventions.
#include "mathext/matrix.h"

#include "mathext/test_helpers.h"

#include <gtest/gtest.h>

#include <random>

namespace kelvra::mathext {
namespace {

using testing::ExpectMatrix;
using testing::ExpectVector;

// A new matrix is all zeros, so it maps any vector, W included, to zero.
TEST(Matrix, NewMatrixIsZeroAndIdentityKeepsVectors) {
  ExpectVector(TMatrix{}.VectorMultiply(Vec4(1, 2, 3, 4)), 0, 0, 0, 0);
  ExpectVector(TMatrix::Identity().VectorMultiply(Vec4(1, 2, 3, 4)), 1, 2, 3, 4);
}

TEST(Matrix, BuildersApplyToColumnVectors) {
  // Translation reads only X, Y and Z, so a W of 0 in its argument plays no part; a direction with
  // W 0 is not moved, because column 3 multiplies W.
  const struct {
    const char* Name;
    TMatrix M;
    // TranslationOGL puts (5, 6, 7) in row 3, so W becomes 5 + 6 + 7 + 1 = 19; Scale ignores its
    // argument's W of 9.
    TVector In, Out;
  } cases[] = {
      {"Translation", TMatrix::Translation(Vec4(5, 6, 7, 0)), Vec4(1, 1, 1, 1), Vec4(6, 7, 8, 1)},
      {"Translation of a direction", TMatrix::Translation(Vec3(5, 6, 7)), Vec4(1, 1, 1, 0), Vec4(1, 1, 1, 0)},
      {"TranslationOGL", TMatrix::TranslationOGL(Vec3(5, 6, 7)), Vec4(1, 1, 1, 1), Vec4(1, 1, 1, 19)},
      {"Scale", TMatrix::Scale(Vec4(2, 3, 4, 9)), Vec4(1, 1, 1, 1), Vec4(2, 3, 4, 1)},
      {"RotationX", TMatrix::RotationX(90), Vec4(0, 1, 0, 1), Vec4(0, 0, -1, 1)},
      {"RotationY x", TMatrix::RotationY(90), Vec4(1, 0, 0, 1), Vec4(0, 0, -1, 1)},
      {"RotationY z", TMatrix::RotationY(90), Vec4(0, 0, 1, 1), Vec4(1, 0, 0, 1)},
      {"RotationZ", TMatrix::RotationZ(90), Vec4(1, 0, 0, 1), Vec4(0, -1, 0, 1)},
      // About X by 90 first (y to -z), then about Y by 90 (-z to -x).
      {"RotationXYZ order", TMatrix::RotationXYZ(Vec3(90, 90, 0)), Vec4(0, 1, 0, 1), Vec4(-1, 0, 0, 1)},
      // About Z by 90 first (x to -y), then about X by 90 (-y to z).
      {"RotationZYX order", TMatrix::RotationZYX(Vec3(90, 0, 90)), Vec4(1, 0, 0, 1), Vec4(0, 0, 1, 1)},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE labels any failure with its case's name.
    SCOPED_TRACE(c.Name);
    ExpectVector(c.M.VectorMultiply(c.In), c.Out, 1e-6f);
  }
}

TEST(Matrix, RotationZeroIsIdentityAndCosNinetyIsTiny) {
  ExpectMatrix(TMatrix::RotationZYX(Vec3(0, 0, 0)), TMatrix::Identity());
  // cos of 90 degrees in double is about 6e-17, not 0, and it survives the cast to float.
  const float c = TMatrix::RotationX(90).A[1][1];
  EXPECT_NE(c, 0);
  EXPECT_LT(std::abs(c), 1e-16f);
}

TEST(Matrix, RotationXYZOfNegatedAnglesInvertsRotationZYX) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> angle(-360, 360);
  for (int n = 0; n < 200; ++n) {
    // RotationXYZ(v) is Z·Y·X, and RotationZYX(-v) applies their inverses in reverse order, so the
    // product is the identity.
    const TVector v = Vec3(angle(gen), angle(gen), angle(gen));
    TMatrix product = TMatrix::RotationXYZ(v);
    product.MatrixMultiply(TMatrix::RotationZYX(Vec3(-v.X, -v.Y, -v.Z)));
    ExpectMatrix(product, TMatrix::Identity(), 1e-5f);
  }
}

TEST(Matrix, MultiplyInPlaceAndByItself) {
  const std::int32_t values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  TMatrix m = MatrixFromIntArray(values);
  // Squaring in place works because the product is buffered first; for example, A[0][0] = 1·1 +
  // 2·5 + 3·9 + 4·13 = 90.
  TMatrix& returned = m.MatrixMultiply(m);
  EXPECT_EQ(&returned, &m);
  // Row 0 of the square: (1 2 3 4) times the columns.
  EXPECT_EQ(m.A[0][0], 90);
  EXPECT_EQ(m.A[0][1], 100);
  EXPECT_EQ(m.A[0][3], 120);
  EXPECT_EQ(m.A[3][3], 600);

  // The argument acts first: Translation * Scale scales, then translates.
  TMatrix ts = TMatrix::Translation(Vec3(1, 0, 0));
  ts.MatrixMultiply(TMatrix::Scale(Vec3(2, 2, 2)));
  // (1, 1, 1) is scaled to (2, 2, 2), then shifted to (3, 2, 2).
  ExpectVector(ts.VectorMultiply(Vec3(1, 1, 1)), 3, 2, 2, 1);
}

TEST(Matrix, FromIntArrayIsRowByRowAndCopyIsIndependent) {
  const std::int32_t values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const TMatrix m = MatrixFromIntArray(values);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(m.A[0][k], k + 1);
    EXPECT_EQ(m.A[k][0], 4 * k + 1);
  }
  // Copy returns by value, so editing the copy leaves m's A[2][2] at 11.
  TMatrix copy = m.Copy();
  copy.A[2][2] = -1;
  EXPECT_EQ(m.A[2][2], 11);
  EXPECT_EQ(copy.A[2][2], -1);
}

} // namespace
} // namespace kelvra::mathext
