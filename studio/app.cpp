// The studio's application object and its program entry.
#include "studio/app.h"

#include "mathext/mathext.h"
#include "platform/files.h"
#include "renderer/renderer.h"
#include "studio/mainwindow.h"
#include "studio/menubar.h"
#include "studio/toolkitstart.h"

#include <wx/image.h>

#include <string>
#include <vector>

namespace kelvra::studio {

TApp* App = nullptr;

bool TApp::Initialize(int& argc, wxChar** argv) {
  // GTK takes its own options out of the arguments as it starts.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(wxString(argv[i]).utf8_string());
  }
  const std::string displayArgument = DisplayArgument(arguments);
  if (wxApp::Initialize(argc, argv)) {
    return true;
  }
  // Where GTK could not start, the toolkit would show its complaint in a message box, which needs the
  // display that is missing (it fails with an assertion, or stops the process with a trace trap).
  if (!ToolkitStarted()) {
    EndWithoutToolkit("kelvra-fractal", displayArgument);
  }
  return false;
}

bool TApp::OnInit() {
  wxImage::AddHandler(new wxPNGHandler);
  wxImage::AddHandler(new wxJPEGHandler);
  wxImage::AddHandler(new wxICOHandler);
  MainWin = OpenMainWindow();
  return true;
}

int AppMain(int argc, char** argv) {
  // All relative paths (projects, renderings, media, the guide) are the program folder's.
  platform::ChangeToProgramFolder();
  mathext::InitMathExt();
  renderer::InitRenderer();
  BuildCaptions();
  // The toolkit takes ownership of the application object and deletes it when the loop ends. GTK
  // starts in TApp::Initialize and keeps its display connection open from then on, so the program
  // never leaves an X server without a client between a check and the toolkit's start.
  App = new TApp;
  wxApp::SetInstance(App);
  return wxEntry(argc, argv);
}

} // namespace kelvra::studio
