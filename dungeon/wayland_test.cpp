// The real kelvrahack on fake Wayland compositors: which ones it starts on, and its end when the
// compositor goes away or hangs.
#include "platform/testing/oncompositor.h"

namespace {

TEST(GameOnWayland, StartsOnlyWhereTheCompositorOffersWhatSDLNeeds) {
  kelvra::platform::testing::ExpectStartsOnlyWhereTheCompositorOffersWhatSDLNeeds(KELVRAHACK_PATH,
                                                                                  "kelvrahack");
}

TEST(GameOnWayland, EndsSayingItLostTheCompositorWhenItIsKilled) {
  kelvra::platform::testing::ExpectEndsSayingItLostTheCompositor(KELVRAHACK_PATH, "kelvrahack");
}

TEST(GameOnWayland, EndsSayingItLostTheCompositorWhenItGoesWhileTheWindowOpens) {
  kelvra::platform::testing::ExpectEndsSayingItLostTheCompositorWhileTheWindowOpens(KELVRAHACK_PATH,
                                                                                    "kelvrahack");
}

TEST(GameOnWayland, EndsOnSIGTERMWhileItWaitsForItsWindow) {
  kelvra::platform::testing::ExpectEndsOnSIGTERMWhileItWaitsForItsWindow(KELVRAHACK_PATH);
}

} // namespace
