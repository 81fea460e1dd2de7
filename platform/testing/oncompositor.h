// Checks of a program on fake Wayland compositors: which ones it starts on, found or named in
// SDL_VIDEODRIVER, with an X display or without, its end when the compositor goes away under it,
// before or after its window shows, and its end on SIGTERM while SDL's driver starts or while it waits
// for its window. A wait for what the program shows stops once the program has ended, and fails with
// what it printed (SeenWhileRunning).
#pragma once

#include "platform/testing/childprocess.h"
#include "platform/testing/fakecompositor.h"
#include "platform/testing/nodisplay.h"
#include "platform/testing/whilerunning.h"
#include "platform/testing/xscreen.h"
#include "platform/testing/xserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace kelvra::platform::testing {

// Every global that a compositor offers a window of SDL's Wayland driver.
inline std::vector<std::string> AllGlobals() {
  return {"wl_compositor", "wl_subcompositor", "wl_shm", "wl_seat", "wl_output", "xdg_wm_base"};
}

// The settings that start a program on the compositor, drawing with Mesa's software renderer in its
// own thread (as in the sanitized suite).
inline std::vector<std::string> ProgramSettings(const TFakeCompositor& compositor) {
  std::vector<std::string> settings = compositor.Settings();
  settings.insert(settings.end(), {"LIBGL_ALWAYS_SOFTWARE=1", "LP_NUM_THREADS=0"});
  return settings;
}

// SDL_VIDEODRIVER unset, or naming SDL's Wayland driver alone, before another driver (in another case)
// or after one: the settings under which a program may start on a compositor.
inline std::vector<std::string> WaylandDriverSettings() {
  return {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=wayland", "SDL_VIDEODRIVER=WAYLAND,x11",
          "SDL_VIDEODRIVER=x11,wayland"};
}

// SIGTERM must end the program within the timeout, with exit code 0 (as a close request) and without a
// word.
inline void ExpectEndsQuietlyOnSIGTERM(TChildProcess& child, std::chrono::seconds timeout) {
  kill(child.Id(), SIGTERM);
  const std::optional<int> code = child.WaitExit(timeout);
  ASSERT_TRUE(code.has_value()) << "still running " << timeout.count() << " s after SIGTERM";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(child.ReadAll(), "");
}

// Compositors that lack one of the globals that SDL's Wayland driver needs to start (none at all,
// or every global but one in turn), where that driver would crash, and one without an output, where
// it finds no screen: the program must end with the display line (ExpectEndsSayingItNeedsADisplayWith),
// whether it looks for a driver or SDL_VIDEODRIVER names SDL's Wayland driver (WaylandDriverSettings).
// On a compositor with every global it draws its window, ends with exit code 0 on SIGTERM (a close
// request), and writes nothing, under each of those settings.
inline void ExpectStartsOnlyWhereTheCompositorOffersWhatSDLNeeds(const std::string& program,
                                                                 const std::string& name) {
  std::vector<std::vector<std::string>> refused{{}};
  for (const std::string& left : AllGlobals()) {
    std::vector<std::string> globals;
    for (const std::string& global : AllGlobals()) {
      if (global != left) {
        globals.push_back(global);
      }
    }
    refused.push_back(globals);
  }
  for (const std::vector<std::string>& globals : refused) {
    std::string offered;
    for (const std::string& global : globals) {
      offered += " " + global;
    }
    SCOPED_TRACE("offered:" + offered);
    const TFakeCompositor compositor(globals);
    ASSERT_TRUE(compositor.Ready());
    for (const std::string& driver : WaylandDriverSettings()) {
      SCOPED_TRACE(driver);
      std::vector<std::string> settings = ProgramSettings(compositor);
      settings.push_back(driver);
      ExpectEndsSayingItNeedsADisplayWith(program, name, settings, nullptr);
    }
  }

  for (const std::string& driver : WaylandDriverSettings()) {
    SCOPED_TRACE("every global, " + driver);
    TFakeCompositor compositor(AllGlobals());
    ASSERT_TRUE(compositor.Ready());
    // SDL unloads Mesa's EGL when the last window closes, and what Mesa leaves allocated then has no
    // library to be told apart by (cmake/lsan.supp): a sanitized build checks for leaks on X, not here.
    std::vector<std::string> settings = ProgramSettings(compositor);
    settings.insert(settings.end(), {driver, "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1"});
    TChildProcess child(program, settings, true, true);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(SeenWhileRunning(child, "its window to be drawn",
                                 [&compositor] { return compositor.WaitForDrawing(LOOK); }));
    ExpectEndsQuietlyOnSIGTERM(child, std::chrono::seconds(30));
  }
}

// How a program started with an X display that opens must end under SDL_VIDEODRIVER's list of
// Drivers, with the further Settings (as TChildProcess takes them): within 10 s with exit code 255 and
// exactly the line that says it could not start those drivers, and why; or, where Why is empty, by
// showing its window (titled with its name) on the X display and ending on SIGTERM as
// ExpectEndsQuietlyOnSIGTERM says.
struct TNamedDrivers {
  std::string Drivers;
  std::string Why;
  std::vector<std::string> Settings;
};

inline void ExpectNamedDriversEndAsListed(const std::string& program, const std::string& name,
                                          const TFakeCompositor& compositor,
                                          const std::vector<TNamedDrivers>& cases) {
  const TXServer server;
  ASSERT_FALSE(server.Display().empty());
  const TXScreen screen(server.Display());
  ASSERT_TRUE(screen.Connected());
  for (const TNamedDrivers& test : cases) {
    SCOPED_TRACE("SDL_VIDEODRIVER=" + test.Drivers);
    std::vector<std::string> settings;
    // A further setting replaces the compositor's of the same name
    for (const std::string& setting : ProgramSettings(compositor)) {
      const std::string named = setting.substr(0, setting.find('='));
      if (std::none_of(test.Settings.begin(), test.Settings.end(), [&named](const std::string& further) {
            return further.substr(0, further.find('=')) == named;
          })) {
        settings.push_back(setting);
      }
    }
    settings.insert(settings.end(), {"DISPLAY=" + server.Display(), "SDL_VIDEODRIVER=" + test.Drivers});
    settings.insert(settings.end(), test.Settings.begin(), test.Settings.end());
    TChildProcess child(program, settings, true, true);
    ASSERT_TRUE(child.Started());
    if (!test.Why.empty()) {
      const std::optional<int> code = child.WaitExit(std::chrono::seconds(10));
      ASSERT_TRUE(code.has_value()) << "still running after 10 s";
      EXPECT_EQ(*code, 255);
      EXPECT_EQ(child.ReadAll(),
                name + " could not start the video driver \"" + test.Drivers + "\": " + test.Why + "\n");
      continue;
    }
    if (SeenWhileRunning(child, "its window on X",
                         [&screen, &name] { return screen.WaitFor(name, LOOK) != 0; })) {
      ExpectEndsQuietlyOnSIGTERM(child, std::chrono::seconds(30));
    }
  }
}

// SDL_VIDEODRIVER naming SDL's Wayland driver for a compositor that lacks what it needs (here wl_seat
// and xdg_wm_base, as a headless or kiosk compositor may): named alone, the program must end with the
// line that names the missing globals; named before or after the X driver, it must show its window on
// X (ExpectNamedDriversEndAsListed).
inline void ExpectNamedWaylandDriverGoesOnToXWhereTheCompositorLacksWhatSDLNeeds(const std::string& program,
                                                                                 const std::string& name) {
  const TFakeCompositor compositor({"wl_compositor", "wl_subcompositor", "wl_shm", "wl_output"});
  ASSERT_TRUE(compositor.Ready());
  ExpectNamedDriversEndAsListed(
      program, name, compositor,
      {{"wayland", "the Wayland compositor lacks what SDL's Wayland driver needs: wl_seat, xdg_wm_base", {}},
       {"wayland,x11", "", {}},
       {"x11,wayland", "", {}}});
}

// SDL_VIDEODRIVER naming SDL's Wayland driver for a compositor that passes the check of its globals but
// has no output, where SDL's driver itself does not start: named before the X driver, the program must
// show its window on X; named after a driver that does not exist, it must end with the line that gives
// both reasons in their order. With WAYLAND_DISPLAY unset, the line names the socket looked at
// (ExpectNamedDriversEndAsListed).
inline void ExpectNamedWaylandDriverGoesOnWhereSDLsDriverDoesNotStart(const std::string& program,
                                                                      const std::string& name) {
  const TFakeCompositor compositor({"wl_compositor", "wl_subcompositor", "wl_shm", "wl_seat", "xdg_wm_base"});
  ASSERT_TRUE(compositor.Ready());
  ExpectNamedDriversEndAsListed(
      program, name, compositor,
      {{"wayland,x11", "", {}},
       {"nosuch,wayland", "nosuch not available; The video driver did not add any displays", {}},
       {"wayland",
        "no Wayland compositor takes a connection at wayland-0 in XDG_RUNTIME_DIR",
        {"WAYLAND_DISPLAY"}}});
}

// The end of a program whose compositor went away: within 10 s, with exit code 1 and one line that
// says it lost its display.
inline void ExpectEndsSayingItLostItsDisplay(TChildProcess& child, const std::string& name) {
  const std::optional<int> code = child.WaitExit(std::chrono::seconds(10));
  ASSERT_TRUE(code.has_value()) << "still running 10 s after its compositor went away";
  EXPECT_EQ(*code, 1);
  const std::string output = child.ReadAll();
  EXPECT_EQ(output.rfind(name + " lost its display: ", 0), 0u) << output;
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}

// A program that has drawn its window on a compositor that is then killed must end as
// ExpectEndsSayingItLostItsDisplay says.
inline void ExpectEndsSayingItLostTheCompositor(const std::string& program, const std::string& name) {
  TFakeCompositor compositor(AllGlobals());
  ASSERT_TRUE(compositor.Ready());
  TChildProcess child(program, ProgramSettings(compositor), true, true);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(SeenWhileRunning(child, "its window to be drawn",
                               [&compositor] { return compositor.WaitForDrawing(LOOK); }));
  compositor.Kill();
  ExpectEndsSayingItLostItsDisplay(child, name);
}

// A compositor that exits, as a crash would, when the program asks it for its window: the program,
// which then waits for the window's first configure, must end as ExpectEndsSayingItLostItsDisplay
// says, whether it found the compositor or SDL_VIDEODRIVER named SDL's Wayland driver.
inline void ExpectEndsSayingItLostTheCompositorWhileTheWindowOpens(const std::string& program,
                                                                   const std::string& name) {
  for (const char* const driver : {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=wayland"}) {
    SCOPED_TRACE(driver);
    TFakeCompositor compositor(AllGlobals(), TFault::ExitOnToplevel);
    ASSERT_TRUE(compositor.Ready());
    std::vector<std::string> settings = ProgramSettings(compositor);
    settings.emplace_back(driver);
    TChildProcess child(program, settings, true, true);
    ASSERT_TRUE(child.Started());
    // The 10 s count from the compositor's end, however long the program took to ask for its window
    ASSERT_TRUE(SeenWhileRunning(child, "its window to be asked for (the compositor's end)",
                                 [&compositor] { return compositor.WaitForEnd(LOOK); }));
    ExpectEndsSayingItLostItsDisplay(child, name);
  }
}

// A compositor that answers the program's look at its globals and freezes once SDL's Wayland driver
// starts to bind them keeps the program waiting inside SDL's start; SIGTERM must still end it within
// 10 s, with exit code 0 (as a close request) and without a word, whether it found the compositor or
// SDL_VIDEODRIVER named SDL's Wayland driver.
inline void ExpectEndsOnSIGTERMWhileSDLsDriverStarts(const std::string& program) {
  for (const char* const driver : {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=wayland"}) {
    SCOPED_TRACE(driver);
    TFakeCompositor compositor(AllGlobals(), TFault::FreezeOnBind);
    ASSERT_TRUE(compositor.Ready());
    std::vector<std::string> settings = ProgramSettings(compositor);
    settings.emplace_back(driver);
    TChildProcess child(program, settings, true, true);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(SeenWhileRunning(child, "SDL's driver to bind a global",
                                 [&compositor] { return compositor.WaitForBind(LOOK); }));
    ExpectEndsQuietlyOnSIGTERM(child, std::chrono::seconds(10));
  }
}

// A compositor that never configures the program's window keeps the program waiting for it; SIGTERM
// must still end it within 10 s, with exit code 0 (as a close request) and without a word.
inline void ExpectEndsOnSIGTERMWhileItWaitsForItsWindow(const std::string& program) {
  TFakeCompositor compositor(AllGlobals(), TFault::NeverConfigure);
  ASSERT_TRUE(compositor.Ready());
  TChildProcess child(program, ProgramSettings(compositor), true, true);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(SeenWhileRunning(child, "its window to be asked for",
                               [&compositor] { return compositor.WaitForToplevel(LOOK); }));
  ExpectEndsQuietlyOnSIGTERM(child, std::chrono::seconds(10));
}

} // namespace kelvra::platform::testing
