// The render settings dialog (not built yet: does nothing).
#include "studio/renderdialog.h"

namespace kelvra::studio {

int RunRenderDialog(TMainWindow& /*mainWindow*/) { return 0; }

} // namespace kelvra::studio
