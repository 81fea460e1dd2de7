// The real shaderbrot on fake Wayland compositors: which ones it starts on, with an X display or
// without, and its end when the compositor goes away or hangs.
#include "platform/testing/oncompositor.h"

namespace {

// Every case hands SHADERBROT_PROGRAM to a shared platform helper that holds the fake compositor
// set-up and the checks; most also pass "shaderbrot" as the program's name.
TEST(ViewerOnWayland, StartsOnlyWhereTheCompositorOffersWhatSDLNeeds) {
  kelvra::platform::testing::ExpectStartsOnlyWhereTheCompositorOffersWhatSDLNeeds(SHADERBROT_PROGRAM,
                                                                                  "shaderbrot");
}

// The two named-driver cases differ in where the Wayland start fails: at a compositor lacking what
// SDL needs, which goes on to X, or at SDL's driver itself.
TEST(ViewerOnWayland, ANamedWaylandDriverGoesOnToXWhereTheCompositorLacksWhatSDLNeeds) {
  kelvra::platform::testing::ExpectNamedWaylandDriverGoesOnToXWhereTheCompositorLacksWhatSDLNeeds(
      SHADERBROT_PROGRAM, "shaderbrot");
}

TEST(ViewerOnWayland, ANamedWaylandDriverGoesOnWhereSDLsDriverDoesNotStart) {
  kelvra::platform::testing::ExpectNamedWaylandDriverGoesOnWhereSDLsDriverDoesNotStart(SHADERBROT_PROGRAM,
                                                                                       "shaderbrot");
}

// Here the compositor is lost while the program runs, and in the next case while its window opens.
TEST(ViewerOnWayland, EndsSayingItLostTheCompositorWhenItIsKilled) {
  kelvra::platform::testing::ExpectEndsSayingItLostTheCompositor(SHADERBROT_PROGRAM, "shaderbrot");
}

TEST(ViewerOnWayland, EndsSayingItLostTheCompositorWhenItGoesWhileTheWindowOpens) {
  kelvra::platform::testing::ExpectEndsSayingItLostTheCompositorWhileTheWindowOpens(SHADERBROT_PROGRAM,
                                                                                    "shaderbrot");
}

// The two SIGTERM cases pass the program alone; their helpers take no name.
TEST(ViewerOnWayland, EndsOnSIGTERMWhileSDLsDriverStarts) {
  kelvra::platform::testing::ExpectEndsOnSIGTERMWhileSDLsDriverStarts(SHADERBROT_PROGRAM);
}

TEST(ViewerOnWayland, EndsOnSIGTERMWhileItWaitsForItsWindow) {
  kelvra::platform::testing::ExpectEndsOnSIGTERMWhileItWaitsForItsWindow(SHADERBROT_PROGRAM);
}

} // namespace
