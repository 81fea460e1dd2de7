// The game's drawing and waiting surface: the real window or a fake in tests.
#pragma once

#include <string>

namespace kelvra::dungeon {

class TScreen {
public:
  virtual ~TScreen() = default;
  // Clears the screen to black.
  virtual void Cls() = 0;
  virtual void SetColor(int red, int green, int blue) = 0;
  // Text with its top-left corner at pixel (x, y), in the current colour.
  virtual void DrawText(int x, int y, const std::string& text) = 0;
  // Shows the frame without waiting for the vertical blank.
  virtual void Flip() = 0;
  // False when the font file cannot be loaded.
  virtual bool LoadFont(const std::string& path, int pixelHeight, int flags) = 0;
  virtual void UseDefaultFont(int pixelHeight) = 0;
  virtual void Pause(int milliseconds) = 0;
  // Discards pending key hits, then waits for any key.
  virtual void WaitKey() = 0;
};

// The screen the game draws on; a surface that ignores everything until one is set.
TScreen& Screen();
// Sets the screen (not owned; it must outlive the game); nullptr restores the silent one.
void SetScreen(TScreen* screen);

} // namespace kelvra::dungeon
