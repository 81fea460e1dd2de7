// Test helper: a file size limit that makes the disk refuse bytes, as a full disk would.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace kelvra::platform::testing {

// While it lives, no file may grow past the given bytes: a write beyond fails (SIGXFSZ is ignored, so
// it does not end the process). The old limit comes back at the end.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &Old);
    rlimit limited = Old;
    limited.rlim_cur = bytes;
    Set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Old); }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  // Whether the limit is in force.
  bool Set = false;

private:
  rlimit Old{};
};

} // namespace kelvra::platform::testing
