// 2-D drawing on the current OpenGL context: clear, a current colour, TrueType text.
// Text is queued into one vertex batch from a glyph atlas and drawn by Flush (and by Flip).
#pragma once

#include <memory>
#include <string>

namespace kelvra::platform {

class TGLWindow;

// LoadFont's style flag that asks for filtered (anti-aliased) glyph images; without it glyphs are
// rendered as sharp one-bit shapes.
constexpr int FONT_FILTERED = 4;
constexpr int DEFAULT_FONT_HEIGHT = 14;

class TDraw2D {
public:
  // Needs the window's GL context current; starts with the default font at 14 pixels.
  explicit TDraw2D(TGLWindow& window);
  ~TDraw2D();
  TDraw2D(const TDraw2D&) = delete;
  TDraw2D& operator=(const TDraw2D&) = delete;

  // Clears the screen to black and drops queued text.
  void Cls();
  // The current colour for text; channels are clamped to 0..255.
  void SetColor(int red, int green, int blue);
  // Loads a TrueType font at the given pixel height; flag 4 asks for filtered glyphs. Backslashes
  // in the path count as folder separators. False (and the current font unchanged) when the file
  // cannot be loaded. Text queued before the call is drawn first, in the old font.
  bool LoadFont(const std::string& path, int pixelHeight, int flags);
  // The default monospace font (found through fontconfig: "DejaVu Sans Mono", else "monospace").
  bool UseDefaultFont(int pixelHeight, int flags = 0);
  // Queues text (one byte a character, Latin-1) with its top-left corner at pixel (x, y) in the
  // current colour. Control characters draw nothing.
  void DrawText(int x, int y, const std::string& text);
  // Width in pixels of text in the current font.
  int TextWidth(const std::string& text) const;
  // Draws the queued text in one batch.
  void Flush();
  // Flush, then show the frame (no vertical sync).
  void Flip();

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
  TGLWindow& Window;
};

// The file of the default monospace font; empty when fontconfig finds none.
std::string DefaultFontFile();

} // namespace kelvra::platform
