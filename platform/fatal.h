// How a program ends on an error it cannot recover from.
#pragma once

#include <string_view>

namespace kelvra::platform {

// Writes the text to standard error unchanged (no line end added), flushes every output stream and
// ends the process at once, without the exit handlers, with the exit code (-1 unless given).
[[noreturn]] void EndWithError(std::string_view text, int code = -1);

} // namespace kelvra::platform
