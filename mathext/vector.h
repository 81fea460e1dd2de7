// TVector: four floats used as point, direction, colour or quaternion, and the Vec2/3/4 builders.
#pragma once

#include <cstdint>
#include <memory>

namespace kelvra::mathext {

// The system's float-to-integer conversion: truncation toward zero; not-a-number, infinities and
// values outside the 32-bit range give -2147483648.
std::int32_t Int(float f);

// Arithmetic changes the vector it is called on and returns it, so calls chain from left to right.
// Methods without the suffix 4 work on X, Y, Z and leave W alone; the 4-methods and the quaternion
// methods work on all four. Every method reads all old values before it writes, so a vector may be
// its own argument. Quaternions keep the real part in X and i, j, k in Y, Z, W.
struct TVector {
  float X = 0;
  float Y = 0;
  float Z = 0;
  float W = 0;

  TVector& Add(const TVector& v);
  TVector& Substract(const TVector& v);
  TVector& Multiply(float f);
  TVector& Divide(float f);
  float DotP(const TVector& v) const;
  float Length() const;
  TVector& Add4(const TVector& v);
  TVector& Substract4(const TVector& v);
  TVector& Multiply4(float f);
  TVector& Divide4(float f);
  float DotP4(const TVector& v) const;
  float Length4() const;
  // this x v over X, Y, Z.
  TVector& CrossProduct(const TVector& v);
  TVector& Invert();
  // Divides X, Y, Z by the 3-component length (computed once); all zero gives not-a-number.
  TVector& Normalize();
  TVector& Absolute();
  // Int(X)*65536 + Int(Y)*256 + Int(Z) in wrapping 32-bit arithmetic, no clamping, no alpha.
  std::int32_t ToRGB() const;
  // Int(X)*16777216 + Int(Y)*65536 + Int(Z)*256 + Int(W), wrapping.
  std::int32_t ToRGBA() const;
  TVector Copy() const { return *this; }
  // Hamilton product with this vector as the left factor.
  TVector& QuaternionMultiply(const TVector& q);
  TVector& QuaternionSquare();

  static TVector Vector(float x, float y, float z, float w) { return TVector{x, y, z, w}; }
};

// A vector held by reference: fields that keep "the very vector" they are given hold one of these,
// so a later in-place change is seen wherever it is held.
using PVector = std::shared_ptr<TVector>;

// (x, y, 0, 1).
TVector Vec2(float x, float y);
// (x, y, z, 1): W is 1, not 0.
TVector Vec3(float x, float y, float z);
TVector Vec4(float x, float y, float z, float w);

} // namespace kelvra::mathext
