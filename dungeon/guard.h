// Ends the program cleanly when C++ code throws where the exception must go no further: in code that
// Lua calls, whose frames it would cross, and where script values size an allocation.
#pragma once

#include <string>
#include <string_view>

namespace kelvra::dungeon {

// From inside a catch handler: ends the program as a script error does, with one line on standard
// error, "Out of memory while <task>." for a failed allocation, else the exception's text and the
// task, and exit code -1.
[[noreturn]] void ExceptionError(std::string_view task) noexcept;

// Runs work; a C++ exception coming out of it ends the program through ExceptionError with the text
// of task(), which is asked for only then.
template <typename Work, typename Task> auto Guarded(Work&& work, Task&& task) noexcept -> decltype(work()) {
  try {
    return work();
  } catch (...) {
    std::string text;
    try {
      text = task();
    } catch (...) {
      // Not even the task's text fits in memory: the line goes out without it.
    }
    ExceptionError(text);
  }
}

} // namespace kelvra::dungeon
