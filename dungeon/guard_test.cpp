// Tests of the guard that ends the program on a C++ exception: its one line and its exit code.
#include "dungeon/guard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace kelvra::dungeon {
namespace {

TEST(Guarded, PassesTheResultThrough) {
  EXPECT_EQ(Guarded([] { return 42; }, [] { return std::string("unused"); }), 42);
}

TEST(Guarded, EndsWithOneLineNamingTheTask) {
  const struct {
    void (*Throw)();
    const char* Line;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, "^Out of memory while testing 3 × 4.\n$"},
      {[] { throw std::length_error("vector::_M_default_append"); },
       "^Out of memory while testing 3 × 4.\n$"},
      {[] { throw std::runtime_error("Broken pipe"); }, "^Broken pipe while testing 3 × 4.\n$"},
      {[] { throw 7; }, "^Unexpected error while testing 3 × 4.\n$"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(Guarded(c.Throw, [] { return std::string("testing 3 × 4"); }), ::testing::ExitedWithCode(255),
                c.Line);
  }
  // A task whose text cannot be made leaves the line without it; a long one is cut to one line.
  EXPECT_EXIT(Guarded([] { throw std::bad_alloc(); }, []() -> std::string { throw std::bad_alloc(); }),
              ::testing::ExitedWithCode(255), "^Out of memory.\n$");
  EXPECT_EXIT(Guarded([] { throw std::bad_alloc(); }, [] { return std::string(2000, 'x'); }),
              ::testing::ExitedWithCode(255), "^Out of memory while x+\n$");
}

} // namespace
} // namespace kelvra::dungeon
