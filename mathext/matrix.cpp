// TMatrix products and the translation, scale and rotation builders.
#include "mathext/matrix.h"

#include <cmath>
#include <numbers>

namespace kelvra::mathext {

namespace {

// Sine and cosine of an angle in degrees, taken in double precision.
struct TSinCos {
  float Sin;
  float Cos;
};

TSinCos SinCos(float degrees) {
  const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  return {static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians))};
}

// The identity with the 2 x 2 block of rows and columns i, j set to (c, s; -s, c).
TMatrix PlaneRotation(int i, int j, float angle) {
  const TSinCos sc = SinCos(angle);
  TMatrix m = TMatrix::Identity();
  m.A[i][i] = sc.Cos;
  m.A[i][j] = sc.Sin;
  m.A[j][i] = -sc.Sin;
  m.A[j][j] = sc.Cos;
  return m;
}

// The identity with v's X, Y, Z in column 3, or in row 3.
TMatrix TranslationIn(const TVector& v, bool inRow) {
  TMatrix m = TMatrix::Identity();
  const float t[3] = {v.X, v.Y, v.Z};
  for (int i = 0; i < 3; ++i) {
    (inRow ? m.A[3][i] : m.A[i][3]) = t[i];
  }
  return m;
}

} // namespace

TMatrix& TMatrix::MatrixMultiply(const TMatrix& m) {
  float product[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) {
        sum += A[i][k] * m.A[k][j];
      }
      product[i][j] = sum;
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      A[i][j] = product[i][j];
    }
  }
  return *this;
}

TVector TMatrix::VectorMultiply(const TVector& v) const {
  float row[4];
  for (int i = 0; i < 4; ++i) {
    row[i] = A[i][0] * v.X + A[i][1] * v.Y + A[i][2] * v.Z + A[i][3] * v.W;
  }
  return Vec4(row[0], row[1], row[2], row[3]);
}

TMatrix TMatrix::Identity() {
  TMatrix m;
  for (int i = 0; i < 4; ++i) {
    m.A[i][i] = 1;
  }
  return m;
}

TMatrix TMatrix::Translation(const TVector& v) {
  return TranslationIn(v, false);
}

TMatrix TMatrix::TranslationOGL(const TVector& v) {
  return TranslationIn(v, true);
}

TMatrix TMatrix::Scale(const TVector& v) {
  TMatrix m;
  m.A[0][0] = v.X;
  m.A[1][1] = v.Y;
  m.A[2][2] = v.Z;
  m.A[3][3] = 1;
  return m;
}

TMatrix TMatrix::RotationX(float angle) {
  return PlaneRotation(1, 2, angle);
}

TMatrix TMatrix::RotationY(float angle) {
  return PlaneRotation(0, 2, angle);
}

TMatrix TMatrix::RotationZ(float angle) {
  return PlaneRotation(0, 1, angle);
}

TMatrix TMatrix::RotationXYZ(const TVector& v) {
  const TMatrix x = RotationX(v.X);
  TMatrix y = RotationY(v.Y);
  TMatrix z = RotationZ(v.Z);
  return z.MatrixMultiply(y.MatrixMultiply(x));
}

TMatrix TMatrix::RotationZYX(const TVector& v) {
  TMatrix x = RotationX(v.X);
  TMatrix y = RotationY(v.Y);
  const TMatrix z = RotationZ(v.Z);
  return x.MatrixMultiply(y.MatrixMultiply(z));
}

TMatrix MatrixFromIntArray(const std::int32_t (&a)[16]) {
  TMatrix m;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      m.A[i][j] = static_cast<float>(a[4 * i + j]);
    }
  }
  return m;
}

} // namespace kelvra::mathext
