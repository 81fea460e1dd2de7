// Checks of a program on fake Wayland compositors: which ones it starts on, its end when the
// compositor goes away under it, before or after its window shows, and its end on SIGTERM while it
// waits for its window.
#pragma once

#include "platform/testing/childprocess.h"
#include "platform/testing/fakecompositor.h"
#include "platform/testing/nodisplay.h"

#include <gtest/gtest.h>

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
// it finds no screen: the program must end with the display line (ExpectEndsSayingItNeedsADisplayWith).
// On a compositor with every global it draws its window, ends with exit code 0 on SIGTERM (a close
// request), and writes nothing.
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
    ExpectEndsSayingItNeedsADisplayWith(program, name, ProgramSettings(compositor), nullptr);
  }

  SCOPED_TRACE("every global");
  TFakeCompositor compositor(AllGlobals());
  ASSERT_TRUE(compositor.Ready());
  // SDL unloads Mesa's EGL when the last window closes, and what Mesa leaves allocated then has no
  // library to be told apart by (cmake/lsan.supp): a sanitized build checks for leaks on X, not here.
  std::vector<std::string> settings = ProgramSettings(compositor);
  settings.emplace_back("ASAN_OPTIONS=detect_leaks=0:halt_on_error=1");
  TChildProcess child(program, settings, true, true);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(compositor.WaitForDrawing(std::chrono::seconds(60)));
  ExpectEndsQuietlyOnSIGTERM(child, std::chrono::seconds(30));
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
  ASSERT_TRUE(compositor.WaitForDrawing(std::chrono::seconds(60)));
  compositor.Kill();
  ExpectEndsSayingItLostItsDisplay(child, name);
}

// A compositor that exits, as a crash would, when the program asks it for its window: the program,
// which then waits for the window's first configure, must end as ExpectEndsSayingItLostItsDisplay
// says, whether it found the compositor or SDL_VIDEODRIVER named SDL's Wayland driver.
inline void ExpectEndsSayingItLostTheCompositorWhileTheWindowOpens(const std::string& program,
                                                                   const std::string& name) {
  for (const char* const named : {"", "wayland"}) {
    SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + named);
    const TFakeCompositor compositor(AllGlobals(), TToplevels::EndTheCompositor);
    ASSERT_TRUE(compositor.Ready());
    std::vector<std::string> settings = ProgramSettings(compositor);
    settings.emplace_back(*named == '\0' ? std::string("SDL_VIDEODRIVER")
                                         : std::string("SDL_VIDEODRIVER=") + named);
    TChildProcess child(program, settings, true, true);
    ASSERT_TRUE(child.Started());
    ExpectEndsSayingItLostItsDisplay(child, name);
  }
}

// A compositor that never configures the program's window keeps the program waiting for it; SIGTERM
// must still end it within 10 s, with exit code 0 (as a close request) and without a word.
inline void ExpectEndsOnSIGTERMWhileItWaitsForItsWindow(const std::string& program) {
  TFakeCompositor compositor(AllGlobals(), TToplevels::NeverConfigured);
  ASSERT_TRUE(compositor.Ready());
  TChildProcess child(program, ProgramSettings(compositor), true, true);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(compositor.WaitForToplevel(std::chrono::seconds(60)));
  ExpectEndsQuietlyOnSIGTERM(child, std::chrono::seconds(10));
}

} // namespace kelvra::platform::testing
