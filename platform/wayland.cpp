// Whether a Wayland compositor answers, through the Wayland client library.
#include "platform/wayland.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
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

// Without an absolute display path, the client library looks in XDG_RUNTIME_DIR, which it takes only
// as an absolute path (it complains on standard error when that is not set, empty or relative).
bool SocketPathKnown() {
  const char* const display = std::getenv("WAYLAND_DISPLAY");
  const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
  return (display != nullptr && display[0] == '/') || (runtime != nullptr && runtime[0] == '/');
}

void Quiet(const char* /*format*/, va_list /*arguments*/) {}

// What the client library does with its messages when no handler is set.
void ToStandardError(const char* format, va_list arguments) {
  std::vfprintf(stderr, format, arguments);
}

} // namespace

bool WaylandCompositorAnswers() {
  if (const char* const socket = std::getenv("WAYLAND_SOCKET")) {
    const int fd = HandedOverSocket(socket);
    return fd >= 0 && IsConnectedUnixStream(fd);
  }
  if (!SocketPathKnown()) {
    return false;
  }
  // A server that is no compositor makes the library write what it found wrong; the program then
  // goes on without Wayland, so that would be a line too many.
  wl_log_set_handler_client(Quiet);
  wl_display* const display = wl_display_connect(nullptr);
  const bool answered = display != nullptr && wl_display_roundtrip(display) >= 0;
  if (display != nullptr) {
    wl_display_disconnect(display);
  }
  wl_log_set_handler_client(ToStandardError);
  return answered;
}

} // namespace kelvra::platform
