// TFileCalls: the system's calls unless a stand-in is set.
#include "platform/filecalls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kelvra::platform {

// A function-local static, built on first use and shared by every Call function, so a member that
// a test sets stays in force until it is reset.
TFileCalls& FileCalls() {
  static TFileCalls calls;
  return calls;
}

// The mode is passed on every call; openat uses it only when the flags create a file.
int CallOpenAt(int folder, const char* name, int flags, mode_t mode) {
  const auto& openAt = FileCalls().OpenAt;
  // An empty std::function tests false, so each Call falls back to the system call with the same
  // arguments.
  return openAt ? openAt(folder, name, flags, mode) : ::openat(folder, name, flags, mode);
}

ssize_t CallWrite(int descriptor, const void* bytes, std::size_t count) {
  const auto& write = FileCalls().Write;
  return write ? write(descriptor, bytes, count) : ::write(descriptor, bytes, count);
}

int CallFchown(int descriptor, uid_t owner, gid_t group) {
  const auto& fchown = FileCalls().Fchown;
  return fchown ? fchown(descriptor, owner, group) : ::fchown(descriptor, owner, group);
}

int CallFchmod(int descriptor, mode_t mode) {
  const auto& fchmod = FileCalls().Fchmod;
  return fchmod ? fchmod(descriptor, mode) : ::fchmod(descriptor, mode);
}

int CallRenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
  const auto& renameAt = FileCalls().RenameAt;
  return renameAt ? renameAt(fromFolder, from, toFolder, to) : ::renameat(fromFolder, from, toFolder, to);
}

int CallUnlinkAt(int folder, const char* name, int flags) {
  const auto& unlinkAt = FileCalls().UnlinkAt;
  return unlinkAt ? unlinkAt(folder, name, flags) : ::unlinkat(folder, name, flags);
}

int CallFsetxattr(int descriptor, const char* name, const void* value, std::size_t size) {
  const auto& fsetxattr = FileCalls().Fsetxattr;
  return fsetxattr ? fsetxattr(descriptor, name, value, size) : ::fsetxattr(descriptor, name, value, size, 0);
}

} // namespace kelvra::platform
