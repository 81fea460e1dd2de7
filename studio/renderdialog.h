// The render settings dialog.
#pragma once

namespace kelvra::studio {

class TMainWindow;

// Creates the dialog on the main window, runs it modally on the current project, writes its
// result back and destroys it; returns 0 once all that is done.
int RunRenderDialog(TMainWindow& mainWindow);

} // namespace kelvra::studio
