// shaderbrot: the Mandelbrot set in an 800 x 600 window, zoomed by two with the mouse buttons.
#include "platform/files.h"
#include "platform/input.h"
#include "platform/messagebox.h"
#include "platform/stdstreams.h"
#include "platform/timer.h"
#include "platform/typeregistry.h"
#include "platform/window.h"
#include "shaderbrot/glslsupport.h"
#include "shaderbrot/mandelbrotset.h"

#include <GL/glew.h>

#include <cstdlib>
#include <string>

namespace kelvra::shaderbrot {

namespace {

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;

// The viewer's window while RunViewer runs. The window itself is RunViewer's, not of static storage:
// when Xlib ends the program on a lost connection, the exit handlers must not take it down through it.
platform::TGLWindow* ViewerWindow = nullptr;

std::string GLText(GLenum name) {
  const GLubyte* const text = glGetString(name);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

} // namespace

// Opens the viewer's window and sets up its projection, or ends the program with one line that says
// what failed: without the window or its context GL has no texts, and the GLSL check would blame GLSL.
int InitGraphics() {
  if (!platform::StartVideo()) {
    platform::EndWithoutVideo("shaderbrot");
  }
  platform::TGLWindow& window = *ViewerWindow;
  if (!window.Open(SCREEN_WIDTH, SCREEN_HEIGHT, "shaderbrot", true)) {
    platform::EndWithoutWindow("shaderbrot", window);
  }
  glewInit();

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  return 0;
}

int CheckGLSLSupport() {
  // A driver that claims GLSL by its version alone must also provide the entry points
  if (!ReportsGLSL(GLText(GL_EXTENSIONS), GLText(GL_VERSION)) || !ShaderEntryPointsLoaded()) {
    platform::ShowWarning("Warnung", "GLSL wird nicht unterstützt.");
    std::exit(0);
  }
  return 0;
}

[[noreturn]] void RunViewer() {
  platform::ChangeToProgramFolder();
  platform::RegisterType("TMandelBrotSet");
  platform::TGLWindow window;
  ViewerWindow = &window;
  InitGraphics();
  CheckGLSLSupport();

  TMandelBrotSet view;
  view.InitShader();
  platform::TTimer timer(60);

  while (platform::KeyHits(platform::KEY_ESCAPE) == 0 && !platform::CloseRequested()) {
    glClear(GL_COLOR_BUFFER_BIT);
    view.Render(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    // Both zooms of one pass use the same pointer position.
    const bool zoomIn = platform::MouseHits(platform::MOUSE_LEFT) != 0;
    const bool zoomOut = platform::MouseHits(platform::MOUSE_RIGHT) != 0;
    if (zoomIn || zoomOut) {
      const int x = platform::MouseX();
      const int y = platform::MouseY();
      if (zoomIn) {
        view.SetZoomRect(x, y, 400, 300, SCREEN_WIDTH, SCREEN_HEIGHT);
      }
      if (zoomOut) {
        view.SetZoomRect(x, y, 1600, 1200, SCREEN_WIDTH, SCREEN_HEIGHT);
      }
    }
    window.Flip();
    timer.Wait();
  }
  std::exit(0);
}

} // namespace kelvra::shaderbrot

int main() {
  kelvra::platform::OpenClosedStandardStreams();
  kelvra::shaderbrot::RunViewer();
}
