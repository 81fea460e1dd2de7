// The studio's main window: menu bar, project list and image view, and the commands on them.
#pragma once

#include <wx/frame.h>

#include <vector>

namespace kelvra::studio {

class TProgressWindow;
class TProjectListControl;
class TProject;
class TCustomMenuBar;
class TScrolledImageWindow;

class TMainWindow : public wxFrame {
public:
  static constexpr int LISTCTRL_W = 200;

  // The child windows are owned by the toolkit (their parent); these only refer to them.
  TProgressWindow* ProgressWindow = nullptr; // set only while a render runs
  TProjectListControl* ProjectListControl = nullptr;
  // The project the commands, dialogs and image view act on; owned by its list row.
  TProject* CurrentProject = nullptr;
  TCustomMenuBar* MenuBar = nullptr;
  TScrolledImageWindow* ScrolledWindow = nullptr;

  // Creates the frame and runs OnInit once.
  TMainWindow(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
              long style);
  ~TMainWindow() override;

  int OnInit();
  int InitMenuBar();
  int InitStatusBar();
  int InitMainWindow();
  int InitListControl();
  int ReadFractalFolder();
  int SetCurrentProject(TProject* p, int mark);
  int CreateRenderDialog();
  int CreateFractalDialog();
  int CreateSceneDialog();
  int CreateProgressWindow();
  int FreeProgressWindow();
  int RenderFractal();
  int OpenFractal(const wxString& path, int select);

  // Event handlers; each acts on the main window whose connection reached it.
  static int DispatchNew(TMainWindow& window, wxCommandEvent& event);
  static int DispatchOpen(TMainWindow& window, wxCommandEvent& event);
  static int DispatchSave(TMainWindow& window, wxCommandEvent& event);
  static int DispatchSaveAs(TMainWindow& window, wxCommandEvent& event);
  // Quit item (menu event) and every close request (close event).
  static int DispatchClose(TMainWindow& window, wxEvent& event);
  static int DispatchEditFractal(TMainWindow& window, wxCommandEvent& event);
  static int DispatchEditScene(TMainWindow& window, wxCommandEvent& event);
  static int DispatchEditRender(TMainWindow& window, wxCommandEvent& event);
  static int DispatchRender(TMainWindow& window, wxCommandEvent& event);
  static int DispatchHelp(TMainWindow& window, wxCommandEvent& event);
  static int DispatchAbout(TMainWindow& window, wxCommandEvent& event);

private:
  // The project the running render draws; nullptr while none runs.
  TProject* RenderedProject = nullptr;
  // The menu ids of the commands that wait for the running render's end, each once, in the order
  // they came.
  std::vector<int> WaitingCommands;

  // Saving the project that is being rendered (wxID_SAVE, wxID_SAVEAS) and quitting during a render
  // (wxID_CLOSE) wait for the render's end, so that no half-drawn image is saved: the command is
  // kept, once however often it comes, and runs when the render has ended. True when it waits.
  bool WaitsForRender(int id);
  // Runs the commands that waited for the render of rendered, which has just ended; the saves act on
  // rendered, whichever project is current.
  int RunWaitingCommands(TProject& rendered);
};

// Builds the main window as the program starts it: maximised 800 x 600 "Kelvra Fractal", shown,
// with the project folder loaded. The toolkit owns the window.
TMainWindow* OpenMainWindow();

// The project name a file path gives: the last path component cut before its last ".".
wxString ProjectNameOf(const wxString& path);
// Whether a folder entry's name is a project file: the text after its last "." is "fractal" in any case.
bool IsProjectFileName(const wxString& name);

} // namespace kelvra::studio
