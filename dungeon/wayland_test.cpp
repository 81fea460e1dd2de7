// The real kelvrahack on fake Wayland compositors: which ones it starts on, with an X display or
// without, and its end when the compositor goes away or hangs.
#include "platform/testing/oncompositor.h"

namespace {

// Each test hands the kelvrahack binary at KELVRAHACK_PATH to a shared check from oncompositor.h.
// The checks for starting and for losing the compositor also take the name "kelvrahack", while the
// two SIGTERM checks take the path alone.
TEST(GameOnWayland, StartsOnlyWhereTheCompositorOffersWhatSDLNeeds) {
  kelvra::platform::testing::ExpectStartsOnlyWhereTheCompositorOffersWhatSDLNeeds(KELVRAHACK_PATH,
                                                                                  "kelvrahack");
}

TEST(GameOnWayland, ANamedWaylandDriverGoesOnToXWhereTheCompositorLacksWhatSDLNeeds) {
  kelvra::platform::testing::ExpectNamedWaylandDriverGoesOnToXWhereTheCompositorLacksWhatSDLNeeds(
      KELVRAHACK_PATH, "kelvrahack");
}

TEST(GameOnWayland, ANamedWaylandDriverGoesOnWhereSDLsDriverDoesNotStart) {
  kelvra::platform::testing::ExpectNamedWaylandDriverGoesOnWhereSDLsDriverDoesNotStart(KELVRAHACK_PATH,
                                                                                       "kelvrahack");
}

// Two ways of losing the compositor are checked: here it is killed, and in the next test it goes
// away while the window is being opened.
TEST(GameOnWayland, EndsSayingItLostTheCompositorWhenItIsKilled) {
  kelvra::platform::testing::ExpectEndsSayingItLostTheCompositor(KELVRAHACK_PATH, "kelvrahack");
}

TEST(GameOnWayland, EndsSayingItLostTheCompositorWhenItGoesWhileTheWindowOpens) {
  kelvra::platform::testing::ExpectEndsSayingItLostTheCompositorWhileTheWindowOpens(KELVRAHACK_PATH,
                                                                                    "kelvrahack");
}

// The two SIGTERM cases differ only in when the signal comes: while SDL's driver starts, or later
// while the game waits for its window.
TEST(GameOnWayland, EndsOnSIGTERMWhileSDLsDriverStarts) {
  kelvra::platform::testing::ExpectEndsOnSIGTERMWhileSDLsDriverStarts(KELVRAHACK_PATH);
}

TEST(GameOnWayland, EndsOnSIGTERMWhileItWaitsForItsWindow) {
  kelvra::platform::testing::ExpectEndsOnSIGTERMWhileItWaitsForItsWindow(KELVRAHACK_PATH);
}

} // namespace
