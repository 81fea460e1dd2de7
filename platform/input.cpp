// Polled input on SDL2 events: hit counts per key code and mouse button, the pointer, the close request.
#include "platform/input.h"

#include "platform/window.h"

#include <SDL2/SDL.h>

#include <array>

namespace kelvra::platform {

namespace {

constexpr int KEY_CODES = 256;
// Index 0 stands for no button: ButtonFromSDL returns it for buttons it does not map, and those
// presses are not counted.
constexpr int MOUSE_BUTTONS = 4;

struct TInputState {
  std::array<int, KEY_CODES> KeyHits{};
  std::array<int, MOUSE_BUTTONS> MouseHits{};
  int MouseX = 0;
  int MouseY = 0;
  bool CloseRequest = false;
  bool RepaintRequest = false;
};

// One state shared by every function here; counts and requests build up between reads.
TInputState& State() {
  static TInputState state;
  return state;
}

int ButtonFromSDL(int sdlButton) {
  switch (sdlButton) {
  case SDL_BUTTON_LEFT:
    return MOUSE_LEFT;
  case SDL_BUTTON_RIGHT:
    return MOUSE_RIGHT;
  case SDL_BUTTON_MIDDLE:
    return MOUSE_MIDDLE;
  default:
    return 0;
  }
}

// Books one event; true when it was a key press (not an auto-repeat)
bool HandleEvent(const SDL_Event& event) {
  TInputState& state = State();
  switch (event.type) {
  case SDL_QUIT:
    EndIfDisplayLost();
    state.CloseRequest = true;
    break;
  case SDL_WINDOWEVENT:
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      state.CloseRequest = true;
      break;
    // Uncovered: EXPOSED; mapped again (X): RESTORED, SHOWN, then EXPOSED
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
      state.RepaintRequest = true;
      break;
    default:
      break;
    }
    break;
  case SDL_KEYDOWN:
    // Auto-repeats are ignored; a press of an unmapped key is counted nowhere but still returns
    // true, so any key ends WaitKey.
    if (event.key.repeat == 0) {
      const int code = VirtualKeyFromSDL(event.key.keysym.sym);
      if (code != 0) {
        ++state.KeyHits[code];
      }
      return true;
    }
    break;
  case SDL_MOUSEMOTION:
    state.MouseX = event.motion.x;
    state.MouseY = event.motion.y;
    break;
  case SDL_MOUSEBUTTONDOWN: {
    // A click also sets the pointer position to where it happened.
    state.MouseX = event.button.x;
    state.MouseY = event.button.y;
    const int button = ButtonFromSDL(event.button.button);
    if (button != 0) {
      ++state.MouseHits[button];
    }
    break;
  }
  default:
    break;
  }
  return false;
}

void PumpEvents() {
  // Before SDL's event subsystem is started nothing is polled, and the queries return the stored
  // state.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
    return;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    HandleEvent(event);
  }
}

// Reads a counter or a request and clears it
template <typename T> T Take(T& counter) {
  // Read and reset: after three presses of A, KeyHits('A') gives 3 and the next call gives 0.
  const T value = counter;
  counter = T{};
  return value;
}

} // namespace

int VirtualKeyFromSDL(int sdlKeycode) {
  switch (sdlKeycode) {
  case SDLK_ESCAPE:
    return KEY_ESCAPE;
  case SDLK_LEFT:
    return KEY_LEFT;
  case SDLK_UP:
    return KEY_UP;
  case SDLK_RIGHT:
    return KEY_RIGHT;
  case SDLK_DOWN:
    return KEY_DOWN;
  default:
    break;
  }
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
    // Letters map to upper case and digits to their own characters: SDLK_c gives 'C', SDLK_7 gives
    // '7'.
    return '0' + (sdlKeycode - SDLK_0);
  }
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
    return 'A' + (sdlKeycode - SDLK_a);
  }
  return 0;
}

int KeyHits(int keyCode) {
  PumpEvents();
  // Codes outside the array give 0, after the events have still been pumped.
  if (keyCode < 0 || keyCode >= KEY_CODES) {
    return 0;
  }
  return Take(State().KeyHits[keyCode]);
}

int MouseHits(int button) {
  PumpEvents();
  if (button < 0 || button >= MOUSE_BUTTONS) {
    return 0;
  }
  return Take(State().MouseHits[button]);
}

int MouseX() {
  PumpEvents();
  // Reading the pointer does not reset it.
  return State().MouseX;
}

int MouseY() {
  PumpEvents();
  return State().MouseY;
}

bool CloseRequested() {
  PumpEvents();
  return Take(State().CloseRequest);
}

bool RepaintRequested() {
  PumpEvents();
  return Take(State().RepaintRequest);
}

void FlushHits() {
  PumpEvents();
  TInputState& state = State();
  // Only the hit counts are cleared; the pointer and the close and repaint requests stay.
  state.KeyHits.fill(0);
  state.MouseHits.fill(0);
}

void WaitKey(const std::function<void()>& repaint) {
  // Presses made before the call are discarded, so they cannot end the wait at once.
  FlushHits();
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
    return;
  }
  // The key that ends the wait is consumed; a close request ends it too and stays pending
  SDL_Event event;
  while (!State().CloseRequest) {
    // A pending repaint request is taken and answered before each wait, so an expose during the
    // wait is redrawn on the next pass.
    if (repaint && Take(State().RepaintRequest)) {
      repaint();
    }
    // Each event is booked as usual; only a key press returns true and ends the wait, after
    // FlushHits so that this press is not counted later.
    if (SDL_WaitEventTimeout(&event, 100) != 0 && HandleEvent(event)) {
      FlushHits();
      return;
    }
  }
}

} // namespace kelvra::platform
