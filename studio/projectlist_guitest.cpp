// The project list in the main window: rows, renaming with its checks, selection and deselection.
#include "platform/files.h"
#include "platform/pixmap.h"
#include "studio/testing/click.h"
#include "studio/testing/mainwindow_fixture.h"
#include "studio/toolwindows.h"

#include <wx/uiaction.h>

#include <fstream>
#include <set>
#include <sys/resource.h>

namespace kelvra::studio::testing {
namespace {

TEST(UsableLabels, RefusesNamesThatCannotBeFileNames) {
  for (const char* label : {"", ".", "..", "a/b", "a\\b", "a\tb", "zeile\n", "Stern*", "*"}) {
    EXPECT_FALSE(IsUsableLabel(wxString::FromUTF8(label))) << '"' << label << '"';
  }
  for (const char* label : {"Kugel", "a.b", "...", " Leer ", "Größe"}) {
    EXPECT_TRUE(IsUsableLabel(wxString::FromUTF8(label))) << '"' << label << '"';
  }
}

class ProjectListTest : public MainWindowTest {
protected:
  // Ends the open label edit with text, as Enter would.
  void Rename(const wxString& text) {
    wxTextCtrl* editor = List().GetEditControl();
    ASSERT_NE(editor, nullptr);
    editor->SetValue(text);
    List().EndEditLabel(false);
    Pump();
  }
  void CancelEdit() {
    ASSERT_NE(List().GetEditControl(), nullptr);
    List().EndEditLabel(true);
    Pump();
  }
  // Runs the event loop for the time.
  static void Wait(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    YieldUntil([&] { return std::chrono::steady_clock::now() > end; });
  }
  // Waits well past the 50 ms deselection timer.
  static void WaitForTimers() { Wait(std::chrono::milliseconds(300)); }

  // The projects' names, top row first.
  std::vector<wxString> Names() {
    std::vector<wxString> names;
    for (long row = 0; row < List().GetItemCount(); ++row) {
      names.push_back(List().ProjectAt(row)->Name);
    }
    return names;
  }

  // The label editor once it is open, clicked until it has the keyboard focus, its text then selected;
  // nullptr when none opens.
  wxTextCtrl* FocusedEditor() {
    wxTextCtrl* editor = nullptr;
    if (!YieldUntil([&] { return (editor = List().GetEditControl()) != nullptr; })) {
      return nullptr;
    }
    // Its middle: its top edge lies over the menu bar.
    const wxSize size = editor->GetSize();
    if (!ClickUntilFocused(*editor, wxPoint(size.GetWidth() / 2, size.GetHeight() / 2), Simulator)) {
      return nullptr;
    }
    // Through the keyboard, so that it follows the click.
    Simulator.Char('a', wxMOD_CONTROL);
    return editor;
  }

  // A click in the middle of the window.
  void ClickInside(wxWindow& window) {
    Simulator.MouseMove(window.GetScreenRect().GetLeftTop() + window.GetSize() / 2);
    Simulator.MouseClick();
  }

  // Ctrl-R through the keyboard renders the current project at a small size: the studio answers.
  void ExpectRenderKeyAnswers() {
    TProject* const project = Window->CurrentProject;
    ASSERT_NE(project, nullptr);
    project->OutputWidth = 16;
    project->OutputHeight = 12;
    const std::shared_ptr<const platform::TPixmap> before = project->GetBitmap();
    Simulator.Char('r', wxMOD_CONTROL);
    EXPECT_TRUE(YieldUntil([&] { return project->GetBitmap() && project->GetBitmap() != before; }))
        << "Ctrl-R rendered nothing";
    // The progress window is gone.
    EXPECT_TRUE(YieldUntil([] {
      return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                          [](wxWindow* window) { return dynamic_cast<TProgressWindow*>(window) != nullptr; });
    }));
  }

  wxUIActionSimulator Simulator;
};

// Counts the label edits of the list as they begin and end. Past a bound it refuses to begin more, so
// that an edit that keeps opening again stops (and fails the test) rather than locking the test.
class TLabelEdits : public wxEventFilter {
public:
  static constexpr int BOUND = 20;
  TLabelEdits() { wxEvtHandler::AddFilter(this); }
  ~TLabelEdits() override { wxEvtHandler::RemoveFilter(this); }
  TLabelEdits(const TLabelEdits&) = delete;
  TLabelEdits& operator=(const TLabelEdits&) = delete;

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_LIST_END_LABEL_EDIT) {
      ++Ended;
    } else if (event.GetEventType() == wxEVT_LIST_BEGIN_LABEL_EDIT && ++Begun > BOUND) {
      static_cast<wxListEvent&>(event).Veto();
      return Event_Processed;
    }
    return Event_Skip;
  }

  int Begun = 0;
  int Ended = 0;
};

// The processor time of the process so far, user and system, in seconds.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(ProjectListTest, RowsShowNameAndFirstIconAndTheColumnFitsTheControl) {
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  EXPECT_EQ(List().Width, List().GetClientSize().GetWidth());
  EXPECT_EQ(List().GetColumnWidth(0), List().Width - 10);
  EXPECT_EQ(List().GetSize().GetWidth(), TMainWindow::LISTCTRL_W);
  wxListItem item;
  item.SetId(0);
  item.SetMask(wxLIST_MASK_IMAGE | wxLIST_MASK_TEXT);
  ASSERT_TRUE(List().GetItem(item));
  EXPECT_EQ(item.GetImage(), 0);
  ASSERT_NE(List().GetImageList(wxIMAGE_LIST_SMALL), nullptr);
  EXPECT_EQ(List().GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount(), 2);
  EXPECT_EQ(List().ProjectAt(0), window.CurrentProject);
}

TEST_F(ProjectListTest, MissingOrUnreadableIconsLeaveBlankPicturesAndNoToolkitFailure) {
  std::filesystem::remove("Media/Image.png");
  std::ofstream("Media/Animation.png") << "no picture";
  static int failures = 0;
  failures = 0;
  const wxAssertHandler_t old = wxSetAssertHandler(
      [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++failures; });
  wxLogNull quiet; // the toolkit's own report of the unreadable file
  WriteProjectFile("a.fractal");
  Start();
  wxSetAssertHandler(old);
  EXPECT_EQ(failures, 0);
  const wxImageList* const images = List().GetImageList(wxIMAGE_LIST_SMALL);
  ASSERT_NE(images, nullptr);
  ASSERT_EQ(images->GetImageCount(), 2);
  for (int index = 0; index < 2; ++index) {
    EXPECT_EQ(images->GetBitmap(index).GetSize(), wxSize(16, 16)) << index;
  }
  EXPECT_EQ(RowTexts(), std::vector<wxString>{"a"});
}

TEST_F(ProjectListTest, RenamingSetsNameAndPathAndLeavesFilesAlone) {
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  TProject& project = *window.CurrentProject;
  project.MarkChanged();
  project.MarkUnchanged();
  List().EditLabel(0);
  Rename("Kugel");
  EXPECT_EQ(project.Name, "Kugel");
  EXPECT_EQ(project.Path, "Fractals/Kugel.fractal");
  EXPECT_EQ(RowTexts(), std::vector<wxString>{"Kugel"});
  EXPECT_EQ(project.Changed, 0);
  EXPECT_TRUE(std::filesystem::exists("Fractals/a.fractal"));
  EXPECT_FALSE(std::filesystem::exists("Fractals/Kugel.fractal"));

  // Its own text again is accepted.
  List().EditLabel(0);
  Rename("Kugel");
  EXPECT_EQ(project.Name, "Kugel");
  EXPECT_EQ(List().GetEditControl(), nullptr);
}

TEST_F(ProjectListTest, LabelOfAnotherRowOrNoFileNameIsRefusedAndTheEditReopens) {
  for (const char* file : {"a.fractal", "b.fractal", "c.fractal"}) {
    WriteProjectFile(file);
  }
  Start();
  TProject& middle = *List().ProjectAt(1);
  for (const char* label : {"c", "a", "", "..", "x/y"}) {
    SCOPED_TRACE(label);
    List().EditLabel(1);
    Rename(wxString::FromUTF8(label));
    EXPECT_NE(List().GetEditControl(), nullptr) << "the edit opens again";
    EXPECT_EQ(middle.Name, "b");
    EXPECT_EQ(middle.Path, "Fractals/b.fractal");
    EXPECT_EQ(RowTexts(), (std::vector<wxString>{"c", "b", "a"}));
    CancelEdit();
  }
  // A cancelled edit that passes sets the path from the unchanged name.
  EXPECT_EQ(middle.Path, "Fractals/b.fractal");
  EXPECT_EQ(List().GetEditControl(), nullptr);
}

TEST_F(ProjectListTest, SecondUntitledMustBeNamedBeforeTheEditCloses) {
  TMainWindow& window = Start();
  Command(wxID_NEW);
  CancelEdit();
  EXPECT_EQ(window.CurrentProject->Path, "Fractals/Untitled.fractal");
  Command(wxID_NEW);
  TProject* const second = window.CurrentProject;
  CancelEdit();
  EXPECT_NE(List().GetEditControl(), nullptr) << "a second Untitled is refused";
  Rename("Untitled");
  EXPECT_NE(List().GetEditControl(), nullptr);
  Rename("Zweites");
  EXPECT_EQ(List().GetEditControl(), nullptr);
  EXPECT_EQ(second->Name, "Zweites");
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"Zweites", "Untitled"}));
}

TEST_F(ProjectListTest, ChangedRowIsFoundByItsStarOnly) {
  WriteProjectFile("a.fractal");
  WriteProjectFile("b.fractal");
  Start();
  TProject& lower = *List().ProjectAt(1);
  lower.MarkChanged();
  // Marking the changed project finds no row: none stays selected.
  List().MarkProject(&lower);
  EXPECT_FALSE(RowSelected(0));
  EXPECT_FALSE(RowSelected(1));
  // The row "a*" holds the name "a": the label "a" is taken.
  List().EditLabel(0);
  Rename("a");
  EXPECT_NE(List().GetEditControl(), nullptr) << "the edit opens again";
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"b", "a*"}));
  CancelEdit();
}

TEST_F(ProjectListTest, RowTextsDifferingInCaseAreDifferentRows) {
  WriteProjectFile("B.fractal");
  WriteProjectFile("a.fractal");
  Start();
  ASSERT_EQ(RowTexts(), (std::vector<wxString>{"a", "B"}));
  List().EditLabel(0);
  Rename("b");
  EXPECT_EQ(List().GetEditControl(), nullptr) << "no other row shows \"b\"";
  EXPECT_EQ(List().ProjectAt(0)->Name, "b");
  List().MarkProject(List().ProjectAt(1));
  EXPECT_FALSE(RowSelected(0));
  EXPECT_TRUE(RowSelected(1));
}

TEST_F(ProjectListTest, DeselectionAloneLeavesNoCurrentProjectAfterTheTimer) {
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  ASSERT_NE(window.CurrentProject, nullptr);
  List().SetItemState(0, 0, wxLIST_STATE_SELECTED);
  EXPECT_NE(window.CurrentProject, nullptr) << "not before the timer";
  WaitForTimers();
  EXPECT_EQ(window.CurrentProject, nullptr);
  EXPECT_FALSE(window.MenuBar->IsEnabledTop(TCustomMenuBar::EDIT));
  EXPECT_FALSE(window.MenuBar->IsEnabled(wxID_SAVEAS));
  EXPECT_EQ(window.ScrolledWindow->GetBackgroundColour(), wxColour(237, 237, 237));
}

TEST_F(ProjectListTest, DeselectionFollowedBySelectionSwitchesWithoutAGap) {
  WriteProjectFile("a.fractal");
  WriteProjectFile("b.fractal");
  TMainWindow& window = Start();
  TProject* const lower = List().ProjectAt(1);
  List().SetItemState(0, 0, wxLIST_STATE_SELECTED);
  List().SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  EXPECT_EQ(window.CurrentProject, lower);
  WaitForTimers();
  EXPECT_EQ(window.CurrentProject, lower);
  EXPECT_TRUE(window.MenuBar->IsEnabledTop(TCustomMenuBar::EDIT));
}

TEST_F(ProjectListTest, NewAndOpenKeepTheirProjectCurrentWhileALowerRowWasSelected) {
  WriteProjectFile("a.fractal");
  WriteProjectFile("b.fractal");
  TMainWindow& window = Start();
  // Select the lower row, so that marking the new top row deselects a row below it.
  List().SetItemState(0, 0, wxLIST_STATE_SELECTED);
  List().SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  WaitForTimers();
  Command(wxID_NEW);
  TProject* const created = List().ProjectAt(0);
  WaitForTimers();
  EXPECT_EQ(window.CurrentProject, created);
  EXPECT_TRUE(RowSelected(0));
  EXPECT_FALSE(RowSelected(2));
  Rename("Neu");

  List().SetItemState(0, 0, wxLIST_STATE_SELECTED);
  List().SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  WaitForTimers();
  std::filesystem::copy_file("Fractals/a.fractal", "c.fractal");
  Answers.push_back("c.fractal");
  Command(wxID_OPEN);
  WaitForTimers();
  EXPECT_EQ(window.CurrentProject, List().ProjectAt(0));
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"c", "Neu", "b", "a"}));
}

TEST_F(ProjectListTest, NameOfAChangedProjectIsTakenOnBothRoadsAndEachSaveWritesItsOwnFile) {
  WriteProjectFile("Eins.fractal");
  TMainWindow& window = Start();
  TProject& eins = *window.CurrentProject;
  eins.OutputWidth = 77;
  eins.MarkChanged();
  // A new project takes the label "Untitled", gets changed; a second new one is offered the same.
  Command(wxID_NEW);
  TProject& first = *window.CurrentProject;
  Rename("Untitled");
  first.OutputWidth = 55;
  first.MarkChanged();
  ASSERT_EQ(RowTexts(), (std::vector<wxString>{"Untitled*", "Eins*"}));
  for (const char* taken : {"Untitled", "Eins"}) {
    SCOPED_TRACE(taken);
    Command(wxID_NEW);
    TProject& created = *window.CurrentProject;
    Rename(taken);
    EXPECT_NE(List().GetEditControl(), nullptr) << "the edit opens again";
    EXPECT_EQ(created.Path, "") << "no path of a taken name";
    Rename(wxString("Neu") + taken);
    EXPECT_EQ(created.Name, wxString("Neu") + taken);
  }
  EXPECT_EQ(Names(), (std::vector<wxString>{"NeuEins", "NeuUntitled", "Untitled", "Eins"}));

  // Each save writes a file of its own.
  for (long row = 0; row < List().GetItemCount(); ++row) {
    window.SetCurrentProject(List().ProjectAt(row), 0);
    Command(wxID_SAVE);
  }
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(platform::ListFolder("Fractals"),
            (std::vector<std::string>{"Eins.fractal", "NeuEins.fractal", "NeuUntitled.fractal",
                                      "Untitled.fractal"}));
  for (const auto& [name, width] : {std::pair{"Eins", 77}, std::pair{"Untitled", 55}}) {
    auto reread = TProject::Create(name);
    reread->SetPath(wxString("Fractals/") + name + ".fractal");
    ASSERT_EQ(reread->LoadFromFile(), 0);
    EXPECT_EQ(reread->OutputWidth, width) << name;
  }
}

TEST_F(ProjectListTest, RecordOnDiskThatIsNotItsOwnAndTheStarAreRefused) {
  WriteProjectFile("kaputt.fractal");
  std::filesystem::resize_file("Fractals/kaputt.fractal", 100);
  WriteProjectFile("zwei.fractal");
  TMainWindow& window = Start();
  ASSERT_EQ(RowTexts(), std::vector<wxString>{"zwei"});
  // A record that appeared after the start, and one skipped as unreadable, are on disk only.
  WriteProjectFile("omega.fractal");
  TProject& zwei = *window.CurrentProject;
  for (const char* label : {"omega", "kaputt", "Stern*"}) {
    SCOPED_TRACE(label);
    List().EditLabel(0);
    Rename(label);
    EXPECT_NE(List().GetEditControl(), nullptr) << "the edit opens again";
    EXPECT_EQ(zwei.Name, "zwei");
    EXPECT_EQ(zwei.Path, "Fractals/zwei.fractal");
    CancelEdit();
  }
  // Its own record is no other's.
  List().EditLabel(0);
  Rename("zwei");
  EXPECT_EQ(List().GetEditControl(), nullptr);
  // A new project's record is none yet: the record of its label is another's.
  Command(wxID_NEW);
  Rename("zwei");
  EXPECT_NE(List().GetEditControl(), nullptr);
  Rename("drei");
  EXPECT_EQ(Names(), (std::vector<wxString>{"drei", "zwei"}));
}

TEST_F(ProjectListTest, EditorOfAChangedProjectShowsItsNameAndTheRowKeepsItsStar) {
  WriteProjectFile("eins.fractal");
  WriteProjectFile("stern.fractal");
  TMainWindow& window = Start();
  TProject& stern = *window.CurrentProject;
  stern.MarkChanged();
  ASSERT_EQ(RowTexts(), (std::vector<wxString>{"stern*", "eins"}));
  // A click on the row that the start selected, a second one, opens the editor (in the row's middle,
  // right of the icon).
  wxRect row;
  ASSERT_TRUE(List().GetItemRect(0, row, wxLIST_RECT_LABEL));
  Simulator.MouseMove(List().ClientToScreen(row.GetLeftTop() + row.GetSize() / 2));
  Simulator.MouseClick();
  ASSERT_TRUE(YieldUntil([this] { return List().GetEditControl() != nullptr; })) << "no editor";
  EXPECT_EQ(List().GetEditControl()->GetValue(), "stern");

  // Enter on the name keeps it, with the row's star.
  Simulator.Char(WXK_RETURN);
  ASSERT_TRUE(YieldUntil([this] { return List().GetEditControl() == nullptr; }));
  EXPECT_EQ(stern.Name, "stern");
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"stern*", "eins"}));
  EXPECT_EQ(stern.Changed, 1);

  // Refused, the edit opens again on the name; Escape keeps the name and its star.
  List().EditLabel(0);
  ASSERT_NE(FocusedEditor(), nullptr);
  TLabelEdits edits;
  Simulator.Text("eins");
  Simulator.Char(WXK_RETURN);
  ASSERT_TRUE(YieldUntil([&] { return edits.Begun == 1 && List().GetEditControl() != nullptr; }));
  EXPECT_EQ(List().GetEditControl()->GetValue(), "stern");
  ASSERT_NE(FocusedEditor(), nullptr);
  Simulator.Char(WXK_ESCAPE);
  ASSERT_TRUE(YieldUntil([this] { return List().GetEditControl() == nullptr; }));
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"stern*", "eins"}));
  // Saved, the star goes as ever.
  Command(wxID_SAVE);
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"stern", "eins"}));
}

// The ways a user ends an edit: Enter, Escape, a click elsewhere, another window taking the focus.
enum class TEditEnd { Enter, Escape, Click, FocusLoss };

TEST_F(ProjectListTest, RefusedLabelOpensTheEditOnceHoweverItEndsAndTheStudioAnswers) {
  for (const bool starred : {false, true}) {
    for (const TEditEnd end : {TEditEnd::Enter, TEditEnd::Escape, TEditEnd::Click, TEditEnd::FocusLoss}) {
      SCOPED_TRACE(::testing::Message()
                   << "road " << static_cast<int>(end) << (starred ? ", row with *" : ""));
      // The folder's "Untitled" is loaded; New offers the name again.
      WriteProjectFile("Untitled.fractal");
      TMainWindow& window = Start();
      if (starred) {
        window.CurrentProject->MarkChanged();
      }
      Command(wxID_NEW);
      TProject* const created = window.CurrentProject;
      ASSERT_NE(FocusedEditor(), nullptr);
      TLabelEdits edits;
      std::unique_ptr<wxFrame, void (*)(wxFrame*)> other(nullptr, [](wxFrame* frame) { frame->Destroy(); });
      switch (end) {
      case TEditEnd::Enter:
        Simulator.Char(WXK_RETURN);
        break;
      case TEditEnd::Escape:
        Simulator.Char(WXK_ESCAPE);
        break;
      case TEditEnd::Click:
        ClickInside(*window.ScrolledWindow);
        break;
      case TEditEnd::FocusLoss: {
        other.reset(new wxFrame(nullptr, wxID_ANY, "Anderes", wxPoint(0, 700), wxSize(300, 60)));
        auto* field = new wxTextCtrl(other.get(), wxID_ANY);
        other->Show();
        EXPECT_TRUE(ClickUntilFocused(*field, wxPoint(5, 5), Simulator));
        break;
      }
      }
      // The studio waits without working: the edit has opened again, once, or, while another window
      // has the focus, it opens when the user comes back.
      const bool away = end == TEditEnd::FocusLoss;
      if (!away) {
        EXPECT_TRUE(YieldUntil([&] { return List().GetEditControl() != nullptr; }));
      }
      const double before = ProcessorSeconds();
      Wait(std::chrono::milliseconds(1000));
      EXPECT_LT(ProcessorSeconds() - before, 0.5);
      EXPECT_EQ(edits.Begun, away ? 0 : 1);
      EXPECT_LE(edits.Ended, 2);
      EXPECT_EQ(List().GetEditControl() != nullptr, !away);
      EXPECT_EQ(created->Path, "");
      if (away) {
        // The user comes back, as a window manager brings a window to the front.
        other.reset();
        window.Raise();
        EXPECT_TRUE(YieldUntil([&] { return List().GetEditControl() != nullptr; })) << "no edit on return";
        EXPECT_EQ(edits.Begun, 1);
      }

      ASSERT_NE(FocusedEditor(), nullptr);
      ExpectRenderKeyAnswers();
      // Named through the keyboard, the project has a name of its own.
      ASSERT_NE(FocusedEditor(), nullptr);
      Simulator.Text("zweites");
      Simulator.Char(WXK_RETURN);
      EXPECT_TRUE(YieldUntil([&] { return List().GetEditControl() == nullptr; }));
      EXPECT_EQ(Names(), (std::vector<wxString>{"zweites", "Untitled"}));
      EXPECT_EQ(created->Path, "Fractals/zweites.fractal");
      Window->Destroy();
      Window = nullptr;
      Pump();
    }
  }
}

TEST_F(ProjectListTest, LabelRefusedOnAClickElsewhereLeavesTheOwnNameThatPasses) {
  WriteProjectFile("eins.fractal");
  WriteProjectFile("zwei.fractal");
  TMainWindow& window = Start();
  TProject& eins = *List().ProjectAt(1);
  List().EditLabel(1);
  ASSERT_NE(FocusedEditor(), nullptr);
  TLabelEdits edits;
  Simulator.Text("zwei");
  ClickInside(*window.ScrolledWindow);
  EXPECT_TRUE(YieldUntil([&] { return edits.Ended >= 2; }));
  Wait(std::chrono::milliseconds(500));
  EXPECT_EQ(List().GetEditControl(), nullptr) << "the own name passes: no edit opens";
  EXPECT_EQ(edits.Begun, 0);
  EXPECT_EQ(eins.Name, "eins");
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"zwei", "eins"}));
}

} // namespace
} // namespace kelvra::studio::testing
