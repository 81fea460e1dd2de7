// A desktop window with an OpenGL context, on SDL2.
#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

namespace kelvra::platform {

// Starts SDL's video part once, with the first driver that finds its display. Unless SDL_VIDEODRIVER
// names drivers, those that show windows on a screen are tried in SDL's order (not the offscreen or
// dummy ones, which would run without any window), the X one first; otherwise the named ones in the
// list's order. The Wayland one, found or named, is handed to SDL only where a compositor answers and
// offers what that driver needs (WaylandCompositorShortfall), and then under a guard over the
// compositor (TCompositorGuard), which is kept for the first window when that driver is the one
// started, and stops at once otherwise; on X no guard is made. Where the Wayland driver fails that
// check, or SDL's driver does not start for a reason of its own, the drivers after it in the list are
// tried: the named ones, or SDL's own (such as KMSDRM, on a text console's screen). False when none of
// them finds a display, or when the drivers that SDL_VIDEODRIVER names do not start.
bool StartVideo();

// Ends a program whose StartVideo failed with one line on standard error and exit code -1: when the
// drivers that SDL_VIDEODRIVER names did not start although the X display opens, the line names them
// and gives the reason of each driver that failed, in the list's order, joined by "; " (a list
// without the Wayland driver goes to SDL whole and gives SDL's one reason); otherwise it is
// EndWithoutDisplay's line.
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
  // SDL's reason alone; empty after an Open that succeeded, or where SDL gave none.
  const std::string& FailureReason() const { return Reason; }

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
  std::string Reason;

  void Fail(std::string_view failure);
};

// Ends a program whose window did not open with one line on standard error and exit code -1: the
// program's name and the window's Failure(), or, where failure is given, that text with SDL's reason
// ("could not open the game window: reason").
[[noreturn]] void EndWithoutWindow(std::string_view program, const TGLWindow& window,
                                   std::string_view failure = {});

} // namespace kelvra::platform
