// The process-wide generator behind NextRandom.
#include "random.h"

#include <random>

namespace kelvra::platform {
namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 generator; // default seed: the same sequence on every run
  return generator;
}

} // namespace

double NextRandom() {
  // 53 random bits scaled into [0, 1).
  return static_cast<double>(Generator()() >> 11) * 0x1.0p-53;
}

void ResetRandom() {
  Generator().seed(std::mt19937_64::default_seed);
}

} // namespace kelvra::platform
