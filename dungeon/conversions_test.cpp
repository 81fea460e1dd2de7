// Tests of the value conversions between host and scripts.
#include "dungeon/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvra::dungeon {
namespace {

// The digits stop at the first character that is not a digit of the base: "3.9" gives 3, "1e+20"
// gives 1, and "%2" gives 0 because 2 is no binary digit. A sign or text with no digits gives 0.
TEST(ParseInteger, ReadsDecimalBinaryAndHexPrefixes) {
  const struct {
    const char* Text;
    std::int32_t Value;
  } cases[] = {
      {"3.9", 3},
      {"-3.9", -3},
      {"12abc", 12},
      {"$1F", 31},
      {"$1f", 31},
      {"$10", 16},
      {"%101", 5},
      {"-%11", -3},
      {"1e+20", 1},
      {"", 0},
      {"  +42", 42},
      {"abc", 0},
      {"-", 0},
      {"%2", 0},
      {"\t7", 7},
      {"4294967297", 1}, // wraps in 32 bits
      {"2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  // "4294967297" is 2^32 + 1, so the wrapping unsigned sum keeps 1. "2147483648" is 2^31, which
  // reads back as the signed minimum.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseInteger(c.Text), c.Value) << c.Text;
  }
}

// Only the measured prefix reaches strtof. "3e" drops the bare "e" and gives 3. "0x10", "inf" and
// "nan" start with no decimal digits that count, so they give 0 although strtof alone would read
// them.
TEST(ParseFloat, ReadsTheDecimalNumberAtTheStart) {
  // The last text lies just above halfway between 1 and the next float: rounded once, it goes up.
  const struct {
    const char* Text;
    float Value;
  } cases[] = {
      {"12abc", 12.0f}, {"0.5", 0.5f}, {" -2.25x", -2.25f},
      {"1e+20", 1e20f}, {"3e", 3.0f},  {".5", 0.5f},
      {"5.", 5.0f},     {"abc", 0.0f}, {"", 0.0f},
      {"0x10", 0.0f},   {"inf", 0.0f}, {"nan", 0.0f},
      {"-", 0.0f},      {"0.1", 0.1f}, {"1.0000000596046447753906251", 1.00000012f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseFloat(c.Text), c.Value) << c.Text;
  }
}

// Ties go to even: 2.5 gives 2, -0.5 gives 0 and -1.5 gives -2. 4294967297 keeps its low 32 bits
// as 1.
TEST(NearestInteger, RoundsHalvesToEvenAndKeepsLow32Bits) {
  const struct {
    double Value;
    std::int32_t Result;
  } cases[] = {
      {3.5, 4},          {2.5, 2},          {-0.5, 0},
      {-1.5, -2},        {0.49, 0},         {-2.6, -3},
      {4294967296.0, 0}, {4294967297.0, 1}, {2147483648.0, std::numeric_limits<std::int32_t>::min()},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NearestInteger(c.Value), c.Result) << c.Value;
  }
}

// Unlike NearestInteger, out-of-range values saturate: 1e12 gives the maximum rather than its low
// bits.
TEST(TruncInteger, TruncatesTowardZeroAndSaturates) {
  EXPECT_EQ(TruncInteger(3.5), 3);
  EXPECT_EQ(TruncInteger(-0.5), 0);
  EXPECT_EQ(TruncInteger(-2.9), -2);
  EXPECT_EQ(TruncInteger(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(TruncInteger(-1e12), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(TruncInteger(std::nan("")), 0);
}

// 247 is the one code excluded inside 224 to 254. 223 and 170 fall below that range and are not
// 181, so they count as not lower case.
TEST(IsLowerCaseGlyph, FollowsTheLatin1CaseMapping) {
  for (const int code : {int{'a'}, int{'z'}, 181, 224, 246, 248, 254, 255}) {
    EXPECT_TRUE(IsLowerCaseGlyph(std::string(1, static_cast<char>(code)))) << code;
  }
  for (const int code : {int{'A'}, int{'Z'}, int{'@'}, int{'0'}, 247, 223, 170, 0}) {
    EXPECT_FALSE(IsLowerCaseGlyph(std::string(1, static_cast<char>(code)))) << code;
  }
  // An empty glyph has no byte to test and gives false.
  EXPECT_FALSE(IsLowerCaseGlyph(""));
}

TEST(Latin1ToUtf8, EncodesHighBytesAsTwo) {
  // 0xE9 becomes 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
  EXPECT_EQ(Latin1ToUtf8("A\xE9"), "A\xC3\xA9");
  EXPECT_EQ(Latin1ToUtf8("\xFF"), "\xC3\xBF");
}

} // namespace
} // namespace kelvra::dungeon
