// The scene settings dialog (not built yet: does nothing).
#include "studio/scenedialog.h"

namespace kelvra::studio {

int RunSceneDialog(TMainWindow& /*mainWindow*/) { return 0; }

} // namespace kelvra::studio
