// Tests of the view against a real GL context: info logs, shader loading, and the drawn pixels.
#include "shaderbrot/mandelbrotset.h"

#include "platform/window.h"
#include "shaderbrot/testing/reference.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace kelvra::shaderbrot {
namespace {

// The window and the orthographic projection share this size, so one drawing unit is one pixel and
// Render covers the whole buffer.
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

class MandelBrotSetGLTest : public ::testing::Test {
protected:
  // Every test of the suite shares one window and context; glewInit comes after Open because GLEW
  // loads the ARB entry points from the current context.
  static void SetUpTestSuite() {
    Window = std::make_unique<platform::TGLWindow>();
    ASSERT_TRUE(Window->Open(WIDTH, HEIGHT, "view test", true));
    glewInit();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, WIDTH, HEIGHT, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  static void TearDownTestSuite() { Window.reset(); }
  // If Open failed in SetUpTestSuite, the window is not open, and this stops each test before it
  // makes GL calls.
  void SetUp() override { ASSERT_TRUE(Window && Window->IsOpen()); }

  // Captures what PrintInfoLog writes to standard output, so tests can compare the exact text,
  // prefix and trailing newline included.
  static std::string LogOf(int object) {
    ::testing::internal::CaptureStdout();
    PrintInfoLog(object);
    return ::testing::internal::GetCapturedStdout();
  }
  static GLint Parameter(int object, GLenum name) {
    GLint value = 0;
    glGetObjectParameterivARB(static_cast<GLhandleARB>(object), name, &value);
    return value;
  }

  static std::unique_ptr<platform::TGLWindow> Window;
};
std::unique_ptr<platform::TGLWindow> MandelBrotSetGLTest::Window;

TEST_F(MandelBrotSetGLTest, EmptyInfoLogPrintsNothing) {
  const int shader = static_cast<int>(glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB));
  // A new shader object has no log, and a length of 0 makes PrintInfoLog return before writing
  // anything.
  ASSERT_EQ(Parameter(shader, GL_OBJECT_INFO_LOG_LENGTH_ARB), 0);
  EXPECT_EQ(LogOf(shader), "");
}

TEST_F(MandelBrotSetGLTest, CompileErrorPrintsOneLogWithTheHandle) {
  const int shader = static_cast<int>(glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB));
  LoadShaderSource("", shader, "void main() { gl_FragColor = nonsense; }");
  glCompileShaderARB(static_cast<GLhandleARB>(shader));
  const std::string log = LogOf(shader);
  const std::string prefix = "Shader object '" + std::to_string(shader) + "': ";
  ASSERT_GT(log.size(), prefix.size());
  EXPECT_EQ(log.substr(0, prefix.size()), prefix);
  EXPECT_NE(log.find("nonsense"), std::string::npos);
  EXPECT_EQ(log.back(), '\n');
  // The log buffer ends with the NUL terminator; printing it through c_str stops there, so no NUL
  // reaches the output.
  EXPECT_EQ(log.find('\0'), std::string::npos);
}

TEST_F(MandelBrotSetGLTest, LoadShaderSourceReadsTheFileOnlyForAnEmptySource) {
  const int fromFile = static_cast<int>(glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB));
  LoadShaderSource(KELVRA_TEST_DATA "/red.frag", fromFile, "");
  glCompileShaderARB(static_cast<GLhandleARB>(fromFile));
  EXPECT_EQ(Parameter(fromFile, GL_OBJECT_COMPILE_STATUS_ARB), GL_TRUE);

  const int missing = static_cast<int>(glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB));
  LoadShaderSource(KELVRA_TEST_DATA "/no-such.frag", missing, "");
  LoadShaderSource(KELVRA_TEST_DATA "/no-such.frag", missing, ""); // swallowed again
  // A file that cannot be opened makes LoadShaderSource return before glShaderSourceARB, so the
  // object keeps no source.
  EXPECT_EQ(Parameter(missing, GL_OBJECT_SHADER_SOURCE_LENGTH_ARB), 0);

  const int given = static_cast<int>(glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB));
  const std::string source = TMandelBrotSet::GetFragmentShader();
  LoadShaderSource(KELVRA_TEST_DATA "/red.frag", given, source);
  // The given source is used instead of the file; the reported length counts the terminating NUL,
  // hence the extra 1.
  EXPECT_EQ(Parameter(given, GL_OBJECT_SHADER_SOURCE_LENGTH_ARB), static_cast<GLint>(source.size()) + 1);
}

TEST_F(MandelBrotSetGLTest, InitShaderLinksAndRenderDrawsTheBands) {
  TMandelBrotSet view;
  ::testing::internal::CaptureStdout();
  view.InitShader();
  const std::string logs = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(view.ProgramObject, 0);
  EXPECT_EQ(Parameter(view.ProgramObject, GL_OBJECT_LINK_STATUS_ARB), GL_TRUE) << logs;
  // Both shaders, though flagged for deletion in InitShader, stay attached and so are still
  // counted.
  EXPECT_EQ(Parameter(view.ProgramObject, GL_OBJECT_ATTACHED_OBJECTS_ARB), 2);

  // The first view, and a view 0.01 wide near the seahorse valley where bands 0 to 3 show
  for (const auto zoom : {false, true}) {
    SCOPED_TRACE(zoom ? "zoomed" : "first view");
    if (zoom) {
      view.RealMin = -0.75f;
      view.RealMax = -0.74f;
      view.ImaginaryMin = 0.10925f;
      view.ImaginaryMax = 0.11675f;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    view.Render(0, 0, WIDTH, HEIGHT);
    // glFinish waits until the quad is drawn before the back buffer is read.
    glFinish();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    const std::vector<testing::TProbe> probes = testing::StableProbes(view, WIDTH, HEIGHT, 4);
    ASSERT_GT(probes.size(), 1000u);
    int bands[8] = {};
    for (const testing::TProbe& probe : probes) {
      // glReadPixels fills rows from the bottom while the projection puts y = 0 at the top, so
      // screen row Y is buffer row HEIGHT - 1 - Y, four bytes per pixel.
      const unsigned char* p =
          &pixels[(static_cast<std::size_t>(HEIGHT - 1 - probe.Y) * WIDTH + probe.X) * 4];
      ASSERT_NEAR(p[0], probe.Expected.R, 2) << probe.X << "," << probe.Y << " iteration " << probe.Iteration;
      ASSERT_NEAR(p[1], probe.Expected.G, 2) << probe.X << "," << probe.Y << " iteration " << probe.Iteration;
      ASSERT_NEAR(p[2], probe.Expected.B, 2) << probe.X << "," << probe.Y << " iteration " << probe.Iteration;
      // The band follows the shader's floor of iteration * 7 / MaxIterations, capped at 7: 100 of
      // 256 gives 700 / 256 = 2.
      ++bands[std::min(7, probe.Iteration * 7 / view.MaxIterations)];
    }
    EXPECT_GT(bands[0], 0);
    EXPECT_GT(bands[7], 0);
    if (zoom) {
      for (int band = 1; band < 4; ++band) {
        EXPECT_GT(bands[band], 0) << "band " << band;
      }
    }
  }
}

} // namespace
} // namespace kelvra::shaderbrot
