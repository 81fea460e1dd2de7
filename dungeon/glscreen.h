// The game's screen on the platform window: drawing layer, timer pause and key wait.
#pragma once

#include "dungeon/screen.h"
#include "platform/draw2d.h"

namespace kelvra::dungeon {

class TGLScreen final : public TScreen {
public:
  explicit TGLScreen(platform::TDraw2D& draw) : Draw(draw) {}

  void Cls() override;
  void SetColor(int red, int green, int blue) override;
  void DrawText(int x, int y, const std::string& text) override;
  void Flip() override;
  bool LoadFont(const std::string& path, int pixelHeight, int flags) override;
  void UseDefaultFont(int pixelHeight) override;
  void Pause(int milliseconds) override;
  void WaitKey() override;

private:
  platform::TDraw2D& Draw;
};

} // namespace kelvra::dungeon
