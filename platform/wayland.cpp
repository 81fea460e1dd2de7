// Whether a Wayland compositor serves, whether the connection to it broke, and the end of a program
// that lost it, through the Wayland client library.
#include "platform/wayland.h"

#include "platform/fatal.h"

#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvra::platform {

namespace {

// The descriptor that WAYLAND_SOCKET names, read as the client library reads it; -1 when it names none.
int HandedOverSocket(const char* value) {
  errno = 0;
  char* end = nullptr;
  const long number = std::strtol(value, &end, 10);
  if (errno != 0 || end == value || *end != '\0' || number < 0 || number > 0x7fffffff) {
    return -1;
  }
  return static_cast<int>(number);
}

bool IsConnectedUnixStream(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) {
    return false;
  }
  sockaddr_storage address{};
  length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.ss_family != AF_UNIX) {
    return false;
  }
  length = sizeof address;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return false;
  }
  // A peer that has closed or shut down its side leaves the socket connected in name only
  pollfd state{fd, POLLRDHUP, 0};
  return poll(&state, 1, 0) == 0;
}

void Quiet(const char* /*format*/, va_list /*arguments*/) {}

// The globals without which SDL's Wayland driver crashes while it starts, libdecor's cairo plugin
// with it (that one needs the subcompositor); an output it can do without, it then finds no screen.
constexpr std::array<std::string_view, 5> NEEDED_GLOBALS{"wl_compositor", "wl_subcompositor", "wl_shm",
                                                         "wl_seat", "xdg_wm_base"};

// Which of the needed globals the registry has announced, by their places in NEEDED_GLOBALS
using TOffered = std::array<bool, NEEDED_GLOBALS.size()>;

void Announced(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
               uint32_t /*version*/) {
  const auto found = std::find(NEEDED_GLOBALS.begin(), NEEDED_GLOBALS.end(), interface);
  if (found != NEEDED_GLOBALS.end()) {
    (*static_cast<TOffered*>(data))[static_cast<std::size_t>(found - NEEDED_GLOBALS.begin())] = true;
  }
}

void Withdrawn(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

// Which needed globals the compositor announces in one round trip; nullopt where it does not answer
std::optional<TOffered> NeededGlobalsOffered(wl_display* display) {
  TOffered offered{};
  wl_registry* const registry = wl_display_get_registry(display);
  if (registry == nullptr) {
    return std::nullopt;
  }
  static const wl_registry_listener listener{Announced, Withdrawn};
  wl_registry_add_listener(registry, &listener, &offered);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  return answered ? std::optional<TOffered>(offered) : std::nullopt;
}

// Why a compositor that announced those globals would not serve SDL's Wayland driver; empty where it
// announced them all
std::string Lacking(const TOffered& offered) {
  std::string missing;
  for (std::size_t i = 0; i < NEEDED_GLOBALS.size(); ++i) {
    if (!offered[i]) {
      missing += (missing.empty() ? "" : ", ") + std::string(NEEDED_GLOBALS[i]);
    }
  }
  return missing.empty() ? missing
                         : "the Wayland compositor lacks what SDL's Wayland driver needs: " + missing;
}

// What the client library does with its messages when no handler is set.
void ToStandardError(const char* format, va_list arguments) {
  std::vfprintf(stderr, format, arguments);
}

} // namespace

std::string WaylandCompositorShortfall() {
  if (const char* const socket = std::getenv("WAYLAND_SOCKET")) {
    const int fd = HandedOverSocket(socket);
    return fd >= 0 && IsConnectedUnixStream(fd)
               ? ""
               : "WAYLAND_SOCKET names no open connection to a Wayland compositor";
  }
  if (!WaylandSocketPathKnown()) {
    return "no Wayland compositor can be found: neither WAYLAND_DISPLAY nor XDG_RUNTIME_DIR is an absolute "
           "path";
  }
  // A server that is no compositor makes the library write what it found wrong; the program then
  // goes on without Wayland, so that would be a line too many.
  wl_log_set_handler_client(Quiet);
  wl_display* const display = wl_display_connect(nullptr);
  std::string shortfall;
  // The socket looked at: the one WAYLAND_DISPLAY names, else wayland-0, as the client library takes it
  const bool named = std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (display == nullptr) {
    shortfall = std::string("no Wayland compositor takes a connection ") +
                (named ? "where WAYLAND_DISPLAY leads" : "at wayland-0 in XDG_RUNTIME_DIR");
  } else if (const std::optional<TOffered> offered = NeededGlobalsOffered(display)) {
    shortfall = Lacking(*offered);
  } else {
    shortfall = std::string("what ") + (named ? "WAYLAND_DISPLAY" : "wayland-0 in XDG_RUNTIME_DIR") +
                " leads to does not answer as a Wayland compositor";
  }
  if (display != nullptr) {
    wl_display_disconnect(display);
  }
  wl_log_set_handler_client(ToStandardError);
  return shortfall;
}

// Without an absolute display path, the client library looks in XDG_RUNTIME_DIR, which it takes only
// as an absolute path (it complains on standard error when that is not set, empty or relative).
bool WaylandSocketPathKnown() {
  const char* const display = std::getenv("WAYLAND_DISPLAY");
  const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
  return (display != nullptr && display[0] == '/') || (runtime != nullptr && runtime[0] == '/');
}

int WaylandConnectionError(wl_display* display) {
  return wl_display_get_error(display);
}

void EndWithLostCompositor(int error) {
  // strerror's own buffer is shared between threads; this one is not
  std::array<char, 128> reason{};
  EndWithError(std::string(program_invocation_short_name) +
                   " lost its display: the connection to the Wayland compositor failed (" +
                   strerror_r(error, reason.data(), reason.size()) + ").\n",
               1);
}

} // namespace kelvra::platform
