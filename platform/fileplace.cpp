// Mount roots through statx, folder flags through FS_IOC_GETFLAGS.
#include "platform/fileplace.h"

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

bool IsMountPoint(int descriptor, const std::string& folder) {
  struct statx status {};
  if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &status) == 0 &&
      (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
  // Without the attribute, only a file mounted from another file system shows.
  struct stat file {};
  struct stat parent {};
  return ::fstat(descriptor, &file) == 0 && ::stat(folder.c_str(), &parent) == 0 &&
         file.st_dev != parent.st_dev;
}

bool FolderKeepsItsEntries(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
  int flags = 0;
  const bool known = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(descriptor);
  return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

} // namespace kelvra::platform
