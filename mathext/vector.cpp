// The float-to-integer conversion and TVector's packing into 32-bit colour values.
#include "mathext/vector.h"

namespace kelvra::mathext {

std::int32_t Int(float f) {
  // 2^31 is exact in float; the range test fails for not-a-number as well.
  if (f >= -2147483648.0f && f < 2147483648.0f) {
    return static_cast<std::int32_t>(f);
  }
  return INT32_MIN;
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

} // namespace kelvra::mathext
