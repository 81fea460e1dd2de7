// The project list: one row per project, newest on top, with in-place renaming.
#pragma once

#include <memory>
#include <vector>
#include <wx/listctrl.h>
#include <wx/string.h>
#include <wx/timer.h>

namespace kelvra::studio {

class TProject;
class TMainWindow;

class TProjectListControl : public wxListCtrl {
public:
  // Client width read once at initialisation; the column is Width - 10 wide.
  int Width = 0;
  // 1 after a row was selected, 0 after one was deselected; read by the timer handler.
  int NewSelection = 0;

  // Creates the control and runs OnInit once.
  TProjectListControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

  int OnInit();
  // Inserts a row for the project at the top, taking ownership of it; returns the row index. A label
  // edit that is open ends first, as Enter ends it, while its row index still holds.
  int AddProject(std::unique_ptr<TProject> project);
  // Selects and focuses the project's row and clears every other row; null changes nothing.
  int MarkProject(TProject* project);
  // Selects and focuses the row and clears every other row; -1 clears them all.
  int MarkRow(long found);
  // The project of a row (its item data).
  TProject* ProjectAt(long row) const;
  // The row of the project, or -1.
  long RowOf(const TProject* project) const;
  // The project of the list that bears the name, other than except; nullptr when none does.
  TProject* ProjectNamed(const wxString& name, const TProject* except = nullptr) const;
  // The project of the list whose file is the one at path (the same device and inode); nullptr: none.
  TProject* ProjectOfFile(const wxString& path) const;
  // Whether the project may take the label as its name: a usable label that no other project of the
  // list bears, whose record "Fractals/" + label + ".fractal" is the project's own file or none.
  bool LabelPasses(const TProject& project, const wxString& label) const;
  // Gives the project the name; its row shows it, with the "*" of a changed project that it showed. The
  // project awaits no name then.
  int ShowName(TProject& project, const wxString& name);

  static int DispatchLabelBegin(TProjectListControl& list, wxListEvent& event);
  static int DispatchLabelEdit(TProjectListControl& list, wxListEvent& event);
  static int DispatchSelection(TProjectListControl& list, wxListEvent& event);
  static int DispatchDeselection(TProjectListControl& list, wxListEvent& event);
  static int DispatchTimer(TProjectListControl& list, wxTimerEvent& event);

private:
  // The rows' projects; a row's item data points into this, and rows are never removed.
  std::vector<std::unique_ptr<TProject>> Projects;
  // One-shot deselection timers; fired ones are released at the next deselection.
  std::vector<std::unique_ptr<wxTimer>> Timers;
  // The project whose row's "*" the open label edit took off, so that the editor shows the name.
  TProject* StarTakenOff = nullptr;
  // Projects whose label was refused, in turn for the edit to open again; ReopenPending while that is
  // queued.
  std::vector<TProject*> AwaitingName;
  bool ReopenPending = false;
  TMainWindow& MainWindow() const;
  void QueueReopen();
  // Opens the edit of the first project awaiting a name, unless an edit is open or the window is not
  // active.
  void ReopenEdit();
  // The main window's activation: the edit of a project awaiting a name opens again.
  void WindowActivated(wxActivateEvent& event);
};

// A label that can serve as a file name and reads as a name: not empty, not "." or "..", no "/", "\",
// "*" (the changed marker) or control character.
bool IsUsableLabel(const wxString& label);

} // namespace kelvra::studio
