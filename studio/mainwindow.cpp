// The studio's main window: building it, loading the project folder, and the commands.
#include "studio/mainwindow.h"
#include "studio/connect.h"

#include "platform/files.h"
#include "studio/desktop.h"
#include "studio/fractaldialog.h"
#include "studio/imageview.h"
#include "studio/listedfiles.h"
#include "studio/menubar.h"
#include "studio/project.h"
#include "studio/projectlist.h"
#include "studio/renderdialog.h"
#include "studio/scenedialog.h"
#include "studio/toolwindows.h"

#include <wx/aboutdlg.h>
#include <wx/filedlg.h>
#include <wx/iconbndl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <algorithm>
#include <utility>

namespace kelvra::studio {

namespace {

constexpr int RENDER_INTERVAL_MS = 50;
constexpr wxWindowID STATUSBAR_ID = 100;
const char* const PROJECT_WILDCARD = "Fractal files (*.fractal)|*.fractal";

} // namespace

wxString ProjectNameOf(const wxString& path) {
  return wxString::FromUTF8(platform::BaseName(path.utf8_string()));
}

bool IsProjectFileName(const wxString& name) {
  return wxString::FromUTF8(platform::Extension(name.utf8_string())).Lower() == "fractal";
}

TMainWindow* OpenMainWindow() {
  auto* window = new TMainWindow(nullptr, wxID_ANY, "Kelvra Fractal", wxDefaultPosition, wxSize(800, 600),
                                 wxDEFAULT_FRAME_STYLE | wxMAXIMIZE);
  window->Show(true);
  window->InitListControl();
  return window;
}

TMainWindow::TMainWindow(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
  OnInit();
}

TMainWindow::~TMainWindow() {
  // The project model must not reach a window that is gone.
  TProjectHooks& hooks = ProjectHooks();
  hooks.ProjectList = nullptr;
  hooks.ProgressWindow = nullptr;
}

int TMainWindow::OnInit() {
  InitMenuBar();
  InitStatusBar();
  InitMainWindow();
  TProjectHooks& hooks = ProjectHooks();
  hooks.ProjectList = [this]() -> wxListCtrl* { return ProjectListControl; };
  hooks.ProgressWindow = [this] { return ProgressWindow; };
  SetCurrentProject(nullptr, 1);
  Centre(wxBOTH);
  return 0;
}

int TMainWindow::InitMenuBar() {
  MenuBar = new TCustomMenuBar(0);
  MenuBar->OnInit();
  ConnectEvent(*this, wxEVT_MENU, &DispatchNew, wxID_NEW);
  ConnectEvent(*this, wxEVT_MENU, &DispatchOpen, wxID_OPEN);
  ConnectEvent(*this, wxEVT_MENU, &DispatchSave, wxID_SAVE);
  ConnectEvent(*this, wxEVT_MENU, &DispatchSaveAs, wxID_SAVEAS);
  ConnectEvent(*this, wxEVT_MENU, &DispatchClose, wxID_CLOSE);
  ConnectEvent(*this, wxEVT_MENU, &DispatchRender, TCustomMenuBar::ID_RENDER);
  ConnectEvent(*this, wxEVT_MENU, &DispatchEditRender, TCustomMenuBar::ID_EDIT_RENDER);
  ConnectEvent(*this, wxEVT_MENU, &DispatchEditFractal, TCustomMenuBar::ID_EDIT_FRACTAL);
  ConnectEvent(*this, wxEVT_MENU, &DispatchEditScene, TCustomMenuBar::ID_EDIT_SCENE);
  ConnectEvent(*this, wxEVT_MENU, &DispatchHelp, wxID_HELP);
  ConnectEvent(*this, wxEVT_MENU, &DispatchAbout, TCustomMenuBar::ID_ABOUT);
  SetMenuBar(MenuBar);
  return 0;
}

int TMainWindow::InitStatusBar() {
  SetStatusBar(new wxStatusBar(this, STATUSBAR_ID, wxST_SIZEGRIP));
  return 0;
}

int TMainWindow::InitMainWindow() {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  ScrolledWindow =
      new TScrolledImageWindow(panel, TScrolledImageWindow::VIEW_ID, wxDefaultPosition, wxDefaultSize,
                               wxVSCROLL | wxHSCROLL | wxSUNKEN_BORDER | wxFULL_REPAINT_ON_RESIZE);
  ProjectListControl = new TProjectListControl(panel, wxID_ANY, wxDefaultPosition, wxSize(LISTCTRL_W, -1),
                                               wxLC_REPORT | wxLC_EDIT_LABELS | wxLC_NO_HEADER);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->AddSpacer(3);
  sizer->Add(ProjectListControl, 0, wxEXPAND | wxRIGHT, 5);
  sizer->Add(ScrolledWindow, 1, wxEXPAND, 0);
  panel->SetSizer(sizer);

  ConnectEvent(*this, wxEVT_CLOSE_WINDOW, &DispatchClose);
  // A missing icon file leaves the window without an icon rather than raising a toolkit error.
  const char* const iconPath = "Media/Kelvra Fractal.ico";
  if (platform::IsFile(iconPath)) {
    SetIcons(wxIconBundle(iconPath, wxBITMAP_TYPE_ICO));
  }
  return 0;
}

int TMainWindow::InitListControl() {
  auto* loading = new TLoadFolderWindow(this, wxID_ANY, wxString::FromUTF8("Lädt"), wxDefaultPosition,
                                        wxSize(250, 60), wxCAPTION | wxFRAME_TOOL_WINDOW);
  loading->Show(true);
  ReadFractalFolder();
  loading->DeInit();
  SetCurrentProject(ProjectListControl->GetItemCount() > 0 ? ProjectListControl->ProjectAt(0) : nullptr, 1);
  return 0;
}

int TMainWindow::ReadFractalFolder() {
  // A missing folder lists nothing.
  for (const std::string& entry : platform::ListFolder("Fractals")) {
    const wxString name = wxString::FromUTF8(entry);
    const wxString path = "Fractals/" + name;
    if (platform::IsFile(path.utf8_string()) && IsProjectFileName(name)) {
      OpenFractal(path, 0);
      wxTheApp->Yield(false);
    }
  }
  return 0;
}

int TMainWindow::SetCurrentProject(TProject* p, int mark) {
  CurrentProject = p;
  if (mark != 0) {
    ProjectListControl->MarkProject(p);
  }
  MenuBar->EnableMenus(p != nullptr ? 1 : 0);
  ScrolledWindow->SetProject(p);
  return 0;
}

// The dialogs need a current project, and none opens while a render runs.
int TMainWindow::CreateRenderDialog() {
  if (CurrentProject != nullptr && ProgressWindow == nullptr) {
    RunRenderDialog(*this);
  }
  return 0;
}

int TMainWindow::CreateFractalDialog() {
  if (CurrentProject != nullptr && ProgressWindow == nullptr) {
    RunFractalDialog(*this);
  }
  return 0;
}

int TMainWindow::CreateSceneDialog() {
  if (CurrentProject != nullptr && ProgressWindow == nullptr) {
    RunSceneDialog(*this);
  }
  return 0;
}

int TMainWindow::CreateProgressWindow() {
  ProgressWindow = new TProgressWindow(this, wxID_ANY, "Fortschritt", wxDefaultPosition, wxSize(400, 50),
                                       wxCAPTION | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW);
  ProgressWindow->Show(true);
  return 0;
}

int TMainWindow::FreeProgressWindow() {
  ProgressWindow->Destroy();
  ProgressWindow = nullptr;
  return 0;
}

int TMainWindow::RenderFractal() {
  // One render at a time: a request from inside a running render does nothing.
  if (CurrentProject == nullptr || ProgressWindow != nullptr) {
    return 0;
  }
  TProject* const rendering = CurrentProject;
  RenderedProject = rendering;
  CreateProgressWindow();
  rendering->Render(RENDER_INTERVAL_MS);
  FreeProgressWindow();
  RenderedProject = nullptr;
  // Events during the render may have made another project current.
  ScrolledWindow->SetProject(CurrentProject);
  RunWaitingCommands(*rendering);
  return 0;
}

bool TMainWindow::WaitsForRender(int id) {
  const bool quitting = id == wxID_CLOSE;
  if (RenderedProject == nullptr || (!quitting && CurrentProject != RenderedProject)) {
    return false;
  }
  if (std::find(WaitingCommands.begin(), WaitingCommands.end(), id) == WaitingCommands.end()) {
    WaitingCommands.push_back(id);
  }
  return true;
}

int TMainWindow::RunWaitingCommands(TProject& rendered) {
  for (const int id : std::exchange(WaitingCommands, {})) {
    // A save runs with the rendered project current, and the current project is then as it was.
    TProject* const current = CurrentProject;
    const bool saving = id != wxID_CLOSE;
    if (saving) {
      CurrentProject = &rendered;
    }
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
    if (saving && CurrentProject == &rendered) {
      CurrentProject = current;
    }
  }
  return 0;
}

int TMainWindow::OpenFractal(const wxString& path, int select) {
  std::unique_ptr<TProject> project = TProject::Create(ProjectNameOf(path));
  project->SetPath(path);
  project->SetStandardValues();
  // A file that cannot be read has been reported by the project; it gets no row.
  if (project->LoadFromFile() != 0) {
    return 0;
  }
  TProject* const opened = project.get();
  ProjectListControl->AddProject(std::move(project));
  if (select != 0) {
    SetCurrentProject(opened, 1);
  }
  return 0;
}

int TMainWindow::DispatchNew(TMainWindow& window, wxCommandEvent& /*event*/) {
  std::unique_ptr<TProject> project = TProject::Create("Untitled");
  project->SetStandardValues();
  project->RandomizeFractal();
  project->Changed = 1;
  TProject* const created = project.get();
  const int row = window.ProjectListControl->AddProject(std::move(project));
  window.ProjectListControl->EditLabel(row);
  window.SetCurrentProject(created, 1);
  return 0;
}

int TMainWindow::DispatchOpen(TMainWindow& window, wxCommandEvent& /*event*/) {
  const wxString path = Desktop().SelectFile(wxString::FromUTF8("Öffnen"), "Fractals", wxString(),
                                             PROJECT_WILDCARD, wxFD_OPEN | wxFD_FILE_MUST_EXIST, &window);
  if (!path.empty() && !OpenListed(window, path)) {
    window.OpenFractal(path, 1);
  }
  return 0;
}

int TMainWindow::DispatchSave(TMainWindow& window, wxCommandEvent& /*event*/) {
  if (window.WaitsForRender(wxID_SAVE)) {
    return 0;
  }
  TProject* const project = window.CurrentProject;
  // A failed save has been reported; the project stays marked as changed.
  if (project != nullptr && project->SaveToFile() == 0) {
    project->MarkUnchanged();
  }
  return 0;
}

int TMainWindow::DispatchSaveAs(TMainWindow& window, wxCommandEvent& /*event*/) {
  if (window.WaitsForRender(wxID_SAVEAS)) {
    return 0;
  }
  TProject* const project = window.CurrentProject;
  if (project == nullptr) {
    return 0;
  }
  const wxString path =
      SaveAsPath(window, *project,
                 Desktop().SelectFile("Speichern unter", "Fractals", project->Name, PROJECT_WILDCARD,
                                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, &window));
  if (path.empty()) {
    return 0;
  }
  const wxString oldPath = project->Path;
  const wxString oldName = project->Name;
  // The project is named after its new file, as Open names it, and its rendering follows the name.
  project->SetPath(path);
  window.ProjectListControl->ShowName(*project, ProjectNameOf(path));
  if (project->SaveToFile() == 0) {
    project->MarkUnchanged();
  } else {
    // The save failed (the record there may be written when its rendering failed after it): the
    // project stays with the file and the name it has.
    project->SetPath(oldPath);
    window.ProjectListControl->ShowName(*project, oldName);
  }
  return 0;
}

int TMainWindow::DispatchClose(TMainWindow& window, wxEvent& event) {
  auto* const closeEvent = dynamic_cast<wxCloseEvent*>(&event);
  const auto stayOpen = [closeEvent] {
    if (closeEvent != nullptr && closeEvent->CanVeto()) {
      closeEvent->Veto(true);
    }
  };
  // The questions come once a running render has ended.
  if (window.WaitsForRender(wxID_CLOSE)) {
    stayOpen();
    return 0;
  }
  const long rows = window.ProjectListControl->GetItemCount();
  for (long row = 0; row < rows; ++row) {
    TProject* const project = window.ProjectListControl->ProjectAt(row);
    if (project->Changed == 0) {
      continue;
    }
    wxMessageDialog question(&window,
                             wxString::FromUTF8("Möchten sie die Änderungen an ") + project->Name +
                                 wxString::FromUTF8(" speichern?"),
                             "Kelvra Fractal", wxYES_NO | wxCANCEL | wxICON_QUESTION);
    // German in every locale, where the toolkit's own labels follow the user's language.
    question.SetYesNoCancelLabels(wxString("&Ja"), wxString("&Nein"), wxString("&Abbrechen"));
    const int answer = question.ShowModal();
    if (answer == wxID_CANCEL) {
      stayOpen();
      return 0;
    }
    // A project that could not be saved keeps the program running, so its changes are not lost.
    if (answer == wxID_YES && project->SaveToFile() != 0) {
      stayOpen();
      return 0;
    }
  }
  Desktop().EndProgram(0);
  return 0;
}

int TMainWindow::DispatchEditFractal(TMainWindow& window, wxCommandEvent& /*event*/) {
  return window.CreateFractalDialog();
}

int TMainWindow::DispatchEditScene(TMainWindow& window, wxCommandEvent& /*event*/) {
  return window.CreateSceneDialog();
}

int TMainWindow::DispatchEditRender(TMainWindow& window, wxCommandEvent& /*event*/) {
  return window.CreateRenderDialog();
}

int TMainWindow::DispatchRender(TMainWindow& window, wxCommandEvent& /*event*/) {
  return window.RenderFractal();
}

int TMainWindow::DispatchHelp(TMainWindow& window, wxCommandEvent& /*event*/) {
  const wxString path = wxString::FromUTF8(platform::AbsolutePath("ReadMe.txt"));
  // Without a viewer the user is told where the guide lies, to open it by other means.
  Desktop().OpenDocument(path, [parent = wxWeakRef<wxWindow>(&window), path] {
    wxMessageDialog message(parent.get(),
                            wxString::FromUTF8("Die Hilfe konnte nicht geöffnet werden:\n") + path,
                            "Kelvra Fractal", wxOK | wxICON_WARNING);
    message.ShowModal();
  });
  return 0;
}

int TMainWindow::DispatchAbout(TMainWindow& window, wxCommandEvent& /*event*/) {
  wxAboutDialogInfo info;
  info.SetName("Kelvra Fractal");
  info.SetDescription(
      "Free fractals for everyone!\n\nVisit https://kelvra.example.org for other cool stuff!");
  info.SetVersion("1.00 Beta");
  wxAboutBox(info, &window);
  return 0;
}

} // namespace kelvra::studio
