// Start-up of the vector math library.
#include "mathext/mathext.h"

#include "platform/typeregistry.h"

namespace kelvra::mathext {

TMatrix HermiteMatrix;

int InitMathExt() {
  // The flag is set first, so every later call returns at once without registering types again or
  // rebuilding HermiteMatrix.
  static bool started = false;
  if (started) {
    return 0;
  }
  started = true;
  platform::RegisterType("TVector");
  platform::RegisterType("TMatrix");
  platform::RegisterType("TEntity");
  // Row 0 gives the weight 2s³ - 3s² + 1 of a segment's first node.
  const std::int32_t basis[16] = {2, -3, 0, 1, -2, 3, 0, 0, 1, -2, 1, 0, 1, -1, 0, 0};
  HermiteMatrix = MatrixFromIntArray(basis);
  platform::RegisterType("THermiteSpline");
  return 0;
}

} // namespace kelvra::mathext
