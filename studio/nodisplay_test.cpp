// The real kelvra-fractal started without a display: one line that says so, and a non-zero exit code.
#include "platform/testing/nodisplay.h"

namespace {

TEST(StudioWithoutDisplay, EndsWithOneLineNamingTheDisplay) {
  kelvra::platform::testing::ExpectEndsSayingItNeedsADisplay(KELVRA_PROGRAM, "kelvra-fractal");
}

} // namespace
