// An Xvfb server of a test's own, on a display number the server picks, killed when this ends.
#pragma once

#include "platform/testing/childprocess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvra::platform::testing {

class TXServer {
public:
  // Starts Xvfb -noreset with one 1024 x 768 x 24 screen and the options (such as "-extension",
  // "GLX"); its output goes nowhere. Display() is empty when it does not come up within 30 s.
  explicit TXServer(const std::vector<std::string>& options = {}) {
    int number[2] = {-1, -1};
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (pipe2(number, O_CLOEXEC) != 0 || nothing < 0) {
      return;
    }
    // The server writes the number it took to descriptor 3 once it accepts clients
    std::vector<std::string> arguments{"-displayfd", "3", "-noreset", "-screen", "0", "1024x768x24"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    Server.emplace("Xvfb", std::vector<std::string>{}, false, false, arguments,
                   std::vector<TDescriptor>{{1, nothing}, {2, nothing}, {3, number[1]}});
    close(number[1]);
    close(nothing);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{number[0], POLLIN, 0};
      char chunk[16];
      ssize_t count = 0;
      if (poll(&ready, 1, 100) < 0 || ((ready.revents & (POLLIN | POLLHUP)) != 0 &&
                                       (count = read(number[0], chunk, sizeof chunk)) <= 0)) {
        break;
      }
      text.append(chunk, static_cast<std::size_t>(count));
    }
    close(number[0]);
    if (text.find('\n') != std::string::npos) {
      Name = ':';
      Name.append(text, 0, text.find('\n'));
    }
  }
  ~TXServer() { Kill(); }
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // ":N", the value of DISPLAY for it
  const std::string& Display() const { return Name; }

  // Ends the server at once, as a crash would: its clients find their connections gone. The lock
  // file and socket that it leaves behind go too.
  void Kill() {
    if (Server && Server->Running()) {
      kill(Server->Id(), SIGKILL);
      Server->WaitExit(std::chrono::seconds(30));
      if (!Name.empty()) {
        unlink(("/tmp/.X" + Name.substr(1) + "-lock").c_str());
        unlink(("/tmp/.X11-unix/X" + Name.substr(1)).c_str());
      }
    }
  }

private:
  std::optional<TChildProcess> Server;
  std::string Name;
};

} // namespace kelvra::platform::testing
