// GoogleTest comparisons of vectors and matrices, shared by the tests of mathext and renderer.
#pragma once

#include "mathext/matrix.h"
#include "mathext/vector.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvra::mathext::testing {

// A new vector held by reference.
inline PVector Shared(const TVector& v) {
  return std::make_shared<TVector>(v);
}

// Exact comparison without a tolerance (infinities included), else within it.
inline void ExpectNear(float actual, float expected, float tolerance) {
  if (tolerance == 0) {
    EXPECT_EQ(actual, expected);
  } else {
    EXPECT_NEAR(actual, expected, tolerance);
  }
}

inline void ExpectVector(const TVector& v, float x, float y, float z, float w, float tolerance = 0) {
  ExpectNear(v.X, x, tolerance);
  ExpectNear(v.Y, y, tolerance);
  ExpectNear(v.Z, z, tolerance);
  ExpectNear(v.W, w, tolerance);
}

inline void ExpectVector(const TVector& v, const TVector& expected, float tolerance = 0) {
  ExpectVector(v, expected.X, expected.Y, expected.Z, expected.W, tolerance);
}

inline void ExpectMatrix(const TMatrix& m, const TMatrix& expected, float tolerance = 0) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      SCOPED_TRACE(::testing::Message() << "A[" << i << "][" << j << "]");
      ExpectNear(m.A[i][j], expected.A[i][j], tolerance);
    }
  }
}

} // namespace kelvra::mathext::testing
