// Tests of the polled input with real key and mouse events from the X server (sent through XTest).
#include "platform/input.h"

#include "platform/testing/xscreen.h"
#include "platform/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

namespace kelvra::platform {
namespace {

using Clock = std::chrono::steady_clock;

class InputXTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Window = std::make_unique<TGLWindow>();
    ASSERT_TRUE(Window->Open(400, 300, "input test", false));
  }
  static void TearDownTestSuite() { Window.reset(); }
  // Keys reach the window once it is viewable and has the focus.
  void SetUp() override {
    ASSERT_TRUE(Window && Window->IsOpen());
    ASSERT_TRUE(Screen.Connected());
    Id = Screen.WaitFor("input test", std::chrono::seconds(30));
    ASSERT_NE(Id, 0U);
    ASSERT_TRUE(Screen.Focus(Id));
    FlushHits();
  }

  static int Xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()); }

  // Adds up the hits of every key code until the given code has been hit (or 10 s have passed)
  static std::array<int, 256> HitsUntil(int lastCode) {
    std::array<int, 256> hits{};
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (hits[lastCode] == 0 && Clock::now() < deadline) {
      for (int code = 0; code < 256; ++code) {
        hits[code] += KeyHits(code);
      }
      SDL_Delay(5);
    }
    return hits;
  }

  static std::unique_ptr<TGLWindow> Window;
  const testing::TXScreen Screen;
  testing::TWindowId Id = 0;
};
std::unique_ptr<TGLWindow> InputXTest::Window;

TEST_F(InputXTest, QuickTapsCountAsHitsInVirtualKeyCodes) {
  // All taps arrive before the next poll (the call blocks), as keys hit while a turn runs
  ASSERT_TRUE(Screen.Keys(Id, "Left Left a 5 F1 space Up Escape", std::chrono::milliseconds(30)));
  std::array<int, 256> hits = HitsUntil(KEY_ESCAPE);
  EXPECT_EQ(hits[KEY_LEFT], 2);
  EXPECT_EQ(hits[KEY_UP], 1);
  EXPECT_EQ(hits['A'], 1);
  EXPECT_EQ(hits['5'], 1);
  EXPECT_EQ(hits[KEY_ESCAPE], 1);
  int total = 0;
  for (const int count : hits) {
    total += count;
  }
  EXPECT_EQ(total, 6); // F1 and Space have no code
}

TEST_F(InputXTest, AHeldKeyIsOneHit) {
  // Held long enough for the server's auto-repeat to start
  ASSERT_EQ(Xdotool("keydown Right sleep 0.8 keyup Right key Escape"), 0);
  const std::array<int, 256> hits = HitsUntil(KEY_ESCAPE);
  EXPECT_EQ(hits[KEY_RIGHT], 1);
}

TEST_F(InputXTest, MouseHitsAndThePointerInWindowPixels) {
  int left = 0;
  int top = 0;
  SDL_GetWindowPosition(Window->Handle(), &left, &top);
  ASSERT_EQ(Xdotool("mousemove " + std::to_string(left + 123) + " " + std::to_string(top + 45)), 0);
  ASSERT_EQ(Xdotool("click 1 click 3 click 3 key Escape"), 0);
  HitsUntil(KEY_ESCAPE);
  EXPECT_EQ(MouseHits(MOUSE_LEFT), 1);
  EXPECT_EQ(MouseHits(MOUSE_RIGHT), 2);
  EXPECT_EQ(MouseHits(MOUSE_RIGHT), 0);
  EXPECT_EQ(MouseX(), 123);
  EXPECT_EQ(MouseY(), 45);
}

// The window uncovered, and the window unmapped and mapped again, each ask for a repaint, which
// reading clears; keys ask for none.
TEST_F(InputXTest, AnUncoveredOrRemappedWindowAsksForARepaint) {
  const auto requestedWithin = [](std::chrono::seconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!RepaintRequested()) {
      if (Clock::now() >= deadline) {
        return false;
      }
      SDL_Delay(5);
    }
    return true;
  };
  RepaintRequested(); // the window's first showing
  ASSERT_TRUE(Screen.Keys(Id, "Left Escape"));
  HitsUntil(KEY_ESCAPE);
  EXPECT_FALSE(RepaintRequested());

  const testing::TWindowId cover = Screen.Cover(Id);
  ASSERT_NE(cover, 0U);
  Screen.Destroy(cover);
  EXPECT_TRUE(requestedWithin(std::chrono::seconds(10))) << "uncovered";
  EXPECT_FALSE(RepaintRequested());

  ASSERT_TRUE(Screen.SetMapped(Id, false));
  ASSERT_TRUE(Screen.SetMapped(Id, true));
  EXPECT_TRUE(requestedWithin(std::chrono::seconds(10))) << "mapped again";
}

} // namespace
} // namespace kelvra::platform
