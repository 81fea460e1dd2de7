// Tests of the real shaderbrot program under Xvfb: what its window shows, mouse zoom, the ways it ends.
#include "shaderbrot/mandelbrotset.h"

#include "platform/testing/childprocess.h"
#include "platform/testing/lostdisplay.h"
#include "platform/testing/nowindow.h"
#include "platform/testing/xscreen.h"
#include "shaderbrot/testing/reference.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace kelvra::shaderbrot {
namespace {

using namespace std::chrono_literals;
using platform::testing::TChildProcess;
using platform::testing::TImage;
using platform::testing::TWindowId;
using platform::testing::TXScreen;

constexpr auto TIMEOUT = 30s;

int Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments).c_str());
}

// Every stable probe of the view has the shader's colour in the captured frame
void ExpectFrameShows(const TImage& frame, const TMandelBrotSet& view) {
  ASSERT_EQ(frame.Width, 800);
  ASSERT_EQ(frame.Height, 600);
  const std::vector<testing::TProbe> probes = testing::StableProbes(view, 800, 600, 8);
  ASSERT_GT(probes.size(), 1000u);
  int mismatches = 0;
  for (const testing::TProbe& probe : probes) {
    const std::uint8_t* pixel = frame.At(probe.X, probe.Y);
    if (std::abs(pixel[0] - probe.Expected.R) > 2 || std::abs(pixel[1] - probe.Expected.G) > 2 ||
        std::abs(pixel[2] - probe.Expected.B) > 2) {
      if (++mismatches <= 5) {
        ADD_FAILURE() << "pixel " << probe.X << "," << probe.Y << " iteration " << probe.Iteration << ": got "
                      << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2]) << " expected "
                      << probe.Expected.R << "," << probe.Expected.G << "," << probe.Expected.B;
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << probes.size() << " probes";
}

class ViewerTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(Screen.Connected()); }
  TXScreen Screen;
};

TEST_F(ViewerTest, DrawsTheFirstViewAndZoomsAboutTheClickedPoint) {
  TChildProcess viewer(SHADERBROT_PROGRAM, {});
  ASSERT_TRUE(viewer.Started());
  const TWindowId window = Screen.WaitFor("shaderbrot", TIMEOUT);
  ASSERT_NE(window, 0u);
  const std::string id = std::to_string(window);

  TMandelBrotSet expected;
  const TImage first = Screen.WaitForNewStableFrame(window, {}, TIMEOUT);
  ExpectFrameShows(first, expected);

  // Left click: the point under the pointer becomes the centre of a view half the size
  ASSERT_EQ(Xdotool("mousemove --window " + id + " 600 150"), 0);
  ASSERT_EQ(Xdotool("click 1"), 0);
  expected.SetZoomRect(600, 150, 400, 300, 800, 600);
  EXPECT_FLOAT_EQ(expected.RealMin, 0.0f);
  EXPECT_FLOAT_EQ(expected.ImaginaryMax, 0.0f);
  const TImage zoomedIn = Screen.WaitForNewStableFrame(window, first, TIMEOUT);
  ExpectFrameShows(zoomedIn, expected);

  // Right click: twice the size about the new point
  ASSERT_EQ(Xdotool("mousemove --window " + id + " 100 500"), 0);
  ASSERT_EQ(Xdotool("click 3"), 0);
  expected.SetZoomRect(100, 500, 1600, 1200, 800, 600);
  ExpectFrameShows(Screen.WaitForNewStableFrame(window, zoomedIn, TIMEOUT), expected);

  ASSERT_TRUE(Screen.Keys(window, "Escape"));
  EXPECT_EQ(viewer.WaitExit(TIMEOUT), 0);
}

// From the view of a click at (323, 288), left clicks at the centre zoom in until floats cannot hold a
// view that zooming out brings back; the clicks past that do nothing, and as many right clicks as the
// left ones that zoomed bring back the picture of that view.
TEST_F(ViewerTest, AsManyRightClicksAsLeftOnesThatZoomedBringBackThePicture) {
  TChildProcess viewer(SHADERBROT_PROGRAM, {});
  const TWindowId window = Screen.WaitFor("shaderbrot", TIMEOUT);
  ASSERT_NE(window, 0u);
  const std::string id = std::to_string(window);
  const TImage start = Screen.WaitForNewStableFrame(window, {}, TIMEOUT);
  ASSERT_FALSE(start.Rgb.empty());

  // Each click goes in a pass of its own: the next one waits until the window has been drawn three
  // times, which takes at least that many passes. (Where the X server lags behind, a flip can reach
  // it some passes after the viewer made it, so the picture is awaited rather than taken at once.)
  const auto click = [&](const std::string& at, int button) {
    return Xdotool("mousemove --window " + id + " " + at + " click " + std::to_string(button)) == 0 &&
           Screen.WaitForDraws(window, 3, TIMEOUT);
  };
  TMandelBrotSet expected;
  ASSERT_TRUE(click("323 288", 1));
  expected.SetZoomRect(323, 288, 400, 300, 800, 600);
  const TImage first = Screen.WaitForNewStableFrame(window, start, TIMEOUT);
  ExpectFrameShows(first, expected);

  int zoomed = 0;
  for (int left = 0; left < 40; ++left) {
    ASSERT_TRUE(click("400 300", 1));
    const TMandelBrotSet before = expected;
    expected.SetZoomRect(400, 300, 400, 300, 800, 600);
    zoomed += testing::SameBounds(expected, before) ? 0 : 1;
  }
  EXPECT_EQ(zoomed, 25);
  for (int right = 0; right < zoomed; ++right) {
    ASSERT_TRUE(click("400 300", 3));
  }
  const auto deadline = std::chrono::steady_clock::now() + TIMEOUT;
  while (!(Screen.Capture(window) == first) && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(Screen.WaitForDraws(window, 1, TIMEOUT));
  }
  EXPECT_TRUE(Screen.Capture(window) == first) << "the picture of the first view did not come back";
  ASSERT_TRUE(Screen.Keys(window, "Escape"));
  EXPECT_EQ(viewer.WaitExit(TIMEOUT), 0);
}

TEST_F(ViewerTest, CloseRequestEndsWithExitCodeZero) {
  TChildProcess viewer(SHADERBROT_PROGRAM, {});
  const TWindowId window = Screen.WaitFor("shaderbrot", TIMEOUT);
  ASSERT_NE(window, 0u);
  ASSERT_FALSE(Screen.WaitForNewStableFrame(window, {}, TIMEOUT).Rgb.empty());
  Screen.RequestClose(window);
  EXPECT_EQ(viewer.WaitExit(TIMEOUT), 0);
}

// SDL_VIDEODRIVER on a working display: a driver that SDL cannot start is named, with SDL's reason; an
// empty setting names none, and the window opens as without it.
TEST_F(ViewerTest, NamesAVideoDriverThatCannotStartAndTakesAnEmptyOneForNone) {
  TChildProcess bogus(SHADERBROT_PROGRAM, {"SDL_VIDEODRIVER=bogus"}, true, true);
  ASSERT_TRUE(bogus.Started());
  EXPECT_EQ(bogus.WaitExit(TIMEOUT), 255);
  EXPECT_EQ(bogus.ReadAll(), "shaderbrot could not start the video driver \"bogus\": bogus not available\n");

  TChildProcess empty(SHADERBROT_PROGRAM, {"SDL_VIDEODRIVER="});
  const TWindowId window = Screen.WaitFor("shaderbrot", TIMEOUT);
  ASSERT_NE(window, 0u);
  Screen.RequestClose(window);
  EXPECT_EQ(empty.WaitExit(TIMEOUT), 0);
}

TEST_F(ViewerTest, WithoutGLSLShowsTheWarningAndEndsWithExitCodeZero) {
  const std::string hideExtensions =
      "MESA_EXTENSION_OVERRIDE=-GL_ARB_shader_objects -GL_ARB_vertex_shader -GL_ARB_fragment_shader";
  const struct {
    const char* Name;
    std::vector<std::string> Environment;
  } drivers[] = {
      {"version 1.4, no shader extensions", {"MESA_GL_VERSION_OVERRIDE=1.4", hideExtensions}},
      // The version alone would let GLSL pass, but GLEW loads no shader-object entry points
      {"version 4.5, no shader extensions", {hideExtensions}},
  };
  for (const auto& driver : drivers) {
    SCOPED_TRACE(driver.Name);
    TChildProcess viewer(SHADERBROT_PROGRAM, driver.Environment);
    const TWindowId box = Screen.WaitFor("Warnung", TIMEOUT);
    ASSERT_NE(box, 0u);
    // The box stays up until it is answered
    ASSERT_FALSE(Screen.WaitForNewStableFrame(box, {}, TIMEOUT).Rgb.empty());
    EXPECT_TRUE(viewer.Running());

    ASSERT_TRUE(Screen.Keys(box, "Return"));
    EXPECT_EQ(viewer.WaitExit(TIMEOUT), 0);
  }
}

// Where the window or its GL context cannot be made, the viewer says so in one line with SDL's reason
// and ends with -1; it neither blames GLSL nor waits on a box.
TEST(ViewerWithoutAGLWindow, SaysWhatFailedInOneLine) {
  platform::testing::ExpectEndsSayingItCannotOpenItsWindow(SHADERBROT_PROGRAM,
                                                           "shaderbrot could not open an OpenGL window: ");
}

// The viewer on an X server of its own that is killed while it draws: it ends by itself, soon, with
// Xlib's exit code and, in a sanitized build, without a report. A window taken down from an exit
// handler through the dead connection would spin there in some runs only, so it runs ten times.
TEST(ViewerOnALostDisplay, EndsByItselfEachTime) {
  platform::testing::ExpectEndsByItselfOnALostDisplay(SHADERBROT_PROGRAM, "shaderbrot", 10);
}

} // namespace
} // namespace kelvra::shaderbrot
