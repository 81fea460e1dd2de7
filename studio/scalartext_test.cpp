// Tests of the settings dialogs' text rules: grammar, number reading, "%#.9g" texts, cuts, size texts.
#include "studio/scalartext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace kelvra::studio {
namespace {

// One vector text and the 1 or 0 that IsValidVectorText must give it with three components.
struct TGrammarCase {
  const char* Text;
  int Valid;
};

// Each field is judged with every "-" removed, so "<--5,5-,1-2>" passes as "5", "5" and "12", and
// "<-,.,-.>" passes as "", "." and ".". A blank, a "+", an exponent, a second "." or a fourth
// field after a trailing "," refuses the text.
TEST(VectorGrammar, JudgesThreeComponentTexts) {
  const TGrammarCase cases[] = {
      {"<1,2,3>", 1},   {"<,,>", 1},        {"<-,.,-.>", 1}, {"<--5,5-,1-2>", 1}, {"<007,1.,.5>", 1},
      {"", 0},          {"1,2,3", 0},       {"<1,2,3", 0},   {"< 1,2,3>", 0},     {"<+1,2,3>", 0},
      {"<1e5,2,3>", 0}, {"<1.2.3,0,0>", 0}, {"<1,2>", 0},    {"<1,2,3,>", 0},     {"<", 0},
      {">", 0},         {"<1,2,3>>", 0},    {"<1,2,a>", 0},  {"<1;2;3>", 0},      {"<1,2,3 >", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidVectorText(c.Text, 3), c.Valid) << '"' << c.Text << '"';
  }
}

TEST(VectorGrammar, CountsPartsAgainstTheComponentCount) {
  EXPECT_EQ(IsValidVectorText("<>", 1), 1); // an empty middle is one empty part
  // Count 0 refuses "<>", since its empty middle already makes one part.
  EXPECT_EQ(IsValidVectorText("<>", 0), 0);
  EXPECT_EQ(IsValidVectorText("<0.000,-0.250,0.569,2.674>", 4), 1);
  EXPECT_EQ(IsValidVectorText("<0.000,-0.250,0.569,2.674>", 3), 0);
}

TEST(VectorGrammar, FloatAndIntegerParts) {
  EXPECT_EQ(IsValidInteger(""), 1);
  EXPECT_EQ(IsValidInteger("0123456789"), 1);
  EXPECT_EQ(IsValidInteger("12a"), 0);
  EXPECT_EQ(IsValidInteger("-1"), 0);
  EXPECT_EQ(IsValidFloat("-1-.-5-"), 1);
  EXPECT_EQ(IsValidFloat(".."), 0);
  EXPECT_EQ(IsValidFloat("1,5"), 0);
}

// A "-" must be followed by a digit or ".", so "--5" and "-." give 0. Trailing text is ignored:
// "5-" gives 5 and "2.5.1" gives 2.5.
TEST(ScalarReading, TakesTheLeadingNumber) {
  const struct {
    const char* Text;
    float Value;
  } cases[] = {
      {"", 0},    {"-", 0},  {".", 0},  {"-.5", -0.5f},  {"--5", 0},        {"5-", 5},           {"1-2", 1},
      {"007", 7}, {"1.", 1}, {"-.", 0}, {"2.5.1", 2.5f}, {"0.569", 0.569f}, {"-12.25x", -12.25f}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReadScalar(c.Text), c.Value) << '"' << c.Text << '"';
  }
}

TEST(ScalarReading, BeyondFloatRangeReadsAsTheCConversionDoes) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::string e39 = "1" + std::string(39, '0'); // 1e39 written out: the grammar has no exponent
  // 1e39 lies above the largest float, about 3.4e38, so it reads as infinity with its sign.
  EXPECT_EQ(ReadScalar(e39), inf);
  EXPECT_EQ(ReadScalar("-" + e39), -inf);
  EXPECT_EQ(ReadScalar(std::string(40, '9')), inf);
  EXPECT_EQ(ReadScalar(e39 + ".5-1"), inf);
  // The largest float, written out exactly, reads back as itself and not as infinity.
  EXPECT_EQ(ReadScalar("340282346638528859811704183484516925440"), std::numeric_limits<float>::max());

  // Tiny values round to what strtof gives: denormals, the smallest denormal, zero with its sign.
  const std::string zeros(44, '0');
  const std::string tiny[] = {"0." + zeros + "1",
                              "-0." + zeros + "1",
                              "0." + zeros + "0000001",
                              "-0." + zeros + "0000001",
                              "0.0000000000000000000000000000000000000117549435",
                              "0.00000000000000000000000000000000000000001"};
  for (const std::string& text : tiny) {
    // The reference is strtof itself, so the denormal results need no hand-written values, and the
    // sign check catches a negative zero.
    const float expected = std::strtof(text.c_str(), nullptr);
    const float value = ReadScalar(text);
    EXPECT_EQ(value, expected) << text;
    EXPECT_EQ(std::signbit(value), std::signbit(expected)) << text;
  }
  // 44 zeros and then "1" is 1e-45, which is nearer the smallest denormal (about 1.4e-45) than 0,
  // so it rounds up to it.
  EXPECT_EQ(ReadScalar("0." + zeros + "1"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(ReadScalar("-0." + zeros + "0000001"), 0.0f);
}

TEST(ScalarFormat, MatchesThePrintfFormatOverManyValues) {
  std::mt19937 generator(1234);
  std::uniform_int_distribution<std::uint32_t> bits;
  char expected[64];
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t pattern = bits(generator);
    float value = 0;
    std::memcpy(&value, &pattern, sizeof value);
    // Infinities and NaNs are skipped, so only finite values are compared with printf.
    if (!std::isfinite(value)) {
      continue;
    }
    std::snprintf(expected, sizeof expected, "%#.9g", static_cast<double>(value));
    ASSERT_EQ(FormatScalar(value), expected) << value;
  }
  // These sit at the edges of the format. 100000000 fills all nine digits as "100000000.", while
  // 1e9 needs ten and switches to "1.00000000e+09". 0.0001 stays plain, but 0.00009999 falls below
  // 1e-4 into exponent form. -0.0 keeps its sign.
  const float samples[] = {0.0f, -0.0f, 0.5f, 100000000.0f, 999999999.0f, 1e9f, 0.0001f, 0.00009999f, 2.675f};
  for (const float value : samples) {
    std::snprintf(expected, sizeof expected, "%#.9g", static_cast<double>(value));
    EXPECT_EQ(FormatScalar(value), expected) << value;
  }
}

// 0.57f prints as "0.569999993", so a cut after three decimals gives "0.569" where rounding would
// give "0.570". "1234567.00" has only two decimals, fewer than the cut asks for, so it stays
// whole.
TEST(ScalarCut, CutsWithoutRounding) {
  const struct {
    float Value;
    int Decimals;
    const char* Text;
  } cases[] = {{5, 2, "5.00"},
               {3, 2, "3.00"},
               {-5, 2, "-5.00"},
               {0, 3, "0.000"},
               {-0.25f, 3, "-0.250"},
               {0.57f, 3, "0.569"},
               {2.675f, 3, "2.674"},
               {-0.21f, 3, "-0.209"},
               {30, 2, "30.00"},
               {39.9999962f, 2, "39.99"},
               {1234567.0f, 3, "1234567.00"},
               {12345678.0f, 2, "12345678.0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScalarToCutText(c.Value, c.Decimals), c.Text) << c.Value;
  }
}

// 1e10f would print as "1.00000000e+10", which the grammar refuses, so its exact digits come back
// cut as "10000000000.000". 0.00001234f likewise leaves the exponent form and cuts to "0.000",
// keeping the sign when negative.
TEST(ScalarCut, KeepsTextsTheGrammarAcceptsWhereTheFormatFails) {
  const struct {
    float Value;
    const char* Text;
  } cases[] = {{1e10f, "10000000000.000"},
               {-3e9f, "-3000000000.000"},
               {0.00001234f, "0.000"},
               {-0.00001234f, "-0.000"},
               {std::numeric_limits<float>::infinity(), "0.000"},
               {std::numeric_limits<float>::quiet_NaN(), "0.000"}};
  for (const auto& c : cases) {
    const std::string text = ScalarToCutText(c.Value, 3);
    EXPECT_EQ(text, c.Text) << c.Value;
    EXPECT_EQ(IsValidFloat(text), 1) << text;
  }
  // Infinity falls back to 0, whose full text "0.00000000" has nine significant digits.
  EXPECT_EQ(ScalarToFullText(std::numeric_limits<float>::infinity()), "0.00000000");
  EXPECT_EQ(ScalarToFullText(0.5f), "0.500000000");
}

TEST(FloatTextCut, PadsShortTextsAndDropsExponents) {
  EXPECT_EQ(CutAfterPoint(FormatScalar(0.5f), 2), "0.50");
  // "100000000." has no digits after its point, so two blanks pad it to the cut length.
  EXPECT_EQ(CutAfterPoint(FormatScalar(100000000.0f), 2), "100000000.  ");
  // Only the mantissa up to the cut survives, so 1e10 would show as "1.00"; ScalarToCutText
  // replaces exponent forms for this reason.
  EXPECT_EQ(CutAfterPoint(FormatScalar(1e10f), 2), "1.00");
  EXPECT_EQ(CutAfterPoint("inf", 2), "in");
}

// Only the exact decimal form is accepted. "0320", "+5", blanks and "-0" are refused although they
// name integers, and so is one past either 32-bit limit.
TEST(SizeText, AcceptsEmptyAndPlainInt32FormsOnly) {
  const struct {
    const char* Text;
    std::optional<int> Value;
  } cases[] = {{"", 0},
               {"320", 320},
               {"0", 0},
               {"-5", -5},
               {"2147483647", 2147483647},
               {"-2147483648", std::numeric_limits<int>::min()},
               {"0320", std::nullopt},
               {"+5", std::nullopt},
               {" 5", std::nullopt},
               {"5 ", std::nullopt},
               {"2147483648", std::nullopt},
               {"-2147483649", std::nullopt},
               {"-0", std::nullopt},
               {"-", std::nullopt},
               {"32a", std::nullopt},
               {"1e3", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReadSizeText(c.Text), c.Value) << '"' << c.Text << '"';
  }
}

TEST(EpsilonUnits, RoundsToTheNearestUnitAndBack) {
  EXPECT_EQ(EpsilonToUnits(0.003f), 30);
  EXPECT_EQ(EpsilonToUnits(UnitsToEpsilon(7)), 7);
  // 0.00015f is about 1.5 units and rounds to 2.
  EXPECT_EQ(EpsilonToUnits(0.00015f), 2);
  EXPECT_EQ(EpsilonToUnits(std::numeric_limits<float>::quiet_NaN()), std::numeric_limits<int>::min());
  // 1e30 is 1e34 units, far outside the 32-bit range, so the out-of-range value comes back.
  EXPECT_EQ(EpsilonToUnits(1e30f), std::numeric_limits<int>::min());
  EXPECT_EQ(UnitsToEpsilon(30), 0.003f);
  // 7 times the single-precision 0.0001 rounds to 0.000699999975f, yet the round trip above still
  // gives 7.
  EXPECT_EQ(UnitsToEpsilon(7), 0.000699999975f);
  for (int units = 1; units <= 1000; ++units) {
    ASSERT_EQ(EpsilonToUnits(UnitsToEpsilon(units)), units);
  }
}

} // namespace
} // namespace kelvra::studio
