// Whether a Wayland compositor is there to show windows, whether the connection to it broke, and the
// end of a program that lost it.
#pragma once

#include <string>

struct wl_display;

namespace kelvra::platform {

// Why the connection that the Wayland client library would make does not lead to a compositor that
// offers what SDL's Wayland driver needs to start without crashing; empty where it does. A socket
// handed over in WAYLAND_SOCKET must be a connected Unix stream socket whose peer has not hung up (it
// is only looked at: a connection serves one client, and the program's will be the first to speak on
// it, so its peer is taken as the compositor that started the program). Otherwise WAYLAND_DISPLAY
// names the socket, alone when it is an absolute path and else in XDG_RUNTIME_DIR (which counts only
// when absolute); it must take a connection and answer one round trip in which its registry
// announces wl_compositor, wl_subcompositor, wl_shm, wl_seat and xdg_wm_base, and the reason names
// those it lacks. A server that accepts and never answers keeps this waiting, as it would keep any
// client of it.
std::string WaylandCompositorShortfall();

// Whether the client library, without a WAYLAND_SOCKET, knows where the compositor's socket is:
// WAYLAND_DISPLAY is an absolute path, or XDG_RUNTIME_DIR is one to look in.
bool WaylandSocketPathKnown();

// Why the connection failed, as an errno value (EPROTO when the compositor ended it for an error);
// 0 while it works.
int WaylandConnectionError(wl_display* display);

// Ends the program as Xlib does one whose X server went away: one line on standard error that says
// it lost its display and why the connection failed (error, an errno value), and exit code 1, without
// the exit handlers, which could take windows down through the broken connection. Safe from any thread.
[[noreturn]] void EndWithLostCompositor(int error);

} // namespace kelvra::platform
