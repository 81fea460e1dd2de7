// Polled input: hit counts per key code and mouse button, the pointer, the close request.
#pragma once

#include <functional>

namespace kelvra::platform {

// Key codes are Windows virtual-key codes: 27 Escape, 37 Left, 38 Up, 39 Right, 40 Down,
// digits and letters by the ASCII code of the digit or upper-case letter.
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;

constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_RIGHT = 2;
constexpr int MOUSE_MIDDLE = 3;

// Maps an SDL key code to the virtual-key code; 0 for keys without one.
int VirtualKeyFromSDL(int sdlKeycode);

// Every reading first takes in the window system's pending events. A hit is one press;
// auto-repeat adds none. Reading a hit count or the close request clears it. The close request is
// the window's close button, and also SIGINT or SIGTERM (SDL turns them into a quit event). A quit
// event that comes of a lost Wayland compositor ends the program (EndIfDisplayLost).
int KeyHits(int keyCode);
int MouseHits(int button);
int MouseX();
int MouseY();
bool CloseRequested();
// Whether the window system has asked for the window's picture again since the last reading: the
// window was uncovered, or shown or restored after it was hidden (SDL's window events EXPOSED, SHOWN
// and RESTORED). Reading clears it.
bool RepaintRequested();

// Clears every pending hit, then waits until any key is pressed (or a close request arrives, which
// stays pending). The key that ends the wait counts as no hit. A repaint request that comes before
// or during the wait is answered by calling repaint, where one is given, and otherwise stays pending.
void WaitKey(const std::function<void()>& repaint = {});
// Forgets every pending key and mouse hit.
void FlushHits();

} // namespace kelvra::platform
