// A watch over the Wayland compositor through a connection and a thread of its own.
#include "platform/compositorguard.h"

#include "platform/fatal.h"
#include "platform/wayland.h"

#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace kelvra::platform {

namespace {

// The signals that SDL turns into a request to quit
constexpr std::array<int, 2> QUIT_SIGNALS{SIGINT, SIGTERM};

// What the watch's thread is told through its pipe: to stop, or that a quit signal came
constexpr char STOP = 's';
constexpr char SIGNALLED = 'q';

// The pipe to the watch's thread, for the signal handler as well. It is made once and never closed,
// so that a handler still running while a watch stops never writes into a descriptor reused by then;
// a new watch empties it first.
struct TPipe {
  int Read = -1;
  int Write = -1;
};
// Its write end, for the signal handler (a lock-free atomic can be read there)
std::atomic<int> HandlerPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);
const TPipe& WatchPipe() {
  static const TPipe pipe = [] {
    std::array<int, 2> ends{-1, -1};
    if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
      return TPipe{};
    }
    HandlerPipe = ends[1];
    return TPipe{ends[0], ends[1]};
  }();
  return pipe;
}

void Tell(int fd, const char& message) {
  const ssize_t written = write(fd, &message, 1);
  static_cast<void>(written);
}

// The quit signal that the handler took while a watch ran; 0 when none came
volatile std::sig_atomic_t SignalTaken = 0;

void TakeQuitSignal(int signal) {
  const int saved = errno;
  SignalTaken = signal;
  Tell(HandlerPipe, SIGNALLED);
  errno = saved;
}

bool HasHandler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 ||
         (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

// A connection of the guard's own to the compositor; nullptr where it cannot have one. The client
// library would take a handed-over socket, the program's one connection, for its own.
wl_display* ConnectOwn() {
  return std::getenv("WAYLAND_SOCKET") == nullptr && WaylandSocketPathKnown() ? wl_display_connect(nullptr)
                                                                              : nullptr;
}

void Drain(int fd) {
  std::array<char, 64> bytes{};
  while (read(fd, bytes.data(), bytes.size()) > 0) {
  }
}

// The watch's thread: ends the program where the connection (if any) breaks or a quit signal comes,
// and returns when it is told to stop. The compositor is never asked anything, so whatever it sends
// is only read.
void WatchCompositor(wl_display* display) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  // poll passes over a descriptor of -1
  std::array<pollfd, 2> ready{
      {{display == nullptr ? -1 : wl_display_get_fd(display), POLLIN, 0}, {WatchPipe().Read, POLLIN, 0}}};
  for (;;) {
    if (poll(ready.data(), ready.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    if (ready[0].revents != 0 && wl_display_dispatch(display) < 0) {
      EndWithLostCompositor(wl_display_get_error(display));
    }
    if (ready[1].revents != 0) {
      std::array<char, 64> bytes{};
      const ssize_t count = read(WatchPipe().Read, bytes.data(), bytes.size());
      const auto end = bytes.begin() + std::max<ssize_t>(count, 0);
      if (std::find(bytes.begin(), end, SIGNALLED) != end) {
        // As a close request ends the program, without the exit handlers, which would run here
        // while the program's own thread is inside SDL
        EndWithError("", 0);
      }
      if (std::find(bytes.begin(), end, STOP) != end) {
        return;
      }
    }
  }
}

} // namespace

struct TCompositorGuard::TWatch {
  struct TDisconnect {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
  };
  std::unique_ptr<wl_display, TDisconnect> Display;
  std::array<struct sigaction, QUIT_SIGNALS.size()> Previous{};
  std::array<bool, QUIT_SIGNALS.size()> TakenOver{};
  std::thread Thread;

  TWatch() : Display(ConnectOwn()) {
    Drain(WatchPipe().Read);
    SignalTaken = 0;
    Thread = std::thread(WatchCompositor, Display.get());
    struct sigaction taking {};
    taking.sa_handler = TakeQuitSignal;
    taking.sa_flags = SA_RESTART;
    sigemptyset(&taking.sa_mask);
    for (std::size_t i = 0; i < QUIT_SIGNALS.size(); ++i) {
      TakenOver[i] = sigaction(QUIT_SIGNALS[i], nullptr, &Previous[i]) == 0 && HasHandler(Previous[i]) &&
                     sigaction(QUIT_SIGNALS[i], &taking, nullptr) == 0;
    }
  }

  ~TWatch() {
    for (std::size_t i = 0; i < QUIT_SIGNALS.size(); ++i) {
      if (TakenOver[i]) {
        sigaction(QUIT_SIGNALS[i], &Previous[i], nullptr);
      }
    }
    Tell(WatchPipe().Write, STOP);
    Thread.join();
    // A signal taken while the watch stopped, after its thread had read the stop: it goes to the
    // handler given back
    const int signal = SignalTaken;
    SignalTaken = 0;
    if (signal != 0) {
      raise(signal);
    }
  }
  TWatch(const TWatch&) = delete;
  TWatch& operator=(const TWatch&) = delete;
};

TQuitSignalsHeld::TQuitSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : QUIT_SIGNALS) {
    sigaddset(&held, signal);
  }
  pthread_sigmask(SIG_BLOCK, &held, &Previous);
}

TQuitSignalsHeld::~TQuitSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &Previous, nullptr);
}

TCompositorGuard::TCompositorGuard() {
  if (WatchPipe().Read >= 0) {
    Watch = std::make_unique<TWatch>();
  }
}

TCompositorGuard::~TCompositorGuard() = default;

} // namespace kelvra::platform
