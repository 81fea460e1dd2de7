// Ends the program cleanly when C++ code throws where the exception must go no further.
#include "dungeon/guard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

#include "platform/fatal.h"

namespace kelvra::dungeon {

void ExceptionError(std::string_view task) noexcept {
  // The line is put together without the heap, which may be what has run out.
  const char* what = "Unexpected error";
  try {
    throw;
  } catch (const std::bad_alloc&) {
    what = "Out of memory";
  } catch (const std::length_error&) {
    what = "Out of memory"; // a size beyond what any allocation can give
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::array<char, 512> line{};
  const int written = task.empty() ? std::snprintf(line.data(), line.size(), "%s.\n", what)
                                   : std::snprintf(line.data(), line.size(), "%s while %.*s.\n", what,
                                                   static_cast<int>(task.size()), task.data());
  const std::size_t length = std::min(static_cast<std::size_t>(std::max(written, 0)), line.size() - 1);
  if (length > 0) {
    line[length - 1] = '\n'; // a line cut short still ends as one
  }
  platform::EndWithError(std::string_view(line.data(), length));
}

} // namespace kelvra::dungeon
