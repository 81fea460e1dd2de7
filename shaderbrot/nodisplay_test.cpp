// The real shaderbrot started without a display: one line that says so, and a non-zero exit code.
#include "platform/testing/nodisplay.h"

namespace {

TEST(ViewerWithoutDisplay, EndsWithOneLineNamingTheDisplay) {
  kelvra::platform::testing::ExpectEndsSayingItNeedsADisplay(SHADERBROT_PROGRAM, "shaderbrot");
}

TEST(ViewerWithoutDisplay, AnEmptyVideoDriverSettingNamesNoDriver) {
  // SDL would try every driver it has for an empty setting, the offscreen one too.
  kelvra::platform::testing::ExpectEndsSayingItNeedsADisplayWith(SHADERBROT_PROGRAM, "shaderbrot",
                                                                 {"DISPLAY", "SDL_VIDEODRIVER="}, nullptr);
}

TEST(ViewerWithoutDisplay, AnEmptyOrRelativeRuntimeFolderGivesNoOtherLine) {
  // The Wayland client library takes only an absolute XDG_RUNTIME_DIR and complains of any other.
  for (const char* const folder : {"XDG_RUNTIME_DIR=", "XDG_RUNTIME_DIR=run/user"}) {
    SCOPED_TRACE(folder);
    kelvra::platform::testing::ExpectEndsSayingItNeedsADisplayWith(SHADERBROT_PROGRAM, "shaderbrot",
                                                                   {"DISPLAY", folder}, nullptr);
  }
}

} // namespace
