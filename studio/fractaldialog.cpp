// The fractal settings dialog (not built yet: does nothing).
#include "studio/fractaldialog.h"

namespace kelvra::studio {

int RunFractalDialog(TMainWindow& /*mainWindow*/) { return 0; }

} // namespace kelvra::studio
