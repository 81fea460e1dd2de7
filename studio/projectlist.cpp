// The project list: one row per project, newest on top, with in-place renaming.
#include "studio/projectlist.h"
#include "studio/connect.h"
#include "studio/listrow.h"

#include "platform/files.h"
#include "studio/mainwindow.h"
#include "studio/project.h"

#include <algorithm>
#include <wx/imaglist.h>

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

// Whether a row other than the edited one shows the label.
bool LabelTaken(const wxListCtrl& list, long row, const wxString& label) {
  const long first = FindRow(list, -1, label);
  const long next = FindRow(list, row + 1, label);
  return ((first != -1) != (first == row)) || next != -1;
}

} // namespace

bool IsUsableLabel(const wxString& label) {
  if (label.empty() || label == "." || label == "..") {
    return false;
  }
  return std::none_of(label.begin(), label.end(), [](wxUniChar c) {
    const wxUint32 code = c.GetValue();
    return code == '/' || code == '\\' || code < 0x20 || code == 0x7F;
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

  ConnectEvent(*this, wxEVT_LIST_END_LABEL_EDIT, &DispatchLabelEdit);
  ConnectEvent(*this, wxEVT_LIST_ITEM_SELECTED, &DispatchSelection);
  ConnectEvent(*this, wxEVT_LIST_ITEM_DESELECTED, &DispatchDeselection);
  ConnectEvent(*this, wxEVT_TIMER, &DispatchTimer);
  return 0;
}

int TProjectListControl::AddProject(std::unique_ptr<TProject> project) {
  const long row = InsertItem(0, project->Name, 0);
  SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(project.get()));
  Projects.push_back(std::move(project));
  return static_cast<int>(row);
}

TProject* TProjectListControl::ProjectAt(long row) const {
  return reinterpret_cast<TProject*>(GetItemData(row));
}

int TProjectListControl::MarkProject(TProject* project) {
  if (project == nullptr) {
    return 0;
  }
  const long found = FindRow(*this, -1, project->Name);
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

int TProjectListControl::DispatchLabelEdit(TProjectListControl& list, wxListEvent& event) {
  const long row = event.GetIndex();
  TProject* const project = list.ProjectAt(row);
  const wxString label = event.IsEditCancelled() ? project->GetName() : event.GetLabel();
  if (LabelTaken(list, row, label) || !IsUsableLabel(label)) {
    event.Veto();
    // The editor is still closing here: reopen it once the toolkit is done with this event.
    list.CallAfter([&list, row] { list.EditLabel(row); });
    return 0;
  }
  project->SetName(label);
  project->SetPath("Fractals/" + label + ".fractal");
  return 0;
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
