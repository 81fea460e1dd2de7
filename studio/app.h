// The studio's application object and its program entry.
#pragma once

#include "platform/display.h"

#include <wx/app.h>

#include <memory>

namespace kelvra::studio {

class TMainWindow;

// Registers the image handlers, opens the main window and loads the project folder.
class TApp : public wxApp {
public:
  // The main window; a toolkit top-level window, so the toolkit owns it. Null until OnInit.
  TMainWindow* MainWin = nullptr;
  // The connection of the display check, kept until the toolkit has its own (OnInit lets it go),
  // so that the check is never the last client whose leaving resets the X server.
  std::unique_ptr<platform::TDisplayConnection> DisplayCheck;

  bool OnInit() override;
};

// The one application object; the toolkit owns it, this only refers to it.
extern TApp* App;

// Program entry: starts the libraries, builds the menu captions, runs the event loop.
int AppMain(int argc, char** argv);

} // namespace kelvra::studio
