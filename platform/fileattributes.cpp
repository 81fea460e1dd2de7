// Extended attributes listed, read and compared through <sys/xattr.h>.
#include "platform/fileattributes.h"
#include "platform/filecalls.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/xattr.h>
#include <vector>

namespace kelvra::platform {

namespace {

// A call that yields a size, and with a buffer of that size the bytes: the bytes, or false with errno.
// The size is asked again when the bytes grew in between.
template <typename TCall> bool ReadSized(TCall call, std::string& bytes) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) {
      return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    const ssize_t read = call(bytes.data(), bytes.size());
    if (read >= 0) {
      bytes.resize(static_cast<std::size_t>(read));
      return true;
    }
    if (errno != ERANGE) {
      return false;
    }
  }
}

bool IsUnsupported(int error) {
  return error == ENOTSUP || error == EOPNOTSUPP;
}

// The names of the file's attributes; a file system without attributes has none. False with errno.
bool Names(int descriptor, std::vector<std::string>& names) {
  std::string list;
  if (!ReadSized(
          [descriptor](char* buffer, std::size_t size) { return ::flistxattr(descriptor, buffer, size); },
          list)) {
    if (IsUnsupported(errno)) {
      names.clear();
      return true;
    }
    return false;
  }
  names.clear();
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t end = list.find('\0', start);
    const std::size_t stop = end == std::string::npos ? list.size() : end;
    if (stop > start) {
      names.emplace_back(list, start, stop - start);
    }
    start = stop + 1;
  }
  return true;
}

// The value of the named attribute; false with errno, ENODATA when the file lacks it.
bool Value(int descriptor, const std::string& name, std::string& value) {
  return ReadSized(
      [descriptor, &name](char* buffer, std::size_t size) {
        return ::fgetxattr(descriptor, name.c_str(), buffer, size);
      },
      value);
}

TAttributeMatch Outcome() {
  return IsRefusal(errno) || IsUnsupported(errno) ? TAttributeMatch::Refused : TAttributeMatch::Failed;
}

} // namespace

bool IsRefusal(int error) {
  return error == EACCES || error == EPERM;
}

TAttributeMatch MatchAttributes(int from, int to) {
  std::vector<std::string> wanted;
  std::vector<std::string> present;
  if (!Names(from, wanted) || !Names(to, present)) {
    return Outcome();
  }
  for (const std::string& name : wanted) {
    std::string value;
    if (!Value(from, name, value)) {
      return Outcome();
    }
    // One that is the same already is left alone: it may be one that only the system sets.
    std::string held;
    if (Value(to, name, held) && held == value) {
      continue;
    }
    if (CallFsetxattr(to, name.c_str(), value.data(), value.size()) != 0) {
      return Outcome();
    }
  }
  for (const std::string& name : present) {
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
        ::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) {
      return Outcome();
    }
  }
  return TAttributeMatch::Same;
}

} // namespace kelvra::platform
