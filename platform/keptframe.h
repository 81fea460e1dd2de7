// A window's last frame, kept so that it can be shown again without being drawn anew.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvra::platform {

class TGLWindow;

// Flip copies the back buffer before it shows it: after a buffer swap the back buffer's content is
// undefined, so a frame cannot be shown again by swapping once more. ShowAgain draws the copy into
// the back buffer and shows it, pixel for pixel what the last Flip showed. Both need the window's GL
// context current.
class TKeptFrame {
public:
  explicit TKeptFrame(TGLWindow& window) : Window(window) {}

  // Keeps the back buffer, then shows it.
  void Flip();
  // Shows the kept frame again; nothing before the first Flip.
  void ShowAgain();

private:
  TGLWindow& Window;
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels; // RGBA, rows from the bottom as GL reads them
};

} // namespace kelvra::platform
