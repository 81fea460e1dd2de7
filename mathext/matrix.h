// TMatrix: 4 x 4 floats applied to column vectors, with the translation and rotation builders.
#pragma once

#include "mathext/vector.h"

#include <cstdint>

namespace kelvra::mathext {

// A[i][j] is row i, column j; a new matrix is the zero matrix. Translation sits in column 3.
// In a product M1 * M2 applied to a vector, M2 acts first. Rotation angles are in degrees.
struct TMatrix {
  float A[4][4] = {};

  TMatrix Copy() const { return *this; }
  // this = this * m; all old elements are read first, so m may be this matrix.
  TMatrix& MatrixMultiply(const TMatrix& m);
  // this * v over all four rows; v is not changed.
  TVector VectorMultiply(const TVector& v) const;

  static TMatrix Identity();
  static TMatrix Translation(const TVector& v);
  // The translation in row 3 (the transpose of Translation's layout).
  static TMatrix TranslationOGL(const TVector& v);
  static TMatrix Scale(const TVector& v);
  static TMatrix RotationX(float angle);
  static TMatrix RotationY(float angle);
  static TMatrix RotationZ(float angle);
  // RotationZ(v.Z) * (RotationY(v.Y) * RotationX(v.X)): turns about X first, then Y, then Z.
  static TMatrix RotationXYZ(const TVector& v);
  // RotationX(v.X) * (RotationY(v.Y) * RotationZ(v.Z)): turns about Z first, then Y, then X.
  static TMatrix RotationZYX(const TVector& v);
};

// A[i][j] = a[4 * i + j]: the integers row by row.
TMatrix MatrixFromIntArray(const std::int32_t (&a)[16]);

} // namespace kelvra::mathext
