// Start-up of the vector math library and its global Hermite basis.
#pragma once

#include "mathext/matrix.h"

namespace kelvra::mathext {

// The cubic Hermite basis; built by the first InitMathExt (the zero matrix before).
extern TMatrix HermiteMatrix;

// Registers the library's types and builds HermiteMatrix; every call after the first does nothing.
int InitMathExt();

} // namespace kelvra::mathext
