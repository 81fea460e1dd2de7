// TVector arithmetic, quaternion products and the float-to-integer conversion.
#include "mathext/vector.h"

#include <cmath>

namespace kelvra::mathext {

std::int32_t Int(float f) {
  // 2^31 is exact in float; the range test fails for not-a-number as well.
  if (f >= -2147483648.0f && f < 2147483648.0f) {
    return static_cast<std::int32_t>(f);
  }
  return INT32_MIN;
}

TVector& TVector::Add(const TVector& v) {
  X += v.X;
  Y += v.Y;
  Z += v.Z;
  return *this;
}

TVector& TVector::Substract(const TVector& v) {
  X -= v.X;
  Y -= v.Y;
  Z -= v.Z;
  return *this;
}

TVector& TVector::Multiply(float f) {
  X *= f;
  Y *= f;
  Z *= f;
  return *this;
}

TVector& TVector::Divide(float f) {
  X /= f;
  Y /= f;
  Z /= f;
  return *this;
}

float TVector::DotP(const TVector& v) const {
  return X * v.X + Y * v.Y + Z * v.Z;
}

float TVector::Length() const {
  return std::sqrt(DotP(*this));
}

TVector& TVector::Add4(const TVector& v) {
  X += v.X;
  Y += v.Y;
  Z += v.Z;
  W += v.W;
  return *this;
}

TVector& TVector::Substract4(const TVector& v) {
  X -= v.X;
  Y -= v.Y;
  Z -= v.Z;
  W -= v.W;
  return *this;
}

TVector& TVector::Multiply4(float f) {
  X *= f;
  Y *= f;
  Z *= f;
  W *= f;
  return *this;
}

TVector& TVector::Divide4(float f) {
  X /= f;
  Y /= f;
  Z /= f;
  W /= f;
  return *this;
}

float TVector::DotP4(const TVector& v) const {
  return X * v.X + Y * v.Y + Z * v.Z + W * v.W;
}

float TVector::Length4() const {
  return std::sqrt(DotP4(*this));
}

TVector& TVector::CrossProduct(const TVector& v) {
  const TVector a = *this;
  const TVector b = v;
  X = a.Y * b.Z - a.Z * b.Y;
  Y = a.Z * b.X - a.X * b.Z;
  Z = a.X * b.Y - a.Y * b.X;
  return *this;
}

TVector& TVector::Invert() {
  X = 1.0f / X;
  Y = 1.0f / Y;
  Z = 1.0f / Z;
  return *this;
}

TVector& TVector::Normalize() {
  return Divide(Length());
}

TVector& TVector::Absolute() {
  X = std::fabs(X);
  Y = std::fabs(Y);
  Z = std::fabs(Z);
  return *this;
}

std::int32_t TVector::ToRGB() const {
  // Unsigned arithmetic wraps modulo 2^32 without overflow.
  const std::uint32_t sum = static_cast<std::uint32_t>(Int(X)) * 65536u +
                            static_cast<std::uint32_t>(Int(Y)) * 256u + static_cast<std::uint32_t>(Int(Z));
  return static_cast<std::int32_t>(sum);
}

std::int32_t TVector::ToRGBA() const {
  const std::uint32_t sum = static_cast<std::uint32_t>(Int(X)) * 16777216u +
                            static_cast<std::uint32_t>(Int(Y)) * 65536u +
                            static_cast<std::uint32_t>(Int(Z)) * 256u + static_cast<std::uint32_t>(Int(W));
  return static_cast<std::int32_t>(sum);
}

TVector& TVector::QuaternionMultiply(const TVector& q) {
  const TVector a = *this;
  const TVector b = q;
  X = a.X * b.X - a.Y * b.Y - a.Z * b.Z - a.W * b.W;
  Y = a.X * b.Y + b.X * a.Y + a.Z * b.W - a.W * b.Z;
  Z = a.X * b.Z + b.X * a.Z + a.W * b.Y - a.Y * b.W;
  W = a.X * b.W + b.X * a.W + a.Y * b.Z - a.Z * b.Y;
  return *this;
}

TVector& TVector::QuaternionSquare() {
  const TVector a = *this;
  X = a.X * a.X - a.Y * a.Y - a.Z * a.Z - a.W * a.W;
  Y = 2 * a.X * a.Y;
  Z = 2 * a.X * a.Z;
  W = 2 * a.X * a.W;
  return *this;
}

TVector Vec2(float x, float y) {
  return TVector::Vector(x, y, 0, 1);
}

TVector Vec3(float x, float y, float z) {
  return TVector::Vector(x, y, z, 1);
}

TVector Vec4(float x, float y, float z, float w) {
  return TVector::Vector(x, y, z, w);
}

} // namespace kelvra::mathext
