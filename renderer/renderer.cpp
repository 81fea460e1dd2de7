// Start-up of the Julia-set renderer.
#include "renderer/renderer.h"

#include "mathext/mathext.h"
#include "platform/typeregistry.h"

namespace kelvra::renderer {

int InitRenderer() {
  // The flag is set before the work below, so any later call returns 0 without starting or
  // registering again.
  static bool started = false;
  if (started) {
    return 0;
  }
  started = true;
  mathext::InitMathExt();
  platform::RegisterType("TCamera");
  platform::RegisterType("TJuliaSet");
  return 0;
}

} // namespace kelvra::renderer
