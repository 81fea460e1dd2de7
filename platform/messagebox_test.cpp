// Tests of the warning box's text conversion from UTF-8 to one byte a character.
#include "platform/messagebox.h"

#include <gtest/gtest.h>

namespace kelvra::platform {
namespace {

TEST(Utf8ToLatin1, KeepsLatin1AndMarksTheRest) {
  const struct {
    std::string Utf8;
    std::string Latin1;
  } cases[] = {
      {"GLSL wird nicht unterstützt.", "GLSL wird nicht unterst\xFCtzt."},
      {"", ""},
      {"\xC3\x84\xC3\x96\xC3\x9F", "\xC4\xD6\xDF"}, // ÄÖß
      {"5 \xE2\x82\xAC", "5 ?"},                    // the euro sign is not Latin-1
      {"\xF0\x9F\x98\x80!", "?!"},                  // four bytes, one character
      {"a\xFF"
       "b",
       "a?b"},         // not UTF-8 at all
      {"\xC3", "?"},   // cut short
      {"\xC3(", "?("}, // a lead byte without its follower
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToLatin1(c.Utf8), c.Latin1) << c.Utf8;
  }
}

} // namespace
} // namespace kelvra::platform
