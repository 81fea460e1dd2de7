// The programs' pseudo-random generator: never seeded, so every run draws the same sequence.
#pragma once

namespace kelvra::platform {

// The next real in [0, 1) from the one process-wide generator.
double NextRandom();

// Puts the generator back to its start of run (for tests only; the programs never call it).
void ResetRandom();

} // namespace kelvra::platform
