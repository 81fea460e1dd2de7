// The real shaderbrot started without a display: one line that says so, and a non-zero exit code.
#include "platform/testing/nodisplay.h"

namespace {

// Each case passes the built program's path and the name "shaderbrot" to a shared platform helper
// that holds the checks; these tests only choose which helper runs.
TEST(ViewerWithoutDisplay, EndsWithOneLineNamingTheDisplay) {
  kelvra::platform::testing::ExpectEndsSayingItNeedsADisplay(SHADERBROT_PROGRAM, "shaderbrot");
}

TEST(ViewerWithoutDisplay, AnEmptyVideoDriverSettingNamesNoDriver) {
  kelvra::platform::testing::ExpectEmptyVideoDriverNamesNoDriver(SHADERBROT_PROGRAM, "shaderbrot");
}

// One helper call covers both an empty and a relative runtime folder setting.
TEST(ViewerWithoutDisplay, AnEmptyOrRelativeRuntimeFolderGivesNoOtherLine) {
  kelvra::platform::testing::ExpectEmptyOrRelativeRuntimeFolderGivesNoOtherLine(SHADERBROT_PROGRAM,
                                                                                "shaderbrot");
}

TEST(ViewerWithoutDisplay, AWaylandEndpointThatIsNoCompositorGivesTheDisplayLine) {
  kelvra::platform::testing::ExpectWaylandEndpointsThatAreNoCompositorGiveTheDisplayLine(SHADERBROT_PROGRAM,
                                                                                         "shaderbrot");
}

} // namespace
