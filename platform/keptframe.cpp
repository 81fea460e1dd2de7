// A window's last frame, read back from its back buffer and drawn into it again, on OpenGL.
#include "platform/keptframe.h"

#include "platform/window.h"

// glWindowPos2i (OpenGL 1.4) places the copy in window coordinates, whatever the matrices are
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

namespace kelvra::platform {

void TKeptFrame::Flip() {
  Width = Window.Width();
  Height = Window.Height();
  // The same size every time: the buffer is allocated once
  Pixels.resize(static_cast<std::size_t>(Width) * Height * 4);
  glPushAttrib(GL_PIXEL_MODE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
  glPopClientAttrib();
  glPopAttrib();
  Window.Flip();
}

void TKeptFrame::ShowAgain() {
  if (Pixels.empty()) {
    return;
  }
  // The copy goes in unchanged: nothing blended, tested or textured
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_PIXEL_MODE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DITHER);
  glDisable(GL_FOG);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDrawBuffer(GL_BACK);
  glPixelZoom(1.0f, 1.0f);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glWindowPos2i(0, 0);
  glDrawPixels(Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
  glPopClientAttrib();
  glPopAttrib();
  Window.Flip();
}

} // namespace kelvra::platform
