/*
 * Checks that ResetRandom replays the same thousand NextRandom draws and that each lies in [0, 1).
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvra::platform {

TEST(Random, SameSequenceAfterResetAndValuesInUnitInterval) {
  ResetRandom();
  std::vector<double> first;
  for (int i = 0; i < 1000; ++i) {
    first.push_back(NextRandom());
    ASSERT_GE(first.back(), 0.0);
    ASSERT_LT(first.back(), 1.0);
  }
  ResetRandom();
  for (double value : first) {
    EXPECT_EQ(value, NextRandom());
  }
}

} // namespace kelvra::platform
