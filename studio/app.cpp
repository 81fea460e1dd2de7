// The studio's application object and its program entry.
#include "studio/app.h"

#include "mathext/mathext.h"
#include "platform/display.h"
#include "platform/files.h"
#include "renderer/renderer.h"
#include "studio/mainwindow.h"
#include "studio/menubar.h"

#include <wx/image.h>

namespace kelvra::studio {

TApp* App = nullptr;

bool TApp::OnInit() {
  // The toolkit opened its display before this runs.
  DisplayCheck.reset();
  wxImage::AddHandler(new wxPNGHandler);
  wxImage::AddHandler(new wxJPEGHandler);
  wxImage::AddHandler(new wxICOHandler);
  MainWin = OpenMainWindow();
  return true;
}

int AppMain(int argc, char** argv) {
  // Without a display the toolkit stops the process with a trace trap once it makes its first
  // window resource; say so plainly before anything of it is made. The check's connection stays
  // open until the toolkit has its own (TApp::OnInit lets it go).
  auto display = std::make_unique<platform::TDisplayConnection>();
  if (!display->IsOpen()) {
    platform::EndWithoutDisplay("kelvra-fractal");
  }
  // All relative paths (projects, renderings, media, the guide) are the program folder's.
  platform::ChangeToProgramFolder();
  mathext::InitMathExt();
  renderer::InitRenderer();
  BuildCaptions();
  // The toolkit takes ownership of the application object and deletes it when the loop ends.
  App = new TApp;
  App->DisplayCheck = std::move(display);
  wxApp::SetInstance(App);
  wxEntry(argc, argv);
  return 0;
}

} // namespace kelvra::studio
