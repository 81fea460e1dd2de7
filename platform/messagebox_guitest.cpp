// Tests of the warning box: it blocks until closed by a key or by its OK button, driven through XTest.
#include "platform/messagebox.h"

#include "platform/testing/xscreen.h"
#include "platform/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace kelvra::platform {
namespace {

using namespace std::chrono_literals;

// Runs an action (0 when it succeeded) on another thread while the box's event loop runs on this
// one. Should the box still be open 10 s after the action, a quit event ends it, so a failing test
// cannot hang.
class TCloser {
public:
  explicit TCloser(const std::function<int()>& action)
      : Result(std::async(std::launch::async, [this, action] {
          const int status = action();
          for (int i = 0; i < 100 && !Closed; ++i) {
            std::this_thread::sleep_for(100ms);
          }
          if (!Closed) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return -1;
          }
          return status;
        })) {}
  // Called once the box has returned; the action's result, -1 when the box did not close
  int BoxClosed() {
    Closed = true;
    return Result.get();
  }

private:
  std::atomic<bool> Closed = false;
  std::future<int> Result;
};

// Waits (up to 20 s) for a window of that title, then runs the xdotool action on it
std::string OnWindow(const std::string& title, const std::string& action) {
  return "for i in $(seq 200); do w=$(xdotool search --onlyvisible --name '^" + title +
         "$' | head -1); [ -n \"$w\" ] && break; sleep 0.1; done; [ -n \"$w\" ] && " + action;
}

// SDL's video start-up spawns a D-Bus helper and reads its pipe; a shell forked on another thread
// at that moment inherits the pipe and stalls it. So SDL starts before any helper runs.
class ShowWarningTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  // Used by the closer's thread alone.
  const testing::TXScreen Screen;
};

TEST_F(ShowWarningTest, ReturnClosesTheBox) {
  TCloser closer([this] {
    const testing::TWindowId box = Screen.WaitFor("key box", 20s);
    return box != 0 && Screen.Keys(box, "Return") ? 0 : 1;
  });
  ShowWarning("key box", "GLSL wird nicht unterstützt.");
  EXPECT_EQ(closer.BoxClosed(), 0);
}

TEST_F(ShowWarningTest, ClickOnOkClosesTheBoxAndTheCallerKeepsItsContext) {
  TGLWindow main;
  ASSERT_TRUE(main.Open(320, 200, "main", false));
  // OK sits in the bottom-right corner: 20 px margins, 80 x 26 pixels
  TCloser closer([] {
    return std::system(OnWindow("click box", "eval $(xdotool getwindowgeometry --shell $w) && "
                                             "xdotool mousemove $((X + WIDTH - 60)) $((Y + HEIGHT - 33)) && "
                                             "xdotool click 1")
                           .c_str());
  });
  ShowWarning("click box", "Text");
  EXPECT_EQ(closer.BoxClosed(), 0);
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), main.Handle());
}

} // namespace
} // namespace kelvra::platform
