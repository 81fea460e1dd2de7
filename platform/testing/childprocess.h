// A program started by a test, with extra environment variables and, when asked, its standard output
// on a pipe; killed if still running at the end.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvra::platform::testing {

class TChildProcess {
public:
  TChildProcess(const std::string& program, const std::vector<std::string>& extraEnvironment,
                bool captureOutput = false) {
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry != nullptr; ++entry) {
      environment.emplace_back(*entry);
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
      posix_spawn_file_actions_addclose(&actions, fds[0]);
    }
    std::string path = program;
    char* const argv[] = {path.data(), nullptr};
    if (posix_spawn(&Pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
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
  std::optional<int> ExitCode;
};

} // namespace kelvra::platform::testing
