// Checks that a program started without a usable display says so in one line and ends.
#pragma once

#include "platform/display.h"
#include "platform/testing/childprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kelvra::platform::testing {

// Starts the program with the settings (as TChildProcess takes them) and the descriptors, and without
// Wayland's variables, unless the settings give them, so that no other client library finds a
// display: it must end within 10 s with exit code 255 (not a signal) and, on standard output and
// error together, exactly the line that names the DISPLAY it tried (display; nullptr when DISPLAY is
// not set).
inline void ExpectEndsSayingItNeedsADisplayWith(const std::string& program, const std::string& name,
                                                const std::vector<std::string>& settings, const char* display,
                                                const std::vector<TDescriptor>& descriptors = {}) {
  std::vector<std::string> environment{"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR"};
  environment.insert(environment.end(), settings.begin(), settings.end());
  TChildProcess child(program, environment, true, true, {}, descriptors);
  ASSERT_TRUE(child.Started());
  const std::optional<int> code = child.WaitExit(std::chrono::seconds(10));
  ASSERT_TRUE(code.has_value()) << "still running after 10 s";
  EXPECT_EQ(*code, 255);
  EXPECT_EQ(child.ReadAll(), NoDisplayText(name, display) + "\n");
}

// Starts the program with DISPLAY unset, then with DISPLAY naming a server that does not exist; each
// time it must end as ExpectEndsSayingItNeedsADisplayWith says.
inline void ExpectEndsSayingItNeedsADisplay(const std::string& program, const std::string& name) {
  struct TCase {
    std::string Setting;
    const char* Display;
  };
  for (const TCase& test : {TCase{"DISPLAY", nullptr}, TCase{"DISPLAY=:1234567", ":1234567"}}) {
    SCOPED_TRACE(test.Setting);
    ExpectEndsSayingItNeedsADisplayWith(program, name, {test.Setting}, test.Display);
  }
}

// Settings that must not lead the program to another display nor add a line: an empty
// SDL_VIDEODRIVER (SDL would try every driver it has for it, the offscreen one too), and an empty or
// relative XDG_RUNTIME_DIR (the Wayland client library takes only an absolute one and complains of
// any other). Each time, without DISPLAY, it must end as ExpectEndsSayingItNeedsADisplayWith says.
inline void ExpectEmptyVideoDriverNamesNoDriver(const std::string& program, const std::string& name) {
  ExpectEndsSayingItNeedsADisplayWith(program, name, {"DISPLAY", "SDL_VIDEODRIVER="}, nullptr);
}

inline void ExpectEmptyOrRelativeRuntimeFolderGivesNoOtherLine(const std::string& program,
                                                               const std::string& name) {
  for (const char* const folder : {"XDG_RUNTIME_DIR=", "XDG_RUNTIME_DIR=run/user"}) {
    SCOPED_TRACE(folder);
    ExpectEndsSayingItNeedsADisplayWith(program, name, {"DISPLAY", folder}, nullptr);
  }
}

// A Unix socket at a path whose server is no compositor. For each connection it sends the reply and
// then waits until the client closes; with an empty reply it closes the connection at once.
class TNoCompositor {
public:
  TNoCompositor(const std::string& path, std::string reply) : Path(path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    Listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(Listener, 8) != 0 || pipe2(Stop, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "cannot serve " << path;
      return;
    }
    Server = std::thread([this, reply = std::move(reply)] { Serve(reply); });
  }
  ~TNoCompositor() {
    if (Server.joinable()) {
      (void)!write(Stop[1], "x", 1);
      Server.join();
    }
    for (const int fd : {Listener, Stop[0], Stop[1]}) {
      if (fd >= 0) {
        close(fd);
      }
    }
    unlink(Path.c_str());
  }
  TNoCompositor(const TNoCompositor&) = delete;
  TNoCompositor& operator=(const TNoCompositor&) = delete;

private:
  void Serve(const std::string& reply) {
    for (;;) {
      pollfd ready[2] = {{Listener, POLLIN, 0}, {Stop[0], POLLIN, 0}};
      if (poll(ready, 2, -1) < 0 || ready[1].revents != 0) {
        return;
      }
      const int client = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        continue;
      }
      if (!reply.empty() && send(client, reply.data(), reply.size(), MSG_NOSIGNAL) >= 0) {
        pollfd wait[2] = {{client, POLLIN, 0}, {Stop[0], POLLIN, 0}};
        char buffer[256];
        while (poll(wait, 2, -1) > 0 && wait[1].revents == 0 && recv(client, buffer, sizeof buffer, 0) > 0) {
        }
      }
      close(client);
    }
  }

  std::string Path;
  int Listener = -1;
  int Stop[2] = {-1, -1};
  std::thread Server;
};

// Wayland endpoints that are no compositor, with DISPLAY unset: each time the program must end as
// ExpectEndsSayingItNeedsADisplayWith says, not in a crash of the Wayland driver, whether it looks for
// a driver or SDL_VIDEODRIVER names SDL's Wayland driver. WAYLAND_SOCKET
// names a descriptor that is no connection, WAYLAND_DISPLAY a regular file, or WAYLAND_DISPLAY in
// XDG_RUNTIME_DIR a socket whose server closes each connection at once or answers with an event
// that the display object does not have.
inline void ExpectWaylandEndpointsThatAreNoCompositorGiveTheDisplayLine(const std::string& program,
                                                                        const std::string& name) {
  namespace fs = std::filesystem;
  std::string folderName = (fs::temp_directory_path() / "kelvra-wayland-XXXXXX").string();
  ASSERT_NE(mkdtemp(folderName.data()), nullptr);
  const fs::path folder = folderName;
  std::ofstream(folder / "file") << "no socket\n";
  const TNoCompositor closing((folder / "closing").string(), "");
  // Object 1, the display, and an event number it does not have, in a message of 8 bytes
  const std::uint32_t wrongEvent[2] = {1, (8u << 16) | 7u};
  const TNoCompositor answering((folder / "answering").string(),
                                std::string(reinterpret_cast<const char*>(wrongEvent), sizeof wrongEvent));

  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  int pipeEnds[2] = {-1, -1};
  int pair[2] = {-1, -1};
  const int unconnected = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  close(pair[1]);

  const std::string runtime = "XDG_RUNTIME_DIR=" + folder.string();
  const struct {
    const char* Endpoint;
    std::vector<std::string> Settings;
    std::vector<TDescriptor> Descriptors;
  } cases[] = {
      {"standard output, a pipe to the test", {"WAYLAND_SOCKET=1"}, {}},
      {"/dev/null", {"WAYLAND_SOCKET=3"}, {{3, nothing}}},
      {"a pipe", {"WAYLAND_SOCKET=3"}, {{3, pipeEnds[1]}}},
      {"a socket never connected", {"WAYLAND_SOCKET=3"}, {{3, unconnected}}},
      {"a socket whose peer has closed", {"WAYLAND_SOCKET=3"}, {{3, pair[0]}}},
      {"a descriptor that is not open", {"WAYLAND_SOCKET=3"}, {{3, -1}}},
      {"a regular file", {"WAYLAND_DISPLAY=" + (folder / "file").string()}, {}},
      {"a server that closes at once", {runtime, "WAYLAND_DISPLAY=closing"}, {}},
      {"a server that answers what is no event", {runtime, "WAYLAND_DISPLAY=answering"}, {}},
  };
  for (const char* const driver : {"SDL_VIDEODRIVER", "SDL_VIDEODRIVER=wayland"}) {
    for (const auto& test : cases) {
      SCOPED_TRACE(std::string(test.Endpoint) + ", " + driver);
      std::vector<std::string> settings{"DISPLAY", driver};
      settings.insert(settings.end(), test.Settings.begin(), test.Settings.end());
      ExpectEndsSayingItNeedsADisplayWith(program, name, settings, nullptr, test.Descriptors);
    }
  }
  for (const int fd : {nothing, pipeEnds[0], pipeEnds[1], unconnected, pair[0]}) {
    close(fd);
  }
  fs::remove_all(folder);
}

} // namespace kelvra::platform::testing
