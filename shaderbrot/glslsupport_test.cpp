// Tests of the GLSL check's parsing of the driver's version and extension texts.
#include "shaderbrot/glslsupport.h"

#include <gtest/gtest.h>

namespace kelvra::shaderbrot {
namespace {

TEST(GLVersionNumber, ReadsTheFirstThreeCharactersWithoutDots) {
  // The cases trace the reading: "1.x" stops at x after 1, ".5" skips its leading dot to give 5,
  // "3" has a single digit, and "10.2" keeps 10 because its third character is the dot.
  const struct {
    const char* Text;
    int Expected;
  } cases[] = {
      {"2.1", 21},  {"1.5", 15},          {"", 0},    {"4.5 (Compatibility Profile) Mesa 22.3.6", 45},
      {"1.4", 14},  {"2.1.2 NVIDIA", 21}, {"abc", 0}, {"3", 3},
      {"10.2", 10}, {"1.x", 1},           {".5", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GLVersionNumber(c.Text), c.Expected) << '"' << c.Text << '"';
  }
}

TEST(ReportsGLSL, NeedsAllThreeExtensionsOrVersionTwenty) {
  const std::string all =
      "GL_ARB_multitexture GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader";
  // Either route suffices: all three extensions pass with version 14, two of them fail below 20,
  // and all three still pass with an empty version.
  const struct {
    std::string Extensions;
    const char* Version;
    bool Expected;
  } cases[] = {
      {all, "1.4", true},
      {"GL_ARB_shader_objects GL_ARB_vertex_shader", "1.5", false},
      {"GL_ARB_vertex_shader GL_ARB_fragment_shader", "1.4", false},
      {"", "2.0", true},
      {"", "1.9", false},
      {"", "", false},
      {"GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReportsGLSL(c.Extensions, c.Version), c.Expected) << c.Extensions << " / " << c.Version;
  }
}

} // namespace
} // namespace kelvra::shaderbrot
