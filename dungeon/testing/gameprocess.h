// Runs the real kelvrahack under the test's X server: keys, window read-back, close, exit code.
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/testing/childprocess.h"
#include "platform/testing/xscreen.h"

namespace kelvra::dungeon::testing {

using namespace std::chrono_literals;
using platform::testing::TImage;

// Output of a command run through the shell (tools of the test only: xdotool, import).
inline std::string Command(const std::string& command) {
  std::string output;
  if (FILE* const pipe = popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) {
      output += buffer.data();
    }
    pclose(pipe);
  }
  return output;
}

class TGameProcess {
public:
  // Starts the executable; its output goes to a pipe that ReadLine reads.
  explicit TGameProcess(const std::filesystem::path& executable) : Process(executable.string(), {}, true) {
    if (!Process.Started() || Process.OutputPipe() < 0) {
      throw std::runtime_error("cannot start " + executable.string());
    }
  }

  // The game's window, once it is mapped.
  std::string Window() {
    if (WindowId.empty()) {
      const auto deadline = std::chrono::steady_clock::now() + 30s;
      while (WindowId.empty() && std::chrono::steady_clock::now() < deadline) {
        const std::string found =
            Command("xdotool search --onlyvisible --pid " + std::to_string(Process.Id()) + " 2>/dev/null");
        WindowId = found.substr(0, found.find('\n'));
        if (WindowId.empty()) {
          std::this_thread::sleep_for(100ms);
        }
      }
    }
    return WindowId;
  }

  // Taps keys (X keysym names, as TXScreen::Keys takes them) into the window, one by one, each once
  // the window is viewable and has the focus.
  void Key(const std::string& keys) {
    const std::string window = Window();
    if (window.empty() || !Screen.Keys(std::stoul(window), keys, 20ms)) {
      throw std::runtime_error("the game's window took no keys " + keys);
    }
  }

  // The next line the game writes, without its line end; nothing after the timeout.
  std::optional<std::string> ReadLine(std::chrono::seconds timeout = 30s) {
    return Process.ReadLine(timeout, "\r\n");
  }

  // The window's pixels as they are now.
  TImage Shot() { return Screen.Capture(std::stoul(Window())); }

  // Shots until one passes the test; the last one taken either way.
  template <typename Test> std::pair<bool, TImage> ShotUntil(Test test) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    TImage shot = Shot();
    while (!test(shot) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
      shot = Shot();
    }
    return {test(shot), shot};
  }

  // Asks the window to close, as a window manager's close button does.
  void RequestClose() { Screen.RequestClose(std::stoul(Window())); }

  // The exit code once the game has ended, -(signal) when a signal ended it; nothing when it
  // still runs after the timeout.
  std::optional<int> ExitCode(std::chrono::seconds timeout = 30s) { return Process.WaitExit(timeout); }

private:
  platform::testing::TChildProcess Process;
  platform::testing::TXScreen Screen;
  std::string WindowId;
};

} // namespace kelvra::dungeon::testing
