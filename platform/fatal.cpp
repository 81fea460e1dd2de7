// The end of a program on an unrecoverable error.
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace kelvra::platform {

void EndWithError(std::string_view text, int code) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(nullptr);
  std::_Exit(code);
}

} // namespace kelvra::platform
