// A modal warning box: its own small SDL window, drawn with OpenGL and the 2-D text layer.
#include "platform/messagebox.h"

#include "platform/draw2d.h"
#include "platform/window.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

namespace kelvra::platform {

namespace {

// Layout in window pixels: margins around the icon, text and OK button.
constexpr int MARGIN = 20;
constexpr int ICON_SIZE = 40;
constexpr int BUTTON_WIDTH = 80;
constexpr int BUTTON_HEIGHT = 26;

// Contains is half-open: with X 200 and Width 80, x 200 to 279 is inside and 280 is not.
struct TRect {
  int X, Y, Width, Height;
  bool Contains(int x, int y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
};

void FillRect(const TRect& rect, float r, float g, float b) {
  glColor3f(r, g, b);
  glBegin(GL_QUADS);
  glVertex2i(rect.X, rect.Y);
  glVertex2i(rect.X + rect.Width, rect.Y);
  glVertex2i(rect.X + rect.Width, rect.Y + rect.Height);
  glVertex2i(rect.X, rect.Y + rect.Height);
  glEnd();
}

// A yellow triangle with a dark rim
void DrawWarningSign(int x, int y) {
  // The apex sits at the top centre of a size-by-size square; the inner triangle, inset 4 px left
  // and 5 px down with size 32, leaves the dark rim.
  const auto triangle = [](int left, int top, int size) {
    glBegin(GL_TRIANGLES);
    glVertex2i(left + size / 2, top);
    glVertex2i(left + size, top + size);
    glVertex2i(left, top + size);
    glEnd();
  };
  glColor3f(0.35f, 0.25f, 0.0f);
  triangle(x, y, ICON_SIZE);
  glColor3f(1.0f, 0.8f, 0.0f);
  triangle(x + 4, y + 5, ICON_SIZE - 8);
}

// The projection puts the origin top left with y down, so rectangles use the same pixel
// coordinates as SDL's mouse events that Contains checks.
void DrawBox(TGLWindow& window, TDraw2D& draw, const std::string& text, const TRect& button) {
  glViewport(0, 0, window.Width(), window.Height());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, window.Width(), window.Height(), 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0.93f, 0.93f, 0.93f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);

  DrawWarningSign(MARGIN, MARGIN);
  FillRect(button, 0.4f, 0.4f, 0.4f);
  // A light rectangle inset by 1 px on the dark one leaves a 1 px outline.
  FillRect({button.X + 1, button.Y + 1, button.Width - 2, button.Height - 2}, 0.98f, 0.98f, 0.98f);

  draw.SetColor(0, 0, 0);
  draw.DrawText(MARGIN + ICON_SIZE / 2 - draw.TextWidth("!") / 2, MARGIN + 17, "!");
  draw.DrawText(MARGIN * 2 + ICON_SIZE, MARGIN + 12, text);
  draw.DrawText(button.X + (button.Width - draw.TextWidth("OK")) / 2, button.Y + 5, "OK");
  draw.Flip();
}

// Only events of the box's own window count, by ID, apart from SDL_QUIT, which concerns the whole
// program.
bool EndsTheBox(const SDL_Event& event, Uint32 windowId, const TRect& button) {
  switch (event.type) {
  case SDL_QUIT:
    EndIfDisplayLost();
    return true;
  case SDL_WINDOWEVENT:
    return event.window.windowID == windowId && event.window.event == SDL_WINDOWEVENT_CLOSE;
  case SDL_KEYDOWN:
    return event.key.windowID == windowId &&
           (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER ||
            event.key.keysym.sym == SDLK_SPACE || event.key.keysym.sym == SDLK_ESCAPE);
  case SDL_MOUSEBUTTONUP:
    // Only the release position is tested, not where the press began.
    return event.button.windowID == windowId && event.button.button == SDL_BUTTON_LEFT &&
           button.Contains(event.button.x, event.button.y);
  default:
    return false;
  }
}

} // namespace

// Example: "ü" is C3 BC; C3 >> 5 is 6, so length 2; C3 & 0x1F is 3, then (3 << 6) | 0x3C gives
// 0xFC. The euro sign E2 82 AC gives 0x20AC, beyond 0xFF, so '?'.
std::string Utf8ToLatin1(const std::string& text) {
  std::string result;
  // One UTF-8 sequence a character; a broken sequence gives one "?" for its first byte
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 1;
    // 0x7F >> length keeps the lead's payload bits: 5 for two bytes, 4 for three, 3 for four.
    unsigned code = length == 1 ? lead : lead & (0x7F >> length);
    // A lone continuation byte or 0xF8 to 0xFF gets length 1 and fails here because it is not
    // below 0x80.
    bool valid = i + length <= text.size() && (length > 1 || lead < 0x80);
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    result += valid && code < 0x100 ? static_cast<char>(code) : '?';
    // On failure only one byte is passed, so "\xC3(" still gives "(" after its '?'.
    i += valid ? length : 1;
  }
  return result;
}

void ShowWarning(const std::string& caption, const std::string& text) {
  // Opening the box's window makes its own context current, so the caller's window and context are
  // saved first.
  SDL_Window* const previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext const previousContext = SDL_GL_GetCurrentContext();
  {
    TGLWindow window;
    const std::string line = Utf8ToLatin1(text);
    // The text's width is known only once a context exists, so the box is sized generously
    const int width = std::max(300, MARGIN * 3 + ICON_SIZE + static_cast<int>(line.size()) * 9);
    // 60 + 40 + 26 = 126: the icon row above the button row, with three margins.
    const int height = MARGIN * 3 + ICON_SIZE + BUTTON_HEIGHT;
    // Without a window, the unconverted text goes to stderr and nothing blocks.
    if (!window.Open(width, height, caption, false)) {
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    } else {
      TDraw2D draw(window);
      // For a width of 300 the button starts at x 200 and y 80.
      const TRect button{width - MARGIN - BUTTON_WIDTH, height - MARGIN - BUTTON_HEIGHT, BUTTON_WIDTH,
                         BUTTON_HEIGHT};
      const Uint32 windowId = SDL_GetWindowID(window.Handle());
      SDL_RaiseWindow(window.Handle());
      SDL_Event event;
      bool done = false;
      // Each pass redraws the box, at least every 200 ms without events, so an uncovered box shows
      // again; events that do not end it are taken off the queue and dropped.
      while (!done) {
        DrawBox(window, draw, line, button);
        if (SDL_WaitEventTimeout(&event, 200) != 0) {
          done = EndsTheBox(event, windowId, button);
        }
      }
    }
  }
  // Nothing to restore when no context was current before.
  if (previousWindow != nullptr) {
    SDL_GL_MakeCurrent(previousWindow, previousContext);
  }
}

} // namespace kelvra::platform
