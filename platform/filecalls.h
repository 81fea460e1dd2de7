// TFileCalls: the system calls through which files are replaced or written in place.
#pragma once

#include <cstddef>
#include <functional>
#include <sys/types.h>

namespace kelvra::platform {

// Each member, while set, stands in for the system call of its name; unset members are the system's
// own. Tests set one to make the call fail or to look at the file at that moment. The functions set
// errno and return as the system calls do.
struct TFileCalls {
  std::function<int(int folder, const char* name, int flags, mode_t mode)> OpenAt;
  std::function<ssize_t(int descriptor, const void* bytes, std::size_t count)> Write;
  std::function<int(int descriptor, uid_t owner, gid_t group)> Fchown;
  std::function<int(int descriptor, mode_t mode)> Fchmod;
  std::function<int(int fromFolder, const char* from, int toFolder, const char* to)> RenameAt;
  std::function<int(int folder, const char* name, int flags)> UnlinkAt;
  std::function<int(int descriptor, const char* name, const void* value, std::size_t size)> Fsetxattr;
};

// The one set of the program.
TFileCalls& FileCalls();

// The calls themselves, through FileCalls().
int CallOpenAt(int folder, const char* name, int flags, mode_t mode);
ssize_t CallWrite(int descriptor, const void* bytes, std::size_t count);
int CallFchown(int descriptor, uid_t owner, gid_t group);
int CallFchmod(int descriptor, mode_t mode);
int CallRenameAt(int fromFolder, const char* from, int toFolder, const char* to);
int CallUnlinkAt(int folder, const char* name, int flags);
int CallFsetxattr(int descriptor, const char* name, const void* value, std::size_t size);

} // namespace kelvra::platform
