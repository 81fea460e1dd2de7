// Whether a Wayland compositor is there to show windows.
#pragma once

namespace kelvra::platform {

// Whether the connection that the Wayland client library would make leads to a compositor. A socket
// handed over in WAYLAND_SOCKET must be a connected Unix stream socket whose peer has not hung up
// (it is only looked at: a connection serves one client, and the program's will be the first to
// speak on it). Otherwise WAYLAND_DISPLAY names the socket, alone when it is an absolute path and
// else in XDG_RUNTIME_DIR (which counts only when absolute); it must take a connection and answer
// one round trip. A server that accepts and never answers keeps this waiting, as it would keep
// any client of it.
bool WaylandCompositorAnswers();

} // namespace kelvra::platform
