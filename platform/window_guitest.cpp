// Tests of the OpenGL window: client size, context with depth buffer, drawing and flipping.
#include "platform/window.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>

namespace kelvra::platform {
namespace {

TEST(TGLWindow, OpensAnOpenGLWindowOfTheClientSize) {
  TGLWindow window;
  EXPECT_FALSE(window.IsOpen());
  ASSERT_TRUE(window.Open(800, 600, "window test", true)) << SDL_GetError();
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(window.Width(), 800);
  EXPECT_EQ(window.Height(), 600);
  EXPECT_NE(glGetString(GL_VERSION), nullptr);

  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GT(depthBits, 0);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);

  // The back buffer is drawable and reads back
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glReadBuffer(GL_BACK);
  std::array<unsigned char, 4> pixel{};
  glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_EQ(pixel[2], 0);
  window.Flip();
}

} // namespace
} // namespace kelvra::platform
