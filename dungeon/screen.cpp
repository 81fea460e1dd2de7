// The game's drawing and waiting surface: the real window or a fake in tests.
#include "dungeon/screen.h"

namespace kelvra::dungeon {

namespace {

// Draws nothing and never waits: the rules run without a window.
class TSilentScreen final : public TScreen {
public:
  void Cls() override {}
  void SetColor(int, int, int) override {}
  void DrawText(int, int, const std::string&) override {}
  void Flip() override {}
  bool LoadFont(const std::string&, int, int) override { return false; }
  void UseDefaultFont(int) override {}
  void Pause(int) override {}
  void WaitKey() override {}
};

TSilentScreen SilentScreen;
TScreen* CurrentScreen = &SilentScreen;

} // namespace

TScreen& Screen() {
  return *CurrentScreen;
}

void SetScreen(TScreen* screen) {
  CurrentScreen = screen ? screen : &SilentScreen;
}

} // namespace kelvra::dungeon
