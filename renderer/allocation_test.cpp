// Checks that the render's per-pixel path allocates nothing on the heap.
#include "renderer/standard_scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> Allocations{0};

} // namespace

// Counting replacements of the global allocation functions for this test binary. They are kept
// out of line: inlined into a caller, GCC pairs malloc or free with that caller's new or delete and
// warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++Allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace kelvra::renderer {
namespace {

// Heap allocations of one render of the given size, with shadows and antialiasing on.
long AllocationsOfRender(int width, int height) {
  const auto camera = testing::StandardScene();
  camera->SetShadowFlag(1);
  camera->SetAntiAliasing(1);
  platform::TPixmap pixels(width, height);
  const TRenderFeedback feedback = [](int) { return 1; };
  const long before = Allocations.load();
  camera->Render(width, height, pixels, feedback, -1);
  return Allocations.load() - before;
}

TEST(RenderAllocations, NoneDuringARender) {
  // The counter sees allocations at all (a direct call, which no compiler may leave out).
  const long before = Allocations.load();
  void* const probe = ::operator new(1);
  EXPECT_EQ(Allocations.load() - before, 1);
  ::operator delete(probe);

  EXPECT_EQ(AllocationsOfRender(2, 2), 0);
  EXPECT_EQ(AllocationsOfRender(40, 30), 0);
}

} // namespace
} // namespace kelvra::renderer
