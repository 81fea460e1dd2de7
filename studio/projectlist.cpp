// The project list: one row per project, newest on top, with in-place renaming.
#include "studio/projectlist.h"
#include "studio/connect.h"
#include "studio/listrow.h"

#include "platform/files.h"
#include "studio/mainwindow.h"
#include "studio/project.h"

#include <algorithm>
#include <wx/imaglist.h>
#include <wx/toplevel.h>

namespace kelvra::studio {

namespace {

constexpr int DESELECTION_DELAY_MS = 50;
constexpr long MARK_STATES = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
constexpr int ICON_SIZE = 16;

// A list icon from its PNG file; a missing or unreadable file gives a transparent picture, since
// the image list takes no invalid bitmap.
wxBitmap ListIcon(const char* path) {
  wxBitmap icon;
  if (platform::IsFile(path)) {
    icon.LoadFile(path, wxBITMAP_TYPE_PNG);
  }
  if (icon.IsOk()) {
    return icon;
  }
  wxImage blank(ICON_SIZE, ICON_SIZE);
  blank.InitAlpha();
  std::fill_n(blank.GetAlpha(), ICON_SIZE * ICON_SIZE, static_cast<unsigned char>(0));
  return wxBitmap(blank);
}

} // namespace

bool IsUsableLabel(const wxString& label) {
  if (label.empty() || label == "." || label == "..") {
    return false;
  }
  return std::none_of(label.begin(), label.end(), [](wxUniChar c) {
    const wxUint32 code = c.GetValue();
    return code == '/' || code == '\\' || code == '*' || code < 0x20 || code == 0x7F;
  });
}

TProjectListControl::TProjectListControl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style) {
  OnInit();
}

int TProjectListControl::OnInit() {
  auto images = new wxImageList(ICON_SIZE, ICON_SIZE, true, 1);
  for (const char* path : {"Media/Image.png", "Media/Animation.png"}) {
    images->Add(ListIcon(path));
  }
  AssignImageList(images, wxIMAGE_LIST_SMALL);

  Width = GetClientSize().GetWidth();
  InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, Width - 10);

  ConnectEvent(*this, wxEVT_LIST_BEGIN_LABEL_EDIT, &DispatchLabelBegin);
  ConnectEvent(*this, wxEVT_LIST_END_LABEL_EDIT, &DispatchLabelEdit);
  ConnectEvent(*this, wxEVT_LIST_ITEM_SELECTED, &DispatchSelection);
  ConnectEvent(*this, wxEVT_LIST_ITEM_DESELECTED, &DispatchDeselection);
  ConnectEvent(*this, wxEVT_TIMER, &DispatchTimer);
  // Bound with the list as its sink, so that the connection goes with the list.
  wxGetTopLevelParent(this)->Bind(wxEVT_ACTIVATE, &TProjectListControl::WindowActivated, this);
  return 0;
}

int TProjectListControl::AddProject(std::unique_ptr<TProject> project) {
  if (GetEditControl() != nullptr) {
    EndEditLabel(false);
  }
  const long row = InsertItem(0, project->Name, 0);
  SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(project.get()));
  Projects.push_back(std::move(project));
  return static_cast<int>(row);
}

TProject* TProjectListControl::ProjectAt(long row) const {
  return reinterpret_cast<TProject*>(GetItemData(row));
}

long TProjectListControl::RowOf(const TProject* project) const {
  for (long row = 0; row < GetItemCount(); ++row) {
    if (ProjectAt(row) == project) {
      return row;
    }
  }
  return -1;
}

TProject* TProjectListControl::ProjectNamed(const wxString& name, const TProject* except) const {
  for (const std::unique_ptr<TProject>& project : Projects) {
    if (project.get() != except && project->Name == name) {
      return project.get();
    }
  }
  return nullptr;
}

TProject* TProjectListControl::ProjectOfFile(const wxString& path) const {
  for (const std::unique_ptr<TProject>& project : Projects) {
    if (platform::IsSameFile(project->Path.utf8_string(), path.utf8_string())) {
      return project.get();
    }
  }
  return nullptr;
}

bool TProjectListControl::LabelPasses(const TProject& project, const wxString& label) const {
  if (!IsUsableLabel(label) || ProjectNamed(label, &project) != nullptr) {
    return false;
  }
  // A record there that the project did not come from is another's, loaded or not.
  const std::string record = ("Fractals/" + label + ".fractal").utf8_string();
  return !platform::HasEntry(record) || platform::IsSameFile(record, project.Path.utf8_string());
}

int TProjectListControl::ShowName(TProject& project, const wxString& name) {
  const long row = RowOf(&project);
  const bool starred = row != -1 && (GetItemText(row) == project.Name + "*" ||
                                     (StarTakenOff == &project && project.Changed != 0));
  project.SetName(name);
  if (row != -1) {
    SetItemText(row, starred ? name + "*" : name);
  }
  // Named (also by Save as), it awaits no name: a refused label puts it back.
  std::erase(AwaitingName, &project);
  return 0;
}

int TProjectListControl::MarkProject(TProject* project) {
  if (project == nullptr) {
    return 0;
  }
  return MarkRow(FindRow(*this, -1, project->Name));
}

int TProjectListControl::MarkRow(long found) {
  for (long row = 0; row < GetItemCount(); ++row) {
    SetItemState(row, row == found ? MARK_STATES : 0, MARK_STATES);
  }
  // Rows below the marked one raise their deselections after its selection; the marked project
  // stays current all the same.
  if (found != -1) {
    NewSelection = 1;
  }
  return 0;
}

TMainWindow& TProjectListControl::MainWindow() const {
  return *static_cast<TMainWindow*>(GetParent()->GetParent());
}

int TProjectListControl::DispatchLabelBegin(TProjectListControl& list, wxListEvent& event) {
  // The editor takes the row's text as it opens: a changed project's row shows its bare name for it.
  const long row = event.GetIndex();
  TProject* const project = list.ProjectAt(row);
  if (list.GetItemText(row) == project->Name + "*") {
    list.SetItemText(row, project->Name);
    list.StarTakenOff = project;
  }
  return 0;
}

int TProjectListControl::DispatchLabelEdit(TProjectListControl& list, wxListEvent& event) {
  const long row = event.GetIndex();
  TProject* const project = list.ProjectAt(row);
  const wxString label = event.IsEditCancelled() ? project->GetName() : event.GetLabel();
  // The row's text is set here, with its "*" where it had one, so the toolkit is kept from setting it.
  event.Veto();
  const bool passes = list.LabelPasses(*project, label);
  list.ShowName(*project, passes ? label : project->Name);
  if (list.StarTakenOff == project) {
    list.StarTakenOff = nullptr;
  }
  // Named, the project awaits no name; a refused one does again. So where a focus loss ends the edit
  // twice, with the label and then as cancelled, a refusal of the first that the second settles opens
  // no edit.
  if (passes) {
    project->SetPath("Fractals/" + label + ".fractal");
  } else {
    list.AwaitingName.push_back(project);
  }
  // The editor is still closing here: a refused one opens again once the toolkit is done with it.
  if (!list.AwaitingName.empty()) {
    list.QueueReopen();
  }
  return 0;
}

void TProjectListControl::QueueReopen() {
  if (!ReopenPending) {
    ReopenPending = true;
    CallAfter(&TProjectListControl::ReopenEdit);
  }
}

void TProjectListControl::ReopenEdit() {
  ReopenPending = false;
  // One edit at a time: opening another would end the open one, which could be refused in turn; the
  // end of the open one comes back here. An edit takes the keyboard focus as it opens: while another
  // window has it, the edit waits until this window is active again.
  auto* const window = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
  if (GetEditControl() != nullptr || (window != nullptr && !window->IsActive())) {
    return;
  }
  while (!AwaitingName.empty()) {
    const long row = RowOf(AwaitingName.front());
    AwaitingName.erase(AwaitingName.begin());
    if (row != -1) {
      EditLabel(row);
      return;
    }
  }
}

void TProjectListControl::WindowActivated(wxActivateEvent& event) {
  event.Skip();
  if (event.GetActive() && !AwaitingName.empty()) {
    QueueReopen();
  }
}

int TProjectListControl::DispatchSelection(TProjectListControl& list, wxListEvent& event) {
  list.MainWindow().SetCurrentProject(list.ProjectAt(event.GetIndex()), 0);
  list.NewSelection = 1;
  return 0;
}

int TProjectListControl::DispatchDeselection(TProjectListControl& list, wxListEvent& /*event*/) {
  list.NewSelection = 0;
  // Timers that have fired are done with; the running ones stay.
  std::erase_if(list.Timers, [](const std::unique_ptr<wxTimer>& timer) { return !timer->IsRunning(); });
  list.Timers.push_back(std::make_unique<wxTimer>(&list, wxID_ANY));
  list.Timers.back()->StartOnce(DESELECTION_DELAY_MS);
  return 0;
}

int TProjectListControl::DispatchTimer(TProjectListControl& list, wxTimerEvent& event) {
  event.GetTimer().Stop();
  if (list.NewSelection == 0) {
    list.MainWindow().SetCurrentProject(nullptr, 1);
  }
  return 0;
}

} // namespace kelvra::studio
