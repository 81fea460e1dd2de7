// The process's file creation mask.
#pragma once

#include <sys/types.h>

namespace kelvra::platform {

// The mask as it is, read without changing it where the system tells it (/proc/self/status), so that
// files made meanwhile by other threads keep theirs.
mode_t CurrentUmask();

} // namespace kelvra::platform
