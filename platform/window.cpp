// A desktop window with an OpenGL context, on SDL2.
#include "platform/window.h"

#include "platform/compositorguard.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "platform/wayland.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace kelvra::platform {

namespace {

// The drivers that SDL_VIDEODRIVER named when they did not start, and SDL's reason; both empty while
// they have not failed.
struct TDriverFailure {
  std::string Drivers;
  std::string Reason;
};
TDriverFailure& NamedDriversFailure() {
  static TDriverFailure failure;
  return failure;
}

// SDL's drivers that draw into memory or nowhere: a program on them would run without a window.
bool ShowsWindows(std::string_view driver) {
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

// What failed, followed by the reason when there is one.
std::string WithReason(std::string_view failure, const std::string& reason) {
  return reason.empty() ? std::string(failure) : std::string(failure) + ": " + reason;
}

// Starts SDL's video part with the first of the drivers (a comma-separated list) that finds its
// display, as SDL_VIDEODRIVER would name them.
bool StartWith(const std::string& drivers) {
  if (drivers.empty()) {
    return false;
  }
  // SDL_VIDEODRIVER outranks a hint of normal priority even when it is set but empty, and for that
  // value SDL would try every driver it has, the offscreen one included.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return started;
}

void Append(std::string& list, std::string_view driver) {
  if (!list.empty()) {
    list += ',';
  }
  list += driver;
}

// Whether a name in SDL_VIDEODRIVER's list names SDL's Wayland driver (SDL takes the names in any case)
bool IsWayland(std::string_view name) {
  constexpr std::string_view wayland = "wayland";
  return name.size() == wayland.size() &&
         std::equal(name.begin(), name.end(), wayland.begin(), [](char letter, char lower) {
           return std::tolower(static_cast<unsigned char>(letter)) == lower;
         });
}

bool OnWayland() {
  const char* const driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "wayland";
}

// The guard over the compositor that StartVideo leaves for the first window; none where SDL's video
// part did not start on Wayland.
std::unique_ptr<TCompositorGuard>& StartGuard() {
  static std::unique_ptr<TCompositorGuard> guard;
  return guard;
}

// Runs start, which starts SDL's video part, under a guard over the compositor: SDL's Wayland driver
// waits on the compositor in loops that a broken connection would never end. Where that driver is the
// one started, the guard is kept for the first window (StartGuard); otherwise it stops here.
template <typename TStart> bool StartWatched(TStart start) {
  bool events = false;
  {
    // SDL's handlers of SIGINT and SIGTERM come with its event part, which the video part then holds;
    // the guard takes them over before the video part starts
    const TQuitSignalsHeld held;
    events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    StartGuard() = std::make_unique<TCompositorGuard>();
  }
  const bool started = start();
  const std::string reason = SDL_GetError();
  if (!started || !OnWayland()) {
    // The handlers go back before SDL's event part ends, which takes its own away
    StartGuard().reset();
  }
  if (events) {
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  SDL_SetError("%s", reason.c_str());
  return started;
}

// Drivers to try in their order: those before SDL's Wayland driver and those after it, as
// comma-separated lists, and the name of the Wayland driver, as the list gave it (empty where it is
// not among them); the Wayland driver named again later is tried only once
struct TDriverOrder {
  std::string Before;
  std::string Wayland;
  std::string After;

  void Add(std::string_view name) {
    if (!IsWayland(name)) {
      Append(Wayland.empty() ? Before : After, name);
    } else if (Wayland.empty()) {
      Wayland = name;
    }
  }
};

// Starts SDL's video part with the first of the drivers that finds its display. SDL's Wayland driver
// crashes on a connection that is no compositor's or one that lacks what it needs, so it is handed to
// SDL alone, only when those before it did not start and the compositor passes the check
// (WaylandCompositorShortfall), and then under a guard; where it does not start, for the check's
// reason or SDL's own, the drivers after it are tried. Where none starts, SDL's error gives the
// reasons of all the drivers that failed, in their order.
bool StartInOrder(const TDriverOrder& drivers) {
  std::string reasons;
  const auto failed = [&reasons](const std::string& reason) {
    reasons += (reasons.empty() ? "" : "; ") + reason;
  };
  const auto startedWith = [&failed](const std::string& list) {
    if (list.empty()) {
      return false;
    }
    if (StartWith(list)) {
      return true;
    }
    failed(SDL_GetError());
    return false;
  };
  if (startedWith(drivers.Before)) {
    return true;
  }
  if (!drivers.Wayland.empty()) {
    const std::string shortfall = WaylandCompositorShortfall();
    if (!shortfall.empty()) {
      failed(shortfall);
    } else if (StartWatched([&drivers] { return StartWith(drivers.Wayland); })) {
      return true;
    } else {
      failed(SDL_GetError());
    }
    if (startedWith(drivers.After)) {
      return true;
    }
  }
  SDL_SetError("%s", reasons.c_str());
  return false;
}

// The drivers that SDL_VIDEODRIVER names (asked), in their order, as SDL reads the list
TDriverOrder NamedDrivers(std::string_view asked) {
  TDriverOrder drivers;
  for (std::size_t start = 0; start <= asked.size();) {
    const std::size_t end = std::min(asked.find(',', start), asked.size());
    const std::string_view name = asked.substr(start, end - start);
    if (!name.empty()) {
      drivers.Add(name);
    }
    start = end + 1;
  }
  return drivers;
}

} // namespace

bool StartVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    return true;
  }
  const char* const asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') {
    // The named drivers in their order, SDL's Wayland one counted as one that could not start where
    // its compositor fails the check; a list without it goes to SDL as it is
    const TDriverOrder drivers = NamedDrivers(asked);
    if (!(drivers.Wayland.empty() ? SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 : StartInOrder(drivers))) {
      NamedDriversFailure() = {asked, SDL_GetError()};
      return false;
    }
    return true;
  }
  // The drivers that show windows, in SDL's own order; the Wayland one comes after the X one, and a
  // program on an X display never asks its compositor.
  TDriverOrder drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view driver = SDL_GetVideoDriver(i);
    if (ShowsWindows(driver)) {
      drivers.Add(driver);
    }
  }
  return StartInOrder(drivers);
}

void EndWithoutVideo(std::string_view program) {
  // Where the display opens, the drivers asked for are what failed, not the display.
  const TDriverFailure& failure = NamedDriversFailure();
  if (!failure.Drivers.empty() && DisplayReachable()) {
    EndWithError(std::string(program) + " could not start the video driver \"" + failure.Drivers +
                 "\": " + failure.Reason + "\n");
  }
  EndWithoutDisplay(program);
}

void EndIfDisplayLost() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (window == nullptr) {
    window = SDL_GetKeyboardFocus();
  }
  if (window == nullptr) {
    window = SDL_GetMouseFocus();
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WAYLAND) {
    return;
  }
  const int error = WaylandConnectionError(info.info.wl.display);
  if (error != 0) {
    EndWithLostCompositor(error);
  }
}

void EndWithoutWindow(std::string_view program, const TGLWindow& window, std::string_view failure) {
  const std::string said = failure.empty() ? window.Failure() : WithReason(failure, window.FailureReason());
  EndWithError(std::string(program) + " " + said + "\n");
}

TGLWindow::~TGLWindow() {
  if (Context != nullptr) {
    SDL_GL_DeleteContext(Context);
  }
  if (Window != nullptr) {
    SDL_DestroyWindow(Window);
  }
}

// Notes what Open could not do, with SDL's reason.
void TGLWindow::Fail(std::string_view failure) {
  Reason = SDL_GetError();
  FailureText = WithReason(failure, Reason);
}

bool TGLWindow::Open(int width, int height, const std::string& title, bool depthBuffer) {
  FailureText.clear();
  Reason.clear();
  // A click that focuses the window counts as a click
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (!StartVideo()) {
    Fail("could not start SDL's video part");
    return false;
  }
  // On Wayland the window is made and shown under a guard over the compositor, which stops when this
  // returns: the one that StartVideo left, or else one of its own
  std::unique_ptr<TCompositorGuard> guard = std::move(StartGuard());
  if (guard == nullptr && OnWayland()) {
    guard = std::make_unique<TCompositorGuard>();
  }

  // Double-buffered legacy context (no profile asked for, so drivers that report old versions
  // still give one): the programs draw with the fixed pipeline
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBuffer ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (Window == nullptr) {
    Fail("could not open an OpenGL window");
    return false;
  }
  Context = SDL_GL_CreateContext(Window);
  if (Context == nullptr) {
    Fail("could not make the OpenGL context of its window");
    SDL_DestroyWindow(Window);
    Window = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(Window, Context);
  // Fails where the driver has no swap control (Xvfb); the loops pace themselves anyway
  SDL_GL_SetSwapInterval(0);
  SDL_GL_GetDrawableSize(Window, &ClientWidth, &ClientHeight);
  return true;
}

void TGLWindow::Flip() {
  if (Window != nullptr) {
    SDL_GL_SwapWindow(Window);
  }
}

} // namespace kelvra::platform
