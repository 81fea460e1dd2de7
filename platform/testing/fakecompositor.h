// A fake Wayland compositor of a test's own (fakecompositor.cpp) in a fresh runtime folder, offering
// the globals it is given and failing its clients as asked; killed, and its folder removed, when this
// ends.
#pragma once

#include "platform/testing/childprocess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvra::platform::testing {

// How the compositor fails its clients: not at all; when a client asks for a toplevel window, by
// exiting at once as a crash would, or by never configuring it (as a compositor that hangs); or by
// answering nothing more, its connections left open, once a client binds a global (as a compositor
// that froze)
enum class TFault { None, ExitOnToplevel, NeverConfigure, FreezeOnBind };

class TFakeCompositor {
public:
  // Ready() is false when it does not listen within 10 s.
  explicit TFakeCompositor(const std::vector<std::string>& globals, TFault fault = TFault::None) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "kelvra-compositor-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
      return;
    }
    Folder = folder;
    std::vector<std::string> arguments;
    if (fault == TFault::ExitOnToplevel) {
      arguments.emplace_back("--exit-on-toplevel");
    } else if (fault == TFault::NeverConfigure) {
      arguments.emplace_back("--never-configure");
    } else if (fault == TFault::FreezeOnBind) {
      arguments.emplace_back("--freeze-on-bind");
    }
    arguments.emplace_back(SOCKET);
    arguments.insert(arguments.end(), globals.begin(), globals.end());
    Server.emplace(KELVRA_FAKE_COMPOSITOR, std::vector<std::string>{"XDG_RUNTIME_DIR=" + Folder}, true, false,
                   arguments);
    IsReady = Server->ReadLine(std::chrono::seconds(10)) == "ready";
  }
  ~TFakeCompositor() {
    Kill();
    if (!Folder.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(Folder, ignored);
    }
  }
  TFakeCompositor(const TFakeCompositor&) = delete;
  TFakeCompositor& operator=(const TFakeCompositor&) = delete;

  bool Ready() const { return IsReady; }

  // The settings (as TChildProcess takes them) that lead a program to this compositor and to no
  // other display: DISPLAY and WAYLAND_SOCKET unset.
  std::vector<std::string> Settings() const {
    return {"DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR=" + Folder,
            std::string("WAYLAND_DISPLAY=") + SOCKET};
  }

  // Whether a client commits a surface with a buffer, its first drawing, within the timeout.
  bool WaitForDrawing(std::chrono::milliseconds timeout) {
    return Server && Server->ReadLine(timeout) == "drawn";
  }

  // Whether a client asks a compositor that never configures for a toplevel window within the timeout.
  bool WaitForToplevel(std::chrono::milliseconds timeout) {
    return Server && Server->ReadLine(timeout) == "toplevel";
  }

  // Whether a client binds a global of a compositor that freezes then, within the timeout.
  bool WaitForBind(std::chrono::milliseconds timeout) {
    return Server && Server->ReadLine(timeout) == "bound";
  }

  // Whether the compositor ends by itself (one that exits when asked for a toplevel window) within the
  // timeout.
  bool WaitForEnd(std::chrono::milliseconds timeout) {
    return Server && Server->WaitExit(timeout).has_value();
  }

  // Ends the compositor at once, as a crash would: its clients find their connections gone.
  void Kill() {
    if (Server && Server->Running()) {
      kill(Server->Id(), SIGKILL);
      Server->WaitExit(std::chrono::seconds(10));
    }
  }

private:
  static constexpr const char* SOCKET = "wayland-test";
  std::string Folder;
  std::optional<TChildProcess> Server;
  bool IsReady = false;
};

} // namespace kelvra::platform::testing
