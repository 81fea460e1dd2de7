// The game's screen on the platform window: drawing layer, timer pause and key wait.
#pragma once

#include "dungeon/screen.h"
#include "platform/draw2d.h"
#include "platform/keptframe.h"

namespace kelvra::dungeon {

class TGLScreen final : public TScreen {
public:
  TGLScreen(platform::TGLWindow& window, platform::TDraw2D& draw) : Draw(draw), Frame(window) {}

  void Cls() override;
  void SetColor(int red, int green, int blue) override;
  void DrawText(int x, int y, const std::string& text) override;
  void Flip() override;
  bool LoadFont(const std::string& path, int pixelHeight, int flags) override;
  void UseDefaultFont(int pixelHeight) override;
  void Pause(int milliseconds) override;
  // While it waits, a window uncovered or shown again gets the shown frame back (ShowAgain).
  void WaitKey() override;
  // Shows the last flipped frame again, as it was: nothing is drawn anew.
  void ShowAgain();

private:
  platform::TDraw2D& Draw;
  platform::TKeptFrame Frame;
};

} // namespace kelvra::dungeon
