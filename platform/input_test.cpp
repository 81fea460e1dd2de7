// Tests of the polled input: key translation, hit counting, mouse and close request.
#include "platform/input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace kelvra::platform {
namespace {

// SDL without a display: events are pushed into its queue by hand
class InputTest : public testing::Test {
protected:
  // The dummy video driver lets SDL_Init succeed without a display, and it must be set before
  // SDL_Init picks the driver; the timer subsystem serves SDL_AddTimer in the WaitKey test.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }
  // The polled state outlives each test, so hits and any close request left pending by an earlier
  // test are read away here; reading CloseRequested clears it.
  void SetUp() override {
    FlushHits();
    CloseRequested();
  }

  // Only type, sym and repeat are set; a repeat of true stands for the window system's
  // auto-repeat.
  static void PushKey(SDL_Keycode sym, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    event.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&event);
  }
  // The position is set too, because the pointer follows button events as well as motion.
  static void PushButton(Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  }
};

// SDL letter codes are lower-case ASCII and map to the upper-case code, so SDLK_a (97) gives 65;
// an upper-case 'A' is no SDL letter code and gives 0.
TEST(VirtualKeyFromSDL, MapsTheGameKeysAndIgnoresTheRest) {
  const struct {
    int Sdl;
    int Expected;
  } cases[] = {
      {SDLK_ESCAPE, 27}, {SDLK_LEFT, 37}, {SDLK_UP, 38},   {SDLK_RIGHT, 39}, {SDLK_DOWN, 40},
      {SDLK_0, 48},      {SDLK_9, 57},    {SDLK_a, 65},    {SDLK_d, 68},     {SDLK_t, 84},
      {SDLK_z, 90},      {SDLK_SPACE, 0}, {SDLK_F1, 0},    {SDLK_KP_1, 0},   {SDLK_RETURN, 0},
      {SDLK_LSHIFT, 0},  {'A', 0},        {SDLK_MINUS, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualKeyFromSDL(c.Sdl), c.Expected) << "SDL key " << c.Sdl;
  }
}

// Two presses and one repeat give 2 hits for Left; the second reading gives 0 because the first
// cleared it.
TEST_F(InputTest, CountsPressesAndReadingClears) {
  PushKey(SDLK_LEFT);
  PushKey(SDLK_LEFT);
  PushKey(SDLK_LEFT, true); // auto-repeat adds no hit
  PushKey(SDLK_t);
  EXPECT_EQ(KeyHits(KEY_LEFT), 2);
  EXPECT_EQ(KeyHits(KEY_LEFT), 0);
  EXPECT_EQ(KeyHits('T'), 1);
  EXPECT_EQ(KeyHits(KEY_RIGHT), 0);
  // Codes outside the table give 0 hits on both sides.
  EXPECT_EQ(KeyHits(-1), 0);
  EXPECT_EQ(KeyHits(1000), 0);
}

// After three presses the pointer stands at the last one, (50, 60).
TEST_F(InputTest, MouseHitsAndPointer) {
  PushButton(SDL_BUTTON_LEFT, 10, 20);
  PushButton(SDL_BUTTON_RIGHT, 30, 40);
  PushButton(SDL_BUTTON_RIGHT, 50, 60);
  EXPECT_EQ(MouseHits(MOUSE_LEFT), 1);
  EXPECT_EQ(MouseHits(MOUSE_RIGHT), 2);
  EXPECT_EQ(MouseHits(MOUSE_RIGHT), 0);
  EXPECT_EQ(MouseX(), 50);
  EXPECT_EQ(MouseY(), 60);

  // Motion moves the pointer without adding a hit.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 7;
  motion.motion.y = 8;
  SDL_PushEvent(&motion);
  EXPECT_EQ(MouseX(), 7);
  EXPECT_EQ(MouseY(), 8);
  EXPECT_EQ(MouseHits(MOUSE_LEFT), 0);
}

// Both a quit event and a window's close event count as a close request, and one reading clears
// it.
TEST_F(InputTest, CloseRequestFromQuitOrWindowClose) {
  EXPECT_FALSE(CloseRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(CloseRequested());
  EXPECT_FALSE(CloseRequested());

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  EXPECT_TRUE(CloseRequested());
}

TEST_F(InputTest, FlushHitsForgetsPendingHits) {
  PushKey(SDLK_UP);
  PushButton(SDL_BUTTON_LEFT, 1, 1);
  FlushHits();
  EXPECT_EQ(KeyHits(KEY_UP), 0);
  EXPECT_EQ(MouseHits(MOUSE_LEFT), 0);
}

// The timer pushes 'd' after 50 ms from SDL's timer thread while WaitKey blocks; Up, pushed
// before, must have been flushed, and 'd' ends the wait without leaving a hit.
TEST_F(InputTest, WaitKeyClearsOldHitsAndConsumesTheKeyThatEndsIt) {
  PushKey(SDLK_UP); // pending before the wait: cleared, so it cannot end the wait
  const SDL_TimerID timer = SDL_AddTimer(
      50,
      [](Uint32, void*) -> Uint32 {
        PushKey(SDLK_d);
        // Returning 0 keeps the timer from firing again.
        return 0;
      },
      nullptr);
  ASSERT_NE(timer, 0) << SDL_GetError();
  WaitKey();
  EXPECT_EQ(KeyHits(KEY_UP), 0);
  EXPECT_EQ(KeyHits('D'), 0);
}

// A quit that is already queued ends the wait at once and is still there to read afterwards.
TEST_F(InputTest, WaitKeyEndsOnCloseRequestAndKeepsIt) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  WaitKey();
  EXPECT_TRUE(CloseRequested());
}

} // namespace
} // namespace kelvra::platform
