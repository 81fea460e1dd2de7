// The real shaderbrot on fake Wayland compositors: which ones it starts on, and its end when the
// compositor goes away or hangs.
#include "platform/testing/oncompositor.h"

namespace {

TEST(ViewerOnWayland, StartsOnlyWhereTheCompositorOffersWhatSDLNeeds) {
  kelvra::platform::testing::ExpectStartsOnlyWhereTheCompositorOffersWhatSDLNeeds(SHADERBROT_PROGRAM,
                                                                                  "shaderbrot");
}

TEST(ViewerOnWayland, EndsSayingItLostTheCompositorWhenItIsKilled) {
  kelvra::platform::testing::ExpectEndsSayingItLostTheCompositor(SHADERBROT_PROGRAM, "shaderbrot");
}

TEST(ViewerOnWayland, EndsSayingItLostTheCompositorWhenItGoesWhileTheWindowOpens) {
  kelvra::platform::testing::ExpectEndsSayingItLostTheCompositorWhileTheWindowOpens(SHADERBROT_PROGRAM,
                                                                                    "shaderbrot");
}

TEST(ViewerOnWayland, EndsOnSIGTERMWhileItWaitsForItsWindow) {
  kelvra::platform::testing::ExpectEndsOnSIGTERMWhileItWaitsForItsWindow(SHADERBROT_PROGRAM);
}

} // namespace
