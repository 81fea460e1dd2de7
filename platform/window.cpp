// A desktop window with an OpenGL context, on SDL2.
#include "platform/window.h"

#include <SDL2/SDL.h>

namespace kelvra::platform {

TGLWindow::~TGLWindow() {
  if (Context != nullptr) {
    SDL_GL_DeleteContext(Context);
  }
  if (Window != nullptr) {
    SDL_DestroyWindow(Window);
  }
}

bool TGLWindow::Open(int width, int height, const std::string& title, bool depthBuffer) {
  // A click that focuses the window counts as a click
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }

  // Double-buffered legacy context (no profile asked for, so drivers that report old versions
  // still give one): the programs draw with the fixed pipeline
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBuffer ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (Window == nullptr) {
    return false;
  }
  Context = SDL_GL_CreateContext(Window);
  if (Context == nullptr) {
    SDL_DestroyWindow(Window);
    Window = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(Window, Context);
  // Fails where the driver has no swap control (Xvfb); the loops pace themselves anyway
  SDL_GL_SetSwapInterval(0);
  SDL_GL_GetDrawableSize(Window, &ClientWidth, &ClientHeight);
  return true;
}

void TGLWindow::Flip() {
  if (Window != nullptr) {
    SDL_GL_SwapWindow(Window);
  }
}

} // namespace kelvra::platform
