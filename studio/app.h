// The studio's application object and its program entry.
#pragma once

#include <wx/app.h>

namespace kelvra::studio {

class TMainWindow;

// Registers the image handlers, opens the main window and loads the project folder.
class TApp : public wxApp {
public:
  // The main window; a toolkit top-level window, so the toolkit owns it. Null until OnInit.
  TMainWindow* MainWin = nullptr;

  // The toolkit's start, which starts GTK with the program's arguments; where GTK cannot start, the
  // program ends with one line that names the display or backend GTK tried.
  bool Initialize(int& argc, wxChar** argv) override;
  bool OnInit() override;
};

// The one application object; the toolkit owns it, this only refers to it.
extern TApp* App;

// Program entry: starts the libraries, builds the menu captions, runs the event loop; the event
// loop's result, or non-zero when the toolkit could not start.
int AppMain(int argc, char** argv);

} // namespace kelvra::studio
