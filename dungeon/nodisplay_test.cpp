// The real kelvrahack started without a display: one line that says so, and a non-zero exit code.
#include "platform/testing/nodisplay.h"

namespace {

// Each test runs the built program at KELVRAHACK_PATH through a shared helper, passing the name
// that the helper expects to find in the program's one line.
TEST(GameWithoutDisplay, EndsWithOneLineNamingTheDisplay) {
  kelvra::platform::testing::ExpectEndsSayingItNeedsADisplay(KELVRAHACK_PATH, "kelvrahack");
}

TEST(GameWithoutDisplay, AnEmptyVideoDriverSettingNamesNoDriver) {
  kelvra::platform::testing::ExpectEmptyVideoDriverNamesNoDriver(KELVRAHACK_PATH, "kelvrahack");
}

TEST(GameWithoutDisplay, AnEmptyOrRelativeRuntimeFolderGivesNoOtherLine) {
  kelvra::platform::testing::ExpectEmptyOrRelativeRuntimeFolderGivesNoOtherLine(KELVRAHACK_PATH,
                                                                                "kelvrahack");
}

// A Wayland endpoint with no compositor behind it must give the same line as having no display at
// all.
TEST(GameWithoutDisplay, AWaylandEndpointThatIsNoCompositorGivesTheDisplayLine) {
  kelvra::platform::testing::ExpectWaylandEndpointsThatAreNoCompositorGiveTheDisplayLine(KELVRAHACK_PATH,
                                                                                         "kelvrahack");
}

} // namespace
