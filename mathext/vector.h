// TVector: four floats used as point, direction, colour or quaternion, and the Vec2/3/4 builders.
#pragma once

#include <cmath>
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

// The builders: Vec2 gives (x, y, 0, 1), Vec3 (x, y, z, 1) (W is 1, not 0), Vec4 (x, y, z, w).
// The arithmetic is defined here so that hot loops inline it.
inline TVector& TVector::Add(const TVector& v) {
  X += v.X;
  Y += v.Y;
  Z += v.Z;
  return *this;
}

inline TVector& TVector::Substract(const TVector& v) {
  X -= v.X;
  Y -= v.Y;
  Z -= v.Z;
  return *this;
}

inline TVector& TVector::Multiply(float f) {
  X *= f;
  Y *= f;
  Z *= f;
  return *this;
}

inline TVector& TVector::Divide(float f) {
  X /= f;
  Y /= f;
  Z /= f;
  return *this;
}

inline float TVector::DotP(const TVector& v) const {
  return X * v.X + Y * v.Y + Z * v.Z;
}

inline float TVector::Length() const {
  return std::sqrt(DotP(*this));
}

inline TVector& TVector::Add4(const TVector& v) {
  X += v.X;
  Y += v.Y;
  Z += v.Z;
  W += v.W;
  return *this;
}

inline TVector& TVector::Substract4(const TVector& v) {
  X -= v.X;
  Y -= v.Y;
  Z -= v.Z;
  W -= v.W;
  return *this;
}

inline TVector& TVector::Multiply4(float f) {
  X *= f;
  Y *= f;
  Z *= f;
  W *= f;
  return *this;
}

inline TVector& TVector::Divide4(float f) {
  X /= f;
  Y /= f;
  Z /= f;
  W /= f;
  return *this;
}

inline float TVector::DotP4(const TVector& v) const {
  return X * v.X + Y * v.Y + Z * v.Z + W * v.W;
}

inline float TVector::Length4() const {
  return std::sqrt(DotP4(*this));
}

inline TVector& TVector::CrossProduct(const TVector& v) {
  const TVector a = *this;
  const TVector b = v;
  X = a.Y * b.Z - a.Z * b.Y;
  Y = a.Z * b.X - a.X * b.Z;
  Z = a.X * b.Y - a.Y * b.X;
  return *this;
}

inline TVector& TVector::Invert() {
  X = 1.0f / X;
  Y = 1.0f / Y;
  Z = 1.0f / Z;
  return *this;
}

inline TVector& TVector::Normalize() {
  return Divide(Length());
}

inline TVector& TVector::Absolute() {
  X = std::fabs(X);
  Y = std::fabs(Y);
  Z = std::fabs(Z);
  return *this;
}

inline TVector& TVector::QuaternionMultiply(const TVector& q) {
  const TVector a = *this;
  const TVector b = q;
  X = a.X * b.X - a.Y * b.Y - a.Z * b.Z - a.W * b.W;
  Y = a.X * b.Y + b.X * a.Y + a.Z * b.W - a.W * b.Z;
  Z = a.X * b.Z + b.X * a.Z + a.W * b.Y - a.Y * b.W;
  W = a.X * b.W + b.X * a.W + a.Y * b.Z - a.Z * b.Y;
  return *this;
}

inline TVector& TVector::QuaternionSquare() {
  const TVector a = *this;
  X = a.X * a.X - a.Y * a.Y - a.Z * a.Z - a.W * a.W;
  Y = 2 * a.X * a.Y;
  Z = 2 * a.X * a.Z;
  W = 2 * a.X * a.W;
  return *this;
}

inline TVector Vec2(float x, float y) {
  return TVector::Vector(x, y, 0, 1);
}

inline TVector Vec3(float x, float y, float z) {
  return TVector::Vector(x, y, z, 1);
}

inline TVector Vec4(float x, float y, float z, float w) {
  return TVector::Vector(x, y, z, w);
}

} // namespace kelvra::mathext
