// TDescriptor: a file descriptor that is closed when it goes, unless released.
#pragma once

#include <cerrno>
#include <unistd.h>

namespace kelvra::platform {

class TDescriptor {
public:
  TDescriptor() = default;
  explicit TDescriptor(int descriptor) : Value(descriptor) {}
  ~TDescriptor() { Close(); }
  TDescriptor(TDescriptor&& other) noexcept : Value(other.Release()) {}
  TDescriptor& operator=(TDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      Value = other.Release();
    }
    return *this;
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;

  // -1 when there is none.
  int Get() const { return Value; }
  // Hands the descriptor over without closing it.
  int Release() {
    const int value = Value;
    Value = -1;
    return value;
  }

private:
  // Closes it, keeping errno as it was: a failure being reported is not lost to the close.
  void Close() {
    if (Value >= 0) {
      const int error = errno;
      ::close(Value);
      errno = error;
      Value = -1;
    }
  }

  int Value = -1;
};

} // namespace kelvra::platform
