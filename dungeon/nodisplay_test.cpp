// The real kelvrahack started without a display: one line that says so, and a non-zero exit code.
#include "platform/testing/nodisplay.h"

namespace {

TEST(GameWithoutDisplay, EndsWithOneLineNamingTheDisplay) {
  kelvra::platform::testing::ExpectEndsSayingItNeedsADisplay(KELVRAHACK_PATH, "kelvrahack");
}

} // namespace
