// The project list in the main window: rows, renaming with its checks, selection and deselection.
#include "studio/testing/mainwindow_fixture.h"

#include <fstream>

namespace kelvra::studio::testing {
namespace {

TEST(UsableLabels, RefusesNamesThatCannotBeFileNames) {
  for (const char* label : {"", ".", "..", "a/b", "a\\b", "a\tb", "zeile\n"}) {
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
  // Waits well past the 50 ms deselection timer.
  static void WaitForTimers() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    YieldUntil([&] { return std::chrono::steady_clock::now() > end; });
  }
};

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
  // A label equal to the bare name of a changed row is no clash: two projects then bear the name.
  List().EditLabel(0);
  Rename("a");
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"a", "a*"}));
  EXPECT_EQ(List().ProjectAt(0)->Name, lower.Name);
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
  Answers.push_back("Fractals/a.fractal");
  Command(wxID_OPEN);
  WaitForTimers();
  EXPECT_EQ(window.CurrentProject, List().ProjectAt(0));
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"a", "Neu", "b", "a"}));
}

} // namespace
} // namespace kelvra::studio::testing
