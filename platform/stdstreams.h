// Standard input, output and error that a program was started without.
#pragma once

namespace kelvra::platform {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed (reading on 0, writing on 1
// and 2), so that no file the program opens later takes the place of a standard stream and gets
// what is written to it: output to a closed stream is lost, and input from one ends at once. Called
// first in main, before anything opens a file.
void OpenClosedStandardStreams();

} // namespace kelvra::platform
