// The kernel's protections in sticky folders, judged from the files' and folders' status.
#include "platform/protections.h"

#include <fcntl.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace kelvra::platform {

namespace {

// A protection's setting in /proc/sys/fs: 0 off, 1 on, 2 on in folders that a group may write too.
// Where it cannot be read, it counts as 1, as it is on current systems.
int ProtectionSetting(const char* path) {
  const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return 1;
  }
  char value = '1';
  const bool read = ::read(descriptor, &value, 1) == 1;
  ::close(descriptor);
  return read && value >= '0' && value <= '9' ? value - '0' : 1;
}

} // namespace

uid_t FileSystemUser() {
  // Asking for an invalid user changes nothing and answers the current one.
  return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

bool MayFollow(const struct stat& link, const struct stat& folder) {
  constexpr mode_t SHARED = S_ISVTX | S_IWOTH;
  return (folder.st_mode & SHARED) != SHARED || link.st_uid == folder.st_uid ||
         link.st_uid == FileSystemUser() || ProtectionSetting("/proc/sys/fs/protected_symlinks") == 0;
}

bool MayOpenExisting(const struct stat& file, const struct stat& folder) {
  const bool regular = S_ISREG(file.st_mode);
  if ((folder.st_mode & S_ISVTX) == 0 || (!regular && !S_ISFIFO(file.st_mode)) ||
      file.st_uid == folder.st_uid || file.st_uid == FileSystemUser()) {
    return true;
  }
  const int setting =
      ProtectionSetting(regular ? "/proc/sys/fs/protected_regular" : "/proc/sys/fs/protected_fifos");
  const bool refused =
      setting != 0 && ((folder.st_mode & S_IWOTH) != 0 || (setting >= 2 && (folder.st_mode & S_IWGRP) != 0));
  return !refused;
}

} // namespace kelvra::platform
