// The X server as a test sees it, on Xlib.
#include "platform/testing/xscreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <sstream>
#include <thread>
#include <vector>

namespace kelvra::platform::testing {

// Also true for an empty image, since all_of holds on no elements; WaitForNewStableFrame checks
// emptiness itself before this.
bool TImage::AllBlack() const {
  return std::all_of(Rgb.begin(), Rgb.end(), [](std::uint8_t value) { return value == 0; });
}

// Deleter of Connection, so the display connection closes when the TXScreen goes.
void TXScreen::TCloser::operator()(_XDisplay* display) const {
  XCloseDisplay(display);
}

namespace {

// Windows of a program that is ending vanish while the tree is walked or a window is read; the call
// on such a window then fails and says so, where Xlib's own handler would end the test process.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) {
  // Returning 0 lets the failing call report failure through its own return value;
  // XSetErrorHandler installs this for every connection in the process, not just this one.
  return 0;
}

// The key codes of one chord ("ctrl+q"), modifiers first; empty when a name is unknown.
std::vector<KeyCode> ChordCodes(Display* display, const std::string& chord) {
  // Names are split on '+' and kept in the order written, so "ctrl+q" gives the codes of Control_L
  // then q; modifiers come first only when the chord names them first.
  std::vector<KeyCode> codes;
  std::istringstream names(chord);
  for (std::string name; std::getline(names, name, '+');) {
    const KeySym symbol = name == "ctrl"    ? XK_Control_L
                          : name == "shift" ? XK_Shift_L
                          : name == "alt"   ? XK_Alt_L
                                            : XStringToKeysym(name.c_str());
    // An unknown name yields NoSymbol and a keysym with no key on this keyboard yields code 0;
    // either one rejects the whole chord.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) {
      return {};
    }
    codes.push_back(code);
  }
  return codes;
}

} // namespace

TXScreen::TXScreen(const std::string& display)
    : Connection(XOpenDisplay(display.empty() ? nullptr : display.c_str())) {
  XSetErrorHandler(IgnoreError);
}

TWindowId TXScreen::Find(const std::string& title) const {
  // Depth-first from the root window of the default screen; 0 when no viewable window has that
  // exact title.
  return FindBelow(DefaultRootWindow(Connection.get()), title);
}

TWindowId TXScreen::WaitFor(const std::string& title, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  TWindowId window = Find(title);
  // Looks once even with a zero timeout, then every 50 ms; 0 once the deadline passes.
  while (window == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window = Find(title);
  }
  return window;
}

TImage TXScreen::Capture(TWindowId window) const {
  TImage image;
  XWindowAttributes attributes{};
  // A window that has vanished gives an empty image here or at XGetImage.
  if (XGetWindowAttributes(Connection.get(), window, &attributes) == 0) {
    return image;
  }
  XImage* const raw = XGetImage(Connection.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (raw == nullptr) {
    return image;
  }
  const auto destroy = [](XImage* ximage) { XDestroyImage(ximage); };
  // Frees the XImage on every return below.
  const std::unique_ptr<XImage, decltype(destroy)> owner(raw, destroy);
  image.Width = attributes.width;
  image.Height = attributes.height;
  // Three bytes per pixel, row by row from the top left.
  image.Rgb.reserve(static_cast<std::size_t>(image.Width) * image.Height * 3);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      const unsigned long pixel = XGetPixel(raw, x, y);
      // Each channel is masked, then shifted by 16, 8 or 0: pixel 0x00FF8040 with masks 0xFF0000,
      // 0xFF00 and 0xFF gives 255, 128, 64.
      image.Rgb.push_back(static_cast<std::uint8_t>((pixel & raw->red_mask) >> 16));
      image.Rgb.push_back(static_cast<std::uint8_t>((pixel & raw->green_mask) >> 8));
      image.Rgb.push_back(static_cast<std::uint8_t>(pixel & raw->blue_mask));
    }
  }
  return image;
}

TImage TXScreen::WaitForNewStableFrame(TWindowId window, const TImage& previous,
                                       std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  TImage last;
  while (std::chrono::steady_clock::now() < deadline) {
    TImage frame = Capture(window);
    // A frame is taken only when two captures 100 ms apart match, it is neither empty nor all
    // black, and it differs from previous; last starts empty, so the first capture never
    // qualifies.
    if (!frame.Rgb.empty() && !frame.AllBlack() && frame != previous && frame == last) {
      return frame;
    }
    last = std::move(frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Empty on timeout, which callers can tell apart from any returned frame.
  return {};
}

bool TXScreen::WaitForDraws(TWindowId window, int draws, std::chrono::milliseconds timeout) const {
  Display* const display = Connection.get();
  int eventBase = 0;
  int errorBase = 0;
  // False at once when the server lacks the Damage extension.
  if (XDamageQueryExtension(display, &eventBase, &errorBase) == 0) {
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Raw rectangles: every drawing request reports its rectangles, the last of them without "more"
  const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
  int seen = 0;
  while (seen < draws && std::chrono::steady_clock::now() < deadline) {
    // Drains every queued event; events other than this damage's notifications are consumed and
    // dropped.
    while (seen < draws && XPending(display) > 0) {
      XEvent event{};
      XNextEvent(display, &event);
      if (event.type == eventBase + XDamageNotify) {
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        // Only a notification without "more" counts, so each drawing request counts once however
        // many rectangles it reports.
        seen += notify.damage == damage && !notify.more ? 1 : 0;
      }
    }
    if (seen < draws) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  XDamageDestroy(display, damage);
  // Discards whatever events are still queued, so later calls on this connection start from an
  // empty queue.
  XSync(display, True);
  return seen >= draws;
}

// Sends the WM_DELETE_WINDOW message a window manager sends on close; it does not wait for the
// window to go.
void TXScreen::RequestClose(TWindowId window) const {
  Display* const display = Connection.get();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // Empty event mask: the event goes to the window's creator client.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// Places an override-redirect window with a white background and no border over window, at its
// position on the root and of its size; 0 when window is not viewable or the cover does not appear
// within 30 s. The caller removes it with Destroy.
TWindowId TXScreen::Cover(TWindowId window) const {
  Display* const display = Connection.get();
  XWindowAttributes attributes{};
  Window child = 0;
  int x = 0;
  int y = 0;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
      XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) == 0) {
    return 0;
  }
  const int screen = XScreenNumberOfScreen(attributes.screen);
  const Window cover = XCreateSimpleWindow(
      display, attributes.root, x, y, static_cast<unsigned>(attributes.width),
      static_cast<unsigned>(attributes.height), 0, BlackPixel(display, screen), WhitePixel(display, screen));
  // Override-redirect: a window manager neither moves nor decorates it
  XSetWindowAttributes settings{};
  settings.override_redirect = True;
  XChangeWindowAttributes(display, cover, CWOverrideRedirect, &settings);
  XMapRaised(display, cover);
  if (!WaitViewable(cover, true, std::chrono::seconds(30))) {
    Destroy(cover);
    return 0;
  }
  return cover;
}

void TXScreen::Destroy(TWindowId window) const {
  XDestroyWindow(Connection.get(), window);
  // Returns only after the server has handled the destruction.
  XSync(Connection.get(), False);
}

// Returns whether the window reached the wanted state before the timeout.
bool TXScreen::SetMapped(TWindowId window, bool mapped, std::chrono::milliseconds timeout) const {
  Display* const display = Connection.get();
  if (mapped) {
    XMapWindow(display, window);
  } else {
    XUnmapWindow(display, window);
  }
  return WaitViewable(window, mapped, timeout);
}

bool TXScreen::WaitViewable(TWindowId window, bool viewable, std::chrono::milliseconds timeout) const {
  Display* const display = Connection.get();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // A round trip: the server has handled every request sent before.
    XWindowAttributes attributes{};
    // A window that no longer exists ends the wait with false.
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
      return false;
    }
    // Unmapping counts as done once the state is anything but IsViewable, including IsUnviewable
    // under an unmapped parent.
    if ((attributes.map_state == IsViewable) == viewable) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TXScreen::Focus(TWindowId window, std::chrono::milliseconds timeout) const {
  Display* const display = Connection.get();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked first so an already focused window costs no request.
    if (HasFocus(window)) {
      return true;
    }
    // A window that is not viewable refuses the focus (BadMatch, ignored here): wait for it.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable) {
      XSetInputFocus(display, window, RevertToParent, CurrentTime);
      if (HasFocus(window)) {
        return true;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Chords are separated by whitespace, as in "ctrl+q Return"; keys are pressed in order and
// released in reverse, each half taking delay / 2. Chords before an unknown name or a focus
// failure have already been typed when this returns false.
bool TXScreen::Keys(TWindowId window, const std::string& keys, std::chrono::milliseconds delay) const {
  Display* const display = Connection.get();
  std::istringstream chords(keys);
  for (std::string chord; chords >> chord;) {
    const std::vector<KeyCode> codes = ChordCodes(display, chord);
    if (codes.empty() || !Focus(window)) {
      return false;
    }
    for (const KeyCode code : codes) {
      XTestFakeKeyEvent(display, code, True, CurrentTime);
    }
    // The sync makes the server handle the presses before the pause, so the program sees the keys
    // held for that time.
    XSync(display, False);
    std::this_thread::sleep_for(delay / 2);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
      XTestFakeKeyEvent(display, *code, False, CurrentTime);
    }
    XSync(display, False);
    std::this_thread::sleep_for(delay / 2);
  }
  return true;
}

// True when the focus is the window or any descendant of it; None or PointerRoot as the focus
// gives false.
bool TXScreen::HasFocus(TWindowId window) const {
  Display* const display = Connection.get();
  // A round trip: the server has handled every request sent before.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // Up from the focus to the root, looking for the window.
  while (focus != None && focus != PointerRoot) {
    if (focus == window) {
      return true;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The focus window may vanish while walked; that ends with false.
    if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0) {
      return false;
    }
    if (children != nullptr) {
      XFree(children);
    }
    // The root has no parent to climb to, so the walk stops there.
    focus = focus == root ? None : parent;
  }
  return false;
}

// Pre-order depth-first: a child's own WM_NAME is compared before its subtree, and the first
// viewable exact match wins. Unviewable windows are still searched below, as a viewable match may
// only be nested there.
TWindowId TXScreen::FindBelow(TWindowId parent, const std::string& title) const {
  Display* const display = Connection.get();
  Window root = 0;
  Window parentOut = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // A parent that has vanished yields 0 for its whole subtree.
  if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) {
    return 0;
  }
  TWindowId found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (title == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
      XFree(name);
    }
    if (found == 0) {
      // Recursion depth follows the depth of the window tree.
      found = FindBelow(children[i], title);
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

} // namespace kelvra::platform::testing
