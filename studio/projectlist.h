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
  // Inserts a row for the project at the top, taking ownership of it; returns the row index.
  int AddProject(std::unique_ptr<TProject> project);
  // Selects and focuses the project's row and clears every other row; null changes nothing.
  int MarkProject(TProject* project);
  // The project of a row (its item data).
  TProject* ProjectAt(long row) const;

  static int DispatchLabelEdit(TProjectListControl& list, wxListEvent& event);
  static int DispatchSelection(TProjectListControl& list, wxListEvent& event);
  static int DispatchDeselection(TProjectListControl& list, wxListEvent& event);
  static int DispatchTimer(TProjectListControl& list, wxTimerEvent& event);

private:
  // The rows' projects; a row's item data points into this, and rows are never removed.
  std::vector<std::unique_ptr<TProject>> Projects;
  // One-shot deselection timers; fired ones are released at the next deselection.
  std::vector<std::unique_ptr<wxTimer>> Timers;
  TMainWindow& MainWindow() const;
};

// A label that can serve as a file name: not empty, not "." or "..", no "/", "\" or control character.
bool IsUsableLabel(const wxString& label);

} // namespace kelvra::studio
