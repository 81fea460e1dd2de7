// The real kelvrahack started without a display: one line that says so, and a non-zero exit code.
#include "platform/testing/nodisplay.h"

namespace {

TEST(GameWithoutDisplay, EndsWithOneLineNamingTheDisplay) {
  kelvra::platform::testing::ExpectEndsSayingItNeedsADisplay(KELVRAHACK_PATH, "kelvrahack");
}

TEST(GameWithoutDisplay, AnEmptyVideoDriverSettingNamesNoDriver) {
  // SDL would try every driver it has for an empty setting, the offscreen one too.
  kelvra::platform::testing::ExpectEndsSayingItNeedsADisplayWith(KELVRAHACK_PATH, "kelvrahack",
                                                                 {"DISPLAY", "SDL_VIDEODRIVER="}, nullptr);
}

TEST(GameWithoutDisplay, AnEmptyOrRelativeRuntimeFolderGivesNoOtherLine) {
  // The Wayland client library takes only an absolute XDG_RUNTIME_DIR and complains of any other.
  for (const char* const folder : {"XDG_RUNTIME_DIR=", "XDG_RUNTIME_DIR=run/user"}) {
    SCOPED_TRACE(folder);
    kelvra::platform::testing::ExpectEndsSayingItNeedsADisplayWith(KELVRAHACK_PATH, "kelvrahack",
                                                                   {"DISPLAY", folder}, nullptr);
  }
}

} // namespace
