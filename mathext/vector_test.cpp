// Tests of TVector, the builders and the float-to-integer conversion.
#include "mathext/vector.h"

#include "mathext/test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace kelvra::mathext {
namespace {

// Quiet NaN and infinity feed the cases where Int, Normalize, Invert and ToRGB must follow IEEE
// rules.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using testing::ExpectVector;

// Vec2 and Vec3 set W to 1 and Vec4 keeps the W it is given, while a default TVector is all zero.
TEST(Vector, BuildersSetWAsDocumented) {
  ExpectVector(Vec2(1, 2), 1, 2, 0, 1);
  ExpectVector(Vec3(1, 2, 3), 1, 2, 3, 1);
  ExpectVector(Vec4(1, 2, 3, 0), 1, 2, 3, 0);
  ExpectVector(TVector{}, 0, 0, 0, 0);
}

// 2147483520 is the largest float below 2^31, so it converts. -2^31 passes the range test and
// converts to INT32_MIN by value. 2^31 fails the upper bound and -2147483904, the next float below
// -2^31, fails the lower one, so both get INT32_MIN, as NaN and the infinities do.
TEST(Vector, IntTruncatesAndMapsTheUnrepresentableToMin) {
  const struct {
    float In;
    std::int32_t Out;
  } cases[] = {{1.9f, 1},
               {-1.9f, -1},
               {0.0f, 0},
               {-0.5f, 0},
               {2147483520.0f, 2147483520},
               {-2147483648.0f, INT32_MIN},
               {2147483648.0f, INT32_MIN},
               {-2147483904.0f, INT32_MIN},
               {kNaN, INT32_MIN},
               {kInf, INT32_MIN},
               {-kInf, INT32_MIN}};
  for (const auto& c : cases) {
    EXPECT_EQ(Int(c.In), c.Out) << c.In;
  }
}

// W starts at 7 as a marker: the three-component methods leave it at 7, while the 4-methods change
// it (Add4 gives 7 + 40 = 47). The cross product is zero because (1, 2, 3) and (10, 20, 30) are
// parallel.
TEST(Vector, ArithmeticTouchesThreeOrFourComponents) {
  const TVector other = Vec4(10, 20, 30, 40);
  const struct {
    const char* Name;
    std::function<TVector&(TVector&)> Op;
    TVector Expected;
  } cases[] = {
      {"Add", [&](TVector& v) -> TVector& { return v.Add(other); }, Vec4(11, 22, 33, 7)},
      {"Substract", [&](TVector& v) -> TVector& { return v.Substract(other); }, Vec4(-9, -18, -27, 7)},
      {"Multiply", [](TVector& v) -> TVector& { return v.Multiply(2); }, Vec4(2, 4, 6, 7)},
      {"Divide", [](TVector& v) -> TVector& { return v.Divide(2); }, Vec4(0.5f, 1, 1.5f, 7)},
      {"Add4", [&](TVector& v) -> TVector& { return v.Add4(other); }, Vec4(11, 22, 33, 47)},
      {"Substract4", [&](TVector& v) -> TVector& { return v.Substract4(other); }, Vec4(-9, -18, -27, -33)},
      {"Multiply4", [](TVector& v) -> TVector& { return v.Multiply4(2); }, Vec4(2, 4, 6, 14)},
      {"Divide4", [](TVector& v) -> TVector& { return v.Divide4(2); }, Vec4(0.5f, 1, 1.5f, 3.5f)},
      {"CrossProduct", [&](TVector& v) -> TVector& { return v.CrossProduct(other); }, Vec4(0, 0, 0, 7)},
      {"Invert", [](TVector& v) -> TVector& { return v.Invert(); }, Vec4(1, 0.5f, 1.0f / 3, 7)},
      {"Absolute", [](TVector& v) -> TVector& { return v.Multiply(-1).Absolute(); }, Vec4(1, 2, 3, 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TVector v = Vec4(1, 2, 3, 7);
    TVector& returned = c.Op(v);
    // The returned reference must be v itself, or chained calls would work on a temporary.
    EXPECT_EQ(&returned, &v);
    ExpectVector(v, c.Expected.X, c.Expected.Y, c.Expected.Z, c.Expected.W);
  }
}

// DotP is 5 + 12 + 21 = 38, and DotP4 adds 4 * 8 = 32 for 70. Length ignores the 12 in W (sqrt(9 +
// 16) = 5), while Length4 gives sqrt(25 + 144) = 13.
TEST(Vector, DotProductsAndLengths) {
  const TVector a = Vec4(1, 2, 3, 4);
  const TVector b = Vec4(5, 6, 7, 8);
  EXPECT_FLOAT_EQ(a.DotP(b), 38);
  EXPECT_FLOAT_EQ(a.DotP4(b), 70);
  EXPECT_FLOAT_EQ(Vec4(3, 4, 0, 12).Length(), 5);
  EXPECT_FLOAT_EQ(Vec4(3, 4, 0, 12).Length4(), 13);
}

TEST(Vector, CopyIsIndependent) {
  const TVector a = Vec3(1, 2, 3);
  TVector b = a.Copy();
  b.Substract(Vec3(1, 1, 1));
  ExpectVector(a, 1, 2, 3, 1);
  ExpectVector(b, 0, 1, 2, 1);
}

// Each method copies its operands before writing, so a vector used as its own argument gives the
// true result. Add doubles X, Y and Z, the cross product of a vector with itself is zero, and the
// self-product equals the square: X = 1 - 4 - 9 - 16 = -28 and Y = 2 * 1 * 2 = 4.
TEST(Vector, ItsOwnArgument) {
  TVector v = Vec4(1, 2, 3, 4);
  v.Add(v);
  ExpectVector(v, 2, 4, 6, 4);

  TVector cross = Vec4(1, 2, 3, 4);
  cross.CrossProduct(cross);
  ExpectVector(cross, 0, 0, 0, 4);

  TVector q = Vec4(1, 2, 3, 4);
  q.QuaternionMultiply(q);
  ExpectVector(q, -28, 4, 6, 8);
}

// x times y gives +z and y times x gives -z, which pins the order of the factors, while W (9 or 0)
// passes through.
TEST(Vector, CrossProductIsThisTimesArgument) {
  TVector x = Vec4(1, 0, 0, 9);
  x.CrossProduct(Vec4(0, 1, 0, 0));
  ExpectVector(x, 0, 0, 1, 9);
  TVector y = Vec4(0, 1, 0, 0);
  y.CrossProduct(Vec4(1, 0, 0, 0));
  ExpectVector(y, 0, 0, -1, 0);
}

// (3, 4, 0) divided by its length 5 gives 0.6 and 0.8. A zero vector divides 0 by 0, which gives
// NaN in X, Y and Z but keeps W. Inverting 0 gives +infinity.
TEST(Vector, NormalizeAndInvertFollowIeee) {
  TVector n = Vec4(3, 4, 0, 5);
  n.Normalize();
  ExpectVector(n, 0.6f, 0.8f, 0, 5, 1e-7f);

  TVector zero = Vec4(0, 0, 0, 2);
  zero.Normalize();
  EXPECT_TRUE(std::isnan(zero.X) && std::isnan(zero.Y) && std::isnan(zero.Z));
  EXPECT_EQ(zero.W, 2);

  TVector inv = Vec4(2, 0, -4, 9);
  inv.Invert();
  ExpectVector(inv, 0.5f, kInf, -0.25f, 9);
}

// 256 in X becomes 256 * 65536 = 16777216 and spills past 24 bits unclamped. Z = -1 adds -1, so
// (0, 1, -1) gives 256 - 1 = 255. 32768 * 65536 = 2^31 wraps to INT32_MIN. NaN turns into
// INT32_MIN, and INT32_MIN * 65536 is 0 modulo 2^32.
TEST(Vector, ToRgbAddsTruncatedChannelsWithWrapping) {
  const struct {
    TVector In;
    std::int32_t Rgb;
  } cases[] = {{Vec3(255, 128, 0), 0xFF8000}, {Vec3(10.9f, 20.5f, 30.99f), (10 << 16) | (20 << 8) | 30},
               {Vec3(256, 0, 0), 16777216},   {Vec3(0, 1, -1), 255},
               {Vec3(0, 0, -1), -1},          {Vec3(32768, 0, 0), INT32_MIN},
               {Vec3(kNaN, 0, 0), 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.In.ToRGB(), c.Rgb) << c.In.X << " " << c.In.Y << " " << c.In.Z;
  }
  // One byte in each channel packs to 0x12345678. All channels at 255, or W = -1 alone, give
  // 0xFFFFFFFF, which is -1.
  EXPECT_EQ(Vec4(0x12, 0x34, 0x56, 0x78).ToRGBA(), 0x12345678);
  EXPECT_EQ(Vec4(255, 255, 255, 255).ToRGBA(), -1);
  EXPECT_EQ(Vec4(0, 0, 0, -1).ToRGBA(), -1);
}

// The real part is in X, so the Hamilton rules read ij = k, ji = -k, jk = i, kj = -i, ki = j, ik =
// -j and i^2 = -1, and 1 times k leaves k.
TEST(Vector, QuaternionUnitsMultiplyAsHamilton) {
  const TVector one = Vec4(1, 0, 0, 0), i = Vec4(0, 1, 0, 0), j = Vec4(0, 0, 1, 0), k = Vec4(0, 0, 0, 1);
  const struct {
    TVector A, B, Product;
  } cases[] = {{i, j, k},
               {j, i, Vec4(0, 0, 0, -1)},
               {j, k, i},
               {k, j, Vec4(0, -1, 0, 0)},
               {k, i, j},
               {i, k, Vec4(0, 0, -1, 0)},
               {i, i, Vec4(-1, 0, 0, 0)},
               {one, k, k}};
  for (const auto& c : cases) {
    TVector p = c.A;
    p.QuaternionMultiply(c.B);
    ExpectVector(p, c.Product.X, c.Product.Y, c.Product.Z, c.Product.W);
  }
  TVector square = i;
  square.QuaternionSquare();
  ExpectVector(square, -1, 0, 0, 0);
  TVector square2 = Vec4(1, 2, 3, 4);
  square2.QuaternionSquare();
  ExpectVector(square2, -28, 4, 6, 8);
}

TEST(Vector, QuaternionProductPropertiesOnRandomInputs) {
  // The fixed seed makes the 1000 random pairs the same on every run, with each component drawn
  // from [-2, 2).
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> dist(-2, 2);
  for (int n = 0; n < 1000; ++n) {
    const TVector a = Vec4(dist(gen), dist(gen), dist(gen), dist(gen));
    const TVector b = Vec4(dist(gen), dist(gen), dist(gen), dist(gen));
    // The norm is multiplicative.
    const float norm = a.Copy().QuaternionMultiply(b).Length4();
    // The tolerance grows with the norm: 1e-4 * (1 + norm) allows for float rounding when products
    // are large.
    EXPECT_NEAR(norm, a.Length4() * b.Length4(), 1e-4f * (1 + norm));
    // The square is the product with itself.
    const TVector square = a.Copy().QuaternionSquare();
    const TVector self = a.Copy().QuaternionMultiply(a);
    ExpectVector(square, self.X, self.Y, self.Z, self.W, 1e-5f);
  }
}

} // namespace
} // namespace kelvra::mathext
