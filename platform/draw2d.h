// 2-D drawing on the current OpenGL context: clear, a current colour, TrueType text.
// Text is queued into one vertex batch from a glyph atlas and drawn by Flush (and by Flip).
#pragma once

#include <memory>
#include <string>

namespace kelvra::platform {

class TGLWindow;

class TDraw2D {
public:
  explicit TDraw2D(TGLWindow& window);
  ~TDraw2D();
  TDraw2D(const TDraw2D&) = delete;
  TDraw2D& operator=(const TDraw2D&) = delete;

  // Clears the screen to black and drops queued text.
  void Cls();
  // The current colour for text; channels are clamped to 0..255.
  void SetColor(int red, int green, int blue);
  // Loads a TrueType font at the given pixel height; flag 4 asks for filtered glyphs.
  // False (and the current font unchanged) when the file cannot be loaded.
  bool LoadFont(const std::string& path, int pixelHeight, int flags);
  // The default monospace font (found through fontconfig) at the given pixel height.
  bool UseDefaultFont(int pixelHeight);
  // Queues text with its top-left corner at pixel (x, y) in the current colour.
  void DrawText(int x, int y, const std::string& text);
  // Draws the queued text.
  void Flush();
  // Flush, then show the frame (no vertical sync).
  void Flip();

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
  TGLWindow& Window;
};

} // namespace kelvra::platform
