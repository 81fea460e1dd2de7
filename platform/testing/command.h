// Test helper: what a shell command prints, when it succeeds.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace kelvra::platform::testing {

// The command's standard output; nothing when it cannot run or ends with another code than 0.
inline std::optional<std::string> CommandOutput(const std::string& command) {
  FILE* const pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return std::nullopt;
  }
  std::string output;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, read);
  }
  const int status = ::pclose(pipe);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return output;
}

} // namespace kelvra::platform::testing
