// The game's screen on the platform window: drawing layer, timer pause and key wait.
#include "dungeon/glscreen.h"

#include "platform/input.h"
#include "platform/timer.h"

namespace kelvra::dungeon {

void TGLScreen::Cls() {
  Draw.Cls();
}

void TGLScreen::SetColor(int red, int green, int blue) {
  Draw.SetColor(red, green, blue);
}

void TGLScreen::DrawText(int x, int y, const std::string& text) {
  Draw.DrawText(x, y, text);
}

void TGLScreen::Flip() {
  // The drawing layer is flushed before the frame flips, so all text drawn since Cls reaches the
  // shown frame.
  Draw.Flush();
  Frame.Flip();
}

bool TGLScreen::LoadFont(const std::string& path, int pixelHeight, int flags) {
  // A false result makes StartGame fall back to UseDefaultFont at the same pixel height.
  return Draw.LoadFont(path, pixelHeight, flags);
}

void TGLScreen::UseDefaultFont(int pixelHeight) {
  Draw.UseDefaultFont(pixelHeight);
}

void TGLScreen::Pause(int milliseconds) {
  platform::Delay(milliseconds);
}

void TGLScreen::WaitKey() {
  // The lambda captures this, so the screen must outlive the wait.
  platform::WaitKey([this] { ShowAgain(); });
}

void TGLScreen::ShowAgain() {
  Frame.ShowAgain();
}

} // namespace kelvra::dungeon
