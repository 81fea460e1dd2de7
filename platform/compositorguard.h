// A watch over the Wayland compositor while a program cannot watch it itself.
//
// SDL's Wayland driver waits in loops of its own while it starts and while it shows a window (for
// the compositor's first configure of it), and those loops never end where the connection breaks:
// the program would spin. A guard opens a connection of its own to the same compositor and watches
// it from a thread of its own; where that connection breaks, the compositor is gone, and the guard
// ends the program as one that lost its display (EndWithLostCompositor: one line, exit code 1).
//
// While it watches, it also takes over the handlers of SIGINT and SIGTERM that turn them into a
// request to quit (SDL's, which queue a quit event that nobody reads during such a wait): either
// signal ends the program at once with exit code 0 and without a word, as a close request would.
// When it stops, the handlers are given back, and a signal that came while it stopped goes to them.
//
// A handed-over WAYLAND_SOCKET is one connection, the program's: there the guard watches no
// connection and takes over the signals only.
#pragma once

#include <csignal>
#include <memory>

namespace kelvra::platform {

class TCompositorGuard {
public:
  // Starts the watch: over a connection of its own where WAYLAND_SOCKET is unset and one to the
  // compositor that WAYLAND_DISPLAY names opens, over the signals in any case. One guard at a time.
  TCompositorGuard();
  // Ends the watch and closes its connection; it may still end the program, where the compositor
  // has gone or a signal has come by then.
  ~TCompositorGuard();
  TCompositorGuard(const TCompositorGuard&) = delete;
  TCompositorGuard& operator=(const TCompositorGuard&) = delete;

private:
  struct TWatch;
  std::unique_ptr<TWatch> Watch;
};

// Holds back the signals that a guard takes over in the calling thread while it lives: one that comes
// meanwhile waits, so that where a handler is put in place just before a guard starts, the guard's
// handler gets it, not that one.
class TQuitSignalsHeld {
public:
  TQuitSignalsHeld();
  ~TQuitSignalsHeld();
  TQuitSignalsHeld(const TQuitSignalsHeld&) = delete;
  TQuitSignalsHeld& operator=(const TQuitSignalsHeld&) = delete;

private:
  sigset_t Previous{};
};

} // namespace kelvra::platform
