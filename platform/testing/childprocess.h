// A program started by a test, with extra environment variables and, when asked, its standard output
// (and standard error) on a pipe; killed if still running at the end.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvra::platform::testing {

// A descriptor the program starts with: Number is a copy of the test's descriptor From (which may be
// marked close-on-exec), or is closed when From is -1.
struct TDescriptor {
  int Number;
  int From;
};

class TChildProcess {
public:
  // extraEnvironment: "NAME=value" entries set NAME, a bare "NAME" removes it from the inherited
  // environment. captureError sends standard error to the same pipe as standard output. A program
  // named without a "/" is looked for on PATH; arguments follow its name. The descriptors are set
  // up after the pipe, in their order.
  TChildProcess(const std::string& program, const std::vector<std::string>& extraEnvironment,
                bool captureOutput = false, bool captureError = false,
                const std::vector<std::string>& arguments = {},
                const std::vector<TDescriptor>& descriptors = {}) {
    std::vector<std::string> environment;
    std::vector<std::string> removed;
    for (const std::string& entry : extraEnvironment) {
      (entry.find('=') == std::string::npos ? removed : environment).push_back(entry);
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      const std::string_view name = text.substr(0, text.find('='));
      if (std::find(removed.begin(), removed.end(), name) == removed.end()) {
        environment.emplace_back(*entry);
      }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
      envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput && pipe(fds) == 0) {
      posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
      if (captureError) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
      }
      posix_spawn_file_actions_addclose(&actions, fds[0]);
    }
    for (const TDescriptor& descriptor : descriptors) {
      if (descriptor.From < 0) {
        posix_spawn_file_actions_addclose(&actions, descriptor.Number);
      } else {
        // A descriptor given its own number keeps it, without FD_CLOEXEC
        posix_spawn_file_actions_adddup2(&actions, descriptor.From, descriptor.Number);
      }
    }
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    if (posix_spawnp(&Pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
      Pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (fds[1] >= 0) {
      close(fds[1]);
    }
    Output = fds[0];
  }
  ~TChildProcess() {
    if (Pid > 0 && !ExitCode) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (Output >= 0) {
      close(Output);
    }
  }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  bool Started() const { return Pid > 0; }
  pid_t Id() const { return Pid; }
  // The read end of the program's standard output; -1 unless it was captured
  int OutputPipe() const { return Output; }
  // Everything still to come on the pipe, up to its end (the program's end); empty without a pipe
  std::string ReadAll() {
    std::string text;
    text.swap(Buffer);
    char buffer[512];
    ssize_t count = 0;
    while (Output >= 0 && (count = read(Output, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
  }

  // The next line on the pipe, without its line end; nothing when none comes within the timeout or
  // the pipe ends first
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout, std::string_view lineEnd = "\n") {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (const auto end = Buffer.find(lineEnd); end != std::string::npos) {
        std::string line = Buffer.substr(0, end);
        Buffer.erase(0, end + lineEnd.size());
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{Output, POLLIN, 0};
      char chunk[512];
      ssize_t count = 0;
      if (Output < 0 || left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0 ||
          (count = read(Output, chunk, sizeof chunk)) <= 0) {
        return std::nullopt;
      }
      Buffer.append(chunk, static_cast<std::size_t>(count));
    }
  }

  // The exit code once the program has ended within the timeout; -(signal) when a signal ended it
  std::optional<int> WaitExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Pid > 0 && !ExitCode) {
      int status = 0;
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      } else if (std::chrono::steady_clock::now() > deadline) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return ExitCode;
  }
  bool Running() { return Pid > 0 && !WaitExit(std::chrono::milliseconds(0)); }

private:
  pid_t Pid = -1;
  int Output = -1;
  std::string Buffer; // read from the pipe, not yet returned by ReadLine
  std::optional<int> ExitCode;
};

} // namespace kelvra::platform::testing
