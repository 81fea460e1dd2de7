// The umask from the "Umask:" line of /proc/self/status; set and set back only where that is missing.
#include "platform/umask.h"

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace kelvra::platform {

namespace {

constexpr char UMASK_FIELD[] = "Umask:";

// The mask that the status file gives; false where it has none.
bool ReadUmask(const char* statusPath, mode_t& mask) {
  std::ifstream status(statusPath);
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, sizeof UMASK_FIELD - 1, UMASK_FIELD) != 0) {
      continue;
    }
    try {
      const unsigned long value = std::stoul(line.substr(sizeof UMASK_FIELD - 1), nullptr, 8);
      if (value > 0777) {
        return false;
      }
      mask = static_cast<mode_t>(value);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

} // namespace

mode_t CurrentUmask() {
  mode_t mask = 0;
  if (ReadUmask("/proc/self/status", mask)) {
    return mask;
  }
  mask = ::umask(0);
  ::umask(mask);
  return mask;
}

} // namespace kelvra::platform
