// Entry of kelvrahack: the window, the first game and the 60 Hz main loop.
#include <cstdio>

#include "dungeon/game.h"
#include "dungeon/gameobject.h"
#include "dungeon/glscreen.h"
#include "dungeon/guard.h"
#include "platform/draw2d.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/stdstreams.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace kelvra::dungeon {

namespace {

// Reads the sixteen keys into KeyHits; their sum.
int PollKeys() {
  int sum = 0;
  for (const int code : POLLED_KEYS) {
    KeyHits[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(platform::KeyHits(code));
    sum += KeyHits[static_cast<std::size_t>(code)];
  }
  return sum;
}

} // namespace

int RunProgram() {
  platform::ChangeToProgramFolder();
  ObjectList.clear();
  ObjectMap.clear();

  if (!platform::StartVideo()) {
    platform::EndWithoutVideo("kelvrahack");
  }
  platform::TGLWindow window;
  if (!window.Open(800, 600, "kelvrahack", true)) {
    platform::EndWithoutWindow("kelvrahack", window, "could not open the game window");
  }
  platform::TDraw2D draw(window);
  TGLScreen screen(window, draw);
  SetScreen(&screen);
  KeyHits.fill(0);

  StartGame();
  platform::TTimer timer(60);
  for (;;) {
    if (platform::KeyHits(platform::KEY_ESCAPE) != 0 || platform::CloseRequested()) {
      break;
    }
    if (PollKeys() != 0) {
      const std::shared_ptr<TPlayer> hero = Player;
      hero->UserInput();
    }
    // A window uncovered or shown again gets the last frame back as it was: no turn, no script.
    if (platform::RepaintRequested()) {
      screen.ShowAgain();
    }
    timer.Wait();
  }
  // The state closes while the screen, the objects and the levels still stand.
  CloseLuaHandler();
  SetScreen(nullptr);
  return 0;
}

} // namespace kelvra::dungeon

int main() {
  kelvra::platform::OpenClosedStandardStreams();
  // An exception the game's own code lets through ends it with a message, not through std::terminate.
  return kelvra::dungeon::Guarded([] { return kelvra::dungeon::RunProgram(); },
                                  [] { return std::string("running the game"); });
}
