// A desktop window with an OpenGL context, on SDL2.
#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

namespace kelvra::platform {

// Starts SDL's video part once. Unless SDL_VIDEODRIVER names drivers, only those that show windows
// on a screen are tried (not the offscreen or dummy ones, which would run without any window). The
// Wayland one, found or named, is handed to SDL only where a compositor answers and offers what that
// driver needs (WaylandCompositorShortfall); where SDL_VIDEODRIVER names it for one that does not, it
// counts as a named driver that could not start, and the names after it are tried. Where the
// Wayland driver may start, it starts under a guard over the compositor (TCompositorGuard), which is
// kept for the first window when that driver is the one started, and stops at once otherwise; on X
// (tried first) no guard is made. False when none of them finds a display, or when the drivers that
// SDL_VIDEODRIVER names do not start.
bool StartVideo();

// Ends a program whose StartVideo failed with one line on standard error and exit code -1: when the
// drivers that SDL_VIDEODRIVER names did not start although the X display opens, the line names them
// and gives SDL's reason; otherwise it is EndWithoutDisplay's line.
[[noreturn]] void EndWithoutVideo(std::string_view program);

// SDL reports a broken connection to the Wayland compositor as a quit event, as it does a close
// request. Where the connection of the current window (or else of the focused one) has failed, this
// ends the program with one line on standard error that says it lost its display, and exit code 1
// (as Xlib does on a lost X server); otherwise it does nothing.
void EndIfDisplayLost();

class TGLWindow {
public:
  TGLWindow() = default;
  ~TGLWindow();
  TGLWindow(const TGLWindow&) = delete;
  TGLWindow& operator=(const TGLWindow&) = delete;

  // Opens a window (never full screen) whose client area is width x height pixels, with a
  // double-buffered OpenGL legacy (not core-profile) context (and a depth buffer when asked) made current.
  // Starts the video part (StartVideo) when needed. False when it cannot start or when the window or
  // the context cannot be made; Failure() then says which, with SDL's reason.
  // On Wayland the window is made and shown, and its context made, under a guard over the compositor
  // (the one StartVideo left, or one of its own) that stops when this returns: a compositor that
  // goes away meanwhile ends the program as EndIfDisplayLost does, and SIGINT or SIGTERM with exit
  // code 0, as a close request would.
  bool Open(int width, int height, const std::string& title, bool depthBuffer);
  bool IsOpen() const { return Window != nullptr; }
  // What the last Open could not do, as "could not ...: reason"; empty after one that succeeded.
  const std::string& Failure() const { return FailureText; }

  // Shows the back buffer; never waits for the vertical blank.
  void Flip();

  int Width() const { return ClientWidth; }
  int Height() const { return ClientHeight; }
  SDL_Window* Handle() const { return Window; }

private:
  SDL_Window* Window = nullptr;
  void* Context = nullptr; // SDL_GLContext
  int ClientWidth = 0;
  int ClientHeight = 0;
  std::string FailureText;
};

// Ends a program whose window did not open with one line on standard error, the program's name and
// the window's Failure(), and exit code -1.
[[noreturn]] void EndWithoutWindow(std::string_view program, const TGLWindow& window);

} // namespace kelvra::platform
