// Mount roots through statx, folder flags through FS_IOC_GETFLAGS, all on open descriptors.
#include "platform/fileplace.h"

#include <climits>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::platform {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool IsMountPoint(int descriptor, int folder) {
  struct statx status {};
  if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &status) == 0 &&
      (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
  // Without the attribute, only a file mounted from another file system shows.
  struct stat file {};
  struct stat parent {};
  return ::fstat(descriptor, &file) == 0 && ::fstat(folder, &parent) == 0 && file.st_dev != parent.st_dev;
}

bool FolderKeepsItsEntries(int folder) {
  // The flags are read through a descriptor of the folder itself, which "." opens again for reading.
  const int descriptor = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
  int flags = 0;
  const bool known = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(descriptor);
  return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

std::size_t LongestName(int folder) {
  const long longest = ::fpathconf(folder, _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

} // namespace kelvra::platform
