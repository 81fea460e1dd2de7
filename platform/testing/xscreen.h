// The X server as a test sees it: find a window by its title, read back its pixels, ask it to close.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace kelvra::platform::testing {

using TWindowId = unsigned long;

struct TImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb; // rows from the top

  const std::uint8_t* At(int x, int y) const { return &Rgb[(static_cast<std::size_t>(y) * Width + x) * 3]; }
  // Pixels of the w x h box at (x, y), clipped to the image, for which test(r, g, b) holds
  template <typename Test> int Count(int x, int y, int w, int h, Test test) const {
    int count = 0;
    for (int row = y; row < y + h && row < Height; ++row) {
      for (int column = x; column < x + w && column < Width; ++column) {
        const std::uint8_t* const p = At(column, row);
        count += test(p[0], p[1], p[2]) ? 1 : 0;
      }
    }
    return count;
  }
  bool operator==(const TImage&) const = default;
  bool AllBlack() const;
};

class TXScreen {
public:
  // A connection to the display named (by default that of DISPLAY)
  explicit TXScreen(const std::string& display = "");
  bool Connected() const { return Connection != nullptr; }

  // A viewable window with exactly that title, or 0
  TWindowId Find(const std::string& title) const;
  TWindowId WaitFor(const std::string& title, std::chrono::milliseconds timeout) const;
  TImage Capture(TWindowId window) const;
  // The next frame that differs from the given one (any frame when it is empty), is not all black,
  // and stays the same over two reads; an empty image when none shows within the timeout
  TImage WaitForNewStableFrame(TWindowId window, const TImage& previous,
                               std::chrono::milliseconds timeout) const;
  // Waits until the window has been drawn into the given number of times from the call on, as the
  // DAMAGE extension reports each drawing request (one for each buffer flip of a GL window); false
  // when that does not happen within the timeout
  bool WaitForDraws(TWindowId window, int draws, std::chrono::milliseconds timeout) const;
  // What a window manager's close button sends
  void RequestClose(TWindowId window) const;
  // Maps a plain white window of the test's own exactly over the window, raised above it, and
  // returns it once it is viewable; 0 when the window is not viewable or the cover does not show
  TWindowId Cover(TWindowId window) const;
  // Destroys a window that the test made (Cover)
  void Destroy(TWindowId window) const;
  // Unmaps or maps the window, as a window manager or the program itself could, and waits until
  // it is viewable or no longer; false when that does not happen within the timeout
  bool SetMapped(TWindowId window, bool mapped,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // Waits until the window is viewable, gives it the keyboard focus and waits until the server
  // reports the focus in it, asking again each round; false when that does not happen within the
  // timeout (the window gone, say)
  bool Focus(TWindowId window, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // Taps keys into the window through XTest, one chord after another, each once the window has the
  // focus: key names as X keysym names or ctrl, shift and alt, chords joined by "+", separated by
  // spaces ("ctrl+q Return"); delay is how long each tap takes, half held and half released. False
  // when a name is unknown or the window does not take the focus.
  bool Keys(TWindowId window, const std::string& keys,
            std::chrono::milliseconds delay = std::chrono::milliseconds(50)) const;

private:
  TWindowId FindBelow(TWindowId parent, const std::string& title) const;
  // Whether the keyboard focus is the window or one of its descendants
  bool HasFocus(TWindowId window) const;
  // Waits until the window is viewable or no longer; false when it does not become so in time
  bool WaitViewable(TWindowId window, bool viewable, std::chrono::milliseconds timeout) const;

  struct TCloser {
    void operator()(_XDisplay* display) const;
  };
  std::unique_ptr<_XDisplay, TCloser> Connection;
};

} // namespace kelvra::platform::testing
