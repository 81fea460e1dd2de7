// Runs the real kelvrahack under the test's X server: keys, window read-back, close, exit code.
#pragma once

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kelvra::dungeon::testing {

using namespace std::chrono_literals;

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

// An RGB image read back from a window.
struct TShot {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Rgb;

  // Pixels of a cell-sized box at pixel (x, y) for which the test holds.
  template <typename Test> int Count(int x, int y, int w, int h, Test test) const {
    int count = 0;
    for (int row = y; row < y + h && row < Height; ++row) {
      for (int column = x; column < x + w && column < Width; ++column) {
        const unsigned char* p = &Rgb[(static_cast<std::size_t>(row) * Width + column) * 3];
        count += test(p[0], p[1], p[2]) ? 1 : 0;
      }
    }
    return count;
  }
};

class TGameProcess {
public:
  // Starts the executable found in folder; its output goes to a pipe that ReadLine reads.
  explicit TGameProcess(const std::filesystem::path& executable) {
    int fds[2];
    if (pipe(fds) != 0) {
      throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string path = executable.string();
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawn(&Pid, path.c_str(), &actions, nullptr, argv, environ) != 0) {
      throw std::runtime_error("cannot start " + path);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    Output = fds[0];
  }
  ~TGameProcess() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    close(Output);
  }
  TGameProcess(const TGameProcess&) = delete;
  TGameProcess& operator=(const TGameProcess&) = delete;

  // The game's window, once it is mapped; focused so that keys reach it.
  std::string Window() {
    if (WindowId.empty()) {
      const auto deadline = std::chrono::steady_clock::now() + 30s;
      while (WindowId.empty() && std::chrono::steady_clock::now() < deadline) {
        const std::string found =
            Command("xdotool search --onlyvisible --pid " + std::to_string(Pid) + " 2>/dev/null");
        WindowId = found.substr(0, found.find('\n'));
        if (WindowId.empty()) {
          std::this_thread::sleep_for(100ms);
        }
      }
      Command("xdotool windowfocus --sync " + WindowId);
    }
    return WindowId;
  }

  // Taps keys (xdotool names), one by one.
  void Key(const std::string& keys) { Command("xdotool key --delay 20 " + keys); }

  // The next line the game writes, without its line end; nothing after the timeout.
  std::optional<std::string> ReadLine(std::chrono::seconds timeout = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (const auto end = Buffer.find("\r\n"); end != std::string::npos) {
        std::string line = Buffer.substr(0, end);
        Buffer.erase(0, end + 2);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd fd{Output, POLLIN, 0};
      if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
        return std::nullopt;
      }
      std::array<char, 512> chunk{};
      const ssize_t got = read(Output, chunk.data(), chunk.size());
      if (got <= 0) {
        return std::nullopt;
      }
      Buffer.append(chunk.data(), static_cast<std::size_t>(got));
    }
  }

  // The window's pixels as they are now.
  TShot Shot() {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kelvrahack-" + std::to_string(Pid) + ".ppm");
    Command("import -window " + Window() + " -depth 8 ppm:" + file.string());
    TShot shot;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.Width >> shot.Height >> maxValue;
    in.get();
    shot.Rgb.resize(static_cast<std::size_t>(shot.Width) * shot.Height * 3);
    in.read(reinterpret_cast<char*>(shot.Rgb.data()), static_cast<std::streamsize>(shot.Rgb.size()));
    std::filesystem::remove(file);
    return shot;
  }

  // Shots until one passes the test; the last one taken either way.
  template <typename Test> std::pair<bool, TShot> ShotUntil(Test test) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    TShot shot = Shot();
    while (!test(shot) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
      shot = Shot();
    }
    return {test(shot), shot};
  }

  // Asks the window to close, as a window manager's close button does.
  void RequestClose() {
    Display* const display = XOpenDisplay(nullptr);
    if (!display) {
      return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(Window());
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
  }

  // The exit code once the game has ended; nothing when it still runs after the timeout.
  std::optional<int> ExitCode(std::chrono::seconds timeout = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(Pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        return std::nullopt;
      }
      std::this_thread::sleep_for(20ms);
    }
    Pid = 0;
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
  }

private:
  pid_t Pid = 0;
  int Output = -1;
  std::string Buffer;
  std::string WindowId;
};

} // namespace kelvra::dungeon::testing
