// The main window as the program starts it: loading the project folder, the commands, quitting.
#include "studio/testing/mainwindow_fixture.h"

#include "platform/pixmap.h"
#include "platform/testing/filebytes.h"
#include "platform/testing/pngfile.h"
#include "renderer/camera.h"
#include "studio/toolwindows.h"

#include <gtk/gtk.h>
#include <wx/modalhook.h>
#include <wx/testing.h>

namespace kelvra::studio::testing {
namespace {

using std::filesystem::exists;

// Whether a top-level window of the type is open.
template <typename T> bool TopLevelOpen() {
  // Walks wxTopLevelWindows, which still holds a window after Destroy until the toolkit deletes it
  // on idle. Skipping windows scheduled for destruction makes a progress or loading window count
  // as closed as soon as FreeProgressWindow or DeInit has destroyed it, even before the event loop
  // has run.
  for (wxWindow* window : wxTopLevelWindows) {
    if (dynamic_cast<T*>(window) != nullptr && !wxTheApp->IsScheduledForDestruction(window)) {
      return true;
    }
  }
  return false;
}

// What a message dialog showed: its text, its caption and the labels of its Yes, No and Cancel buttons.
struct TShownMessage {
  wxString Text;
  wxString Caption;
  std::vector<wxString> Labels;
};

// Answers a message dialog and keeps what it showed.
class TExpectMessage : public wxExpectModalBase<wxMessageDialog> {
public:
  explicit TExpectMessage(TShownMessage& shown, int answer = wxID_OK) : Shown(shown), Answer(answer) {}

protected:
  // Runs in place of the dialog's ShowModal: it keeps what the dialog would have shown and hands
  // back Answer as the button pressed. Assigning through Shown is allowed in a const method
  // because Shown is a reference member, so const does not reach the object it refers to.
  int OnInvoked(wxMessageDialog* dialog) const override {
    Shown = {dialog->GetMessage(),
             dialog->GetCaption(),
             {dialog->GetYesLabel(), dialog->GetNoLabel(), dialog->GetCancelLabel()}};
    return Answer;
  }

private:
  // Refers to a TShownMessage owned by the test. The tests declare it before the wxTEST_DIALOG
  // block, so it is still there when the tests read it afterwards.
  TShownMessage& Shown;
  int Answer;
};

// ProjectNameOf cuts the last path component before its last ".", so "a.b.fractal" gives "a.b",
// and a name with no "." such as "D" stays whole. IsProjectFileName compares the text after the
// last "." case-blind: "A.FRACTAL" and "x.y.Fractal" pass, "C.fractal.bak" ends in "bak", and
// "fractal" has no "." and so no extension.
TEST(ProjectFileNames, NameAndExtensionRules) {
  EXPECT_EQ(ProjectNameOf("Fractals/a.b.fractal"), "a.b");
  EXPECT_EQ(ProjectNameOf("C:\\x\\Kugel.fractal"), "Kugel");
  EXPECT_EQ(ProjectNameOf("/home/u/D"), "D");
  EXPECT_TRUE(IsProjectFileName("A.FRACTAL"));
  EXPECT_TRUE(IsProjectFileName("x.y.Fractal"));
  EXPECT_FALSE(IsProjectFileName("C.fractal.bak"));
  EXPECT_FALSE(IsProjectFileName("fractal"));
}

// ReadFractalFolder opens every file with select 0, so the only project made current is the one
// InitListControl picks at row 0. The test expects that row to hold c, the file listed last among
// the three, and expects only it to be selected, with the menus SetCurrentProject enables.
TEST_F(MainWindowTest, StartUpListsTheFolderNewestOnTopAndMakesTheTopRowCurrent) {
  for (const char* file : {"a.fractal", "b.fractal", "c.fractal"}) {
    WriteProjectFile(file);
  }
  TMainWindow& window = Start();
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"c", "b", "a"}));
  ASSERT_NE(window.CurrentProject, nullptr);
  EXPECT_EQ(window.CurrentProject->Name, "c");
  EXPECT_EQ(window.CurrentProject->Path, "Fractals/c.fractal");
  EXPECT_TRUE(RowSelected(0));
  EXPECT_FALSE(RowSelected(1));
  EXPECT_TRUE(window.MenuBar->IsEnabledTop(TCustomMenuBar::EDIT));
  EXPECT_TRUE(window.MenuBar->IsEnabled(wxID_SAVE));
  // InitListControl shows the loading window only while the folder is read and ends it with DeInit
  // before it returns.
  EXPECT_FALSE(TopLevelOpen<TLoadFolderWindow>());
  EXPECT_TRUE(window.IsMaximized());
  EXPECT_EQ(window.GetTitle(), "Kelvra Fractal");
}

// Each of the four entries fails a different check, except "A.FRACTAL": the extension check
// ignores case. "C.fractal.bak" has the extension "bak", "D" has none, and "B.fractal" is a
// folder, so IsFile rejects it before its name is looked at.
TEST_F(MainWindowTest, OnlyFilesWithTheProjectExtensionLoad) {
  WriteProjectFile("A.FRACTAL");
  WriteProjectFile("C.fractal.bak");
  WriteProjectFile("D");
  std::filesystem::create_directories("Fractals/B.fractal");
  Start();
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"A"}));
}

// Both cases run in one test, missing folder first, because create_directories leaves the folder
// behind for every later pass. Both must end with an empty list, no current project, the Edit menu
// and the Save items disabled, and New enabled.
TEST_F(MainWindowTest, EmptyOrMissingFolderLeavesNoCurrentProject) {
  for (const bool makeFolder : {false, true}) {
    SCOPED_TRACE(makeFolder ? "empty folder" : "missing folder");
    if (makeFolder) {
      std::filesystem::create_directories("Fractals");
    }
    TMainWindow& window = Start();
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(window.CurrentProject, nullptr);
    EXPECT_FALSE(window.MenuBar->IsEnabledTop(TCustomMenuBar::EDIT));
    EXPECT_FALSE(window.MenuBar->IsEnabled(wxID_SAVE));
    EXPECT_FALSE(window.MenuBar->IsEnabled(wxID_SAVEAS));
    EXPECT_TRUE(window.MenuBar->IsEnabled(wxID_NEW));
    EXPECT_FALSE(window.ScrolledWindow->Image);
    EXPECT_EQ(window.ScrolledWindow->GetBackgroundColour(), wxColour(237, 237, 237));
    EXPECT_FALSE(window.ScrolledWindow->HasScrollbar(wxHORIZONTAL));
    EXPECT_FALSE(window.ScrolledWindow->HasScrollbar(wxVERTICAL));
    // Render and Save without a project do nothing.
    Command(TCustomMenuBar::ID_RENDER);
    Command(wxID_SAVE);
    EXPECT_EQ(window.ProgressWindow, nullptr);
    EXPECT_TRUE(Errors.empty());
    // Destroy only schedules the frame's deletion. Pump lets the toolkit delete it, so the
    // destructor clears the ProjectHooks lambdas that capture this frame before the next pass's
    // Start installs new ones.
    Window->Destroy();
    Window = nullptr;
    Pump();
  }
}

TEST_F(MainWindowTest, DamagedProjectFileIsSkippedWithItsMessage) {
  WriteProjectFile("a.fractal");
  WriteProjectFile("c.fractal");
  // Cuts the record to 100 bytes so LoadFromFile fails. OpenFractal then returns before
  // AddProject, so c gets no row, and a, the only row left, becomes current. The one error names
  // the project by ProjectNameOf, 'c'.
  std::filesystem::resize_file("Fractals/c.fractal", 100);
  TMainWindow& window = Start();
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"a"}));
  ASSERT_EQ(Errors.size(), 1U);
  EXPECT_TRUE(Errors[0].StartsWith("Could not read file 'c'")) << Errors[0];
  ASSERT_NE(window.CurrentProject, nullptr);
  EXPECT_EQ(window.CurrentProject->Name, "a");
}

TEST_F(MainWindowTest, RenderShowsTheImageCentredOnTheBackground) {
  WriteProjectFile("kugel.fractal");
  TMainWindow& window = Start();
  TProject& project = *window.CurrentProject;
  *project.Camera->BackgroundColor = mathext::TVector{200, 30, 40, 1};
  RenderAt(project, 160, 120);
  EXPECT_EQ(window.ProgressWindow, nullptr);
  ASSERT_TRUE(project.GetImage());
  EXPECT_EQ(project.GetImage()->Width(), 160);
  EXPECT_EQ(window.ScrolledWindow->Image, project.GetBitmap());
  Pump();
  EXPECT_FALSE(TopLevelOpen<TProgressWindow>());

  // The centre shows the rendered pixel, the corner the background colour.
  TScrolledImageWindow& view = *window.ScrolledWindow;
  view.Refresh();
  view.Update();
  Pump();
  const wxImage shot = Capture(view);
  const wxPoint origin = ImageOrigin(view.GetClientSize(), wxSize(160, 120));
  const std::uint32_t centre = project.GetImage()->GetPixel(80, 60);
  // Makes sure the centre pixel is the sphere and not the background. Otherwise matching the
  // centre against the screen would not show that the image is drawn centred.
  ASSERT_NE(centre & 0xFFFFFF, 0xC81E28U) << "the sphere should cover the centre";
  EXPECT_EQ(centre >> 24, 0xFFU) << "a finished render is opaque";
  // Pixels are 0xAARRGGBB, so shifting by 16, 8 and 0 and masking with 0xFF gives red, green and
  // blue. These are compared with the captured screen at the image's centre, offset by where
  // ImageOrigin puts the image's top-left corner.
  EXPECT_EQ(shot.GetRed(origin.x + 80, origin.y + 60), (centre >> 16) & 0xFF);
  EXPECT_EQ(shot.GetGreen(origin.x + 80, origin.y + 60), (centre >> 8) & 0xFF);
  EXPECT_EQ(shot.GetBlue(origin.x + 80, origin.y + 60), centre & 0xFF);
  // The pixel at (2, 2) lies outside the centred 160 x 120 image when the view is larger than it.
  // There the view shows the camera's background colour, not its idle grey.
  EXPECT_EQ(wxColour(shot.GetRed(2, 2), shot.GetGreen(2, 2), shot.GetBlue(2, 2)), wxColour(200, 30, 40));
}

// DispatchNew gives the project the name "Untitled", random fractal values and Changed 1. It adds
// the row, opens its label for editing and makes the project current. Ending the edit with
// EndEditLabel(false) keeps the typed text, and the test expects the name and the path to follow
// it.
TEST_F(MainWindowTest, NewThenSaveWritesProjectAndRenderingUnderTheLabel) {
  TMainWindow& window = Start();
  Command(wxID_NEW);
  ASSERT_NE(window.CurrentProject, nullptr);
  TProject& project = *window.CurrentProject;
  EXPECT_EQ(project.Name, "Untitled");
  EXPECT_EQ(project.Changed, 1);
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"Untitled"}));
  wxTextCtrl* editor = List().GetEditControl();
  ASSERT_NE(editor, nullptr) << "New opens the label for editing";
  editor->SetValue("Spirale");
  List().EndEditLabel(false);
  Pump();
  EXPECT_EQ(project.Name, "Spirale");
  EXPECT_EQ(project.Path, "Fractals/Spirale.fractal");
  EXPECT_EQ(window.CurrentProject, &project) << "the marked project stays current";

  RenderAt(project, 16, 12);
  // No project file was written, so the folder does not exist yet, and Save needs it to write
  // Fractals/Spirale.fractal.
  std::filesystem::create_directories("Fractals");
  Command(wxID_SAVE);
  EXPECT_TRUE(exists("Fractals/Spirale.fractal"));
  EXPECT_EQ(std::filesystem::file_size("Fractals/Spirale.fractal"), 414U);
  EXPECT_TRUE(exists("Renderings/Spirale.png"));
  EXPECT_EQ(project.Changed, 0);
}

TEST_F(MainWindowTest, FailedSaveKeepsTheProjectChanged) {
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  window.CurrentProject->MarkChanged();
  // Points the project into a folder that does not exist, so SaveToFile fails. DispatchSave then
  // skips MarkUnchanged, the row keeps its "*", and the failure is reported once.
  window.CurrentProject->SetPath("Missing/a.fractal");
  Command(wxID_SAVE);
  EXPECT_EQ(window.CurrentProject->Changed, 1);
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"a*"}));
  ASSERT_EQ(Errors.size(), 1U);
  EXPECT_TRUE(Errors[0].StartsWith("Could not write file 'a'")) << Errors[0];
}

TEST_F(MainWindowTest, OpenAddsTheChosenFileOnTopAndSaveAsNamesItAfterItsFile) {
  WriteProjectFile("a.fractal");
  std::filesystem::create_directories("Elsewhere");
  std::filesystem::copy_file("Fractals/a.fractal", "Elsewhere/b.fractal");
  TMainWindow& window = Start();

  // The queued answer is what the file selector returns. Selections records each selector's title
  // and suggested name, which the checks read back.
  Answers.push_back((Folder / "Elsewhere/b.fractal").string());
  Command(wxID_OPEN);
  ASSERT_EQ(Selections.size(), 1U);
  EXPECT_EQ(Selections[0].first, wxString::FromUTF8("Öffnen"));
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"b", "a"}));
  ASSERT_NE(window.CurrentProject, nullptr);
  EXPECT_EQ(window.CurrentProject->Name, "b");
  EXPECT_TRUE(RowSelected(0));
  EXPECT_FALSE(RowSelected(1));

  // A cancelled selector changes nothing.
  Command(wxID_OPEN);
  EXPECT_EQ(List().GetItemCount(), 2);

  RenderAt(*window.CurrentProject, 8, 8);
  // Save as suggests the current name "b" in the selector. SaveAsPath accepts Kopie.fractal, and
  // the project is renamed through ShowName before SaveToFile. So the record and the rendering
  // both go out as Kopie, and b, which was never saved, leaves no b.png.
  Answers.push_back("Fractals/Kopie.fractal");
  Command(wxID_SAVEAS);
  EXPECT_EQ(Selections.back(), std::make_pair(wxString("Speichern unter"), wxString("b")));
  EXPECT_TRUE(exists("Fractals/Kopie.fractal"));
  EXPECT_TRUE(exists("Renderings/Kopie.png"));
  EXPECT_FALSE(exists("Renderings/b.png"));
  EXPECT_EQ(window.CurrentProject->Name, "Kopie");
  EXPECT_EQ(window.CurrentProject->Path, "Fractals/Kopie.fractal");
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"Kopie", "a"}));
}

TEST_F(MainWindowTest, OpenOfAFileInTheListSelectsItsProjectAndAddsNothing) {
  WriteProjectFile("eins.fractal");
  WriteProjectFile("zwei.fractal");
  std::filesystem::create_directories("Elsewhere");
  // A hard link gives the same file, with the same device and inode, under a second name.
  // OpenListed must find eins by its file, not by its path text.
  std::filesystem::create_hard_link("Fractals/eins.fractal", "Elsewhere/link.fractal");
  TMainWindow& window = Start();
  TProject* const eins = List().ProjectAt(1);
  // Changes that a second reading of the file would undo.
  eins->OutputWidth = 99;
  eins->MarkChanged();
  // The same file by another path text, and by another name (a second hard link).
  for (const std::string& path :
       {(Folder / "Fractals/eins.fractal").string(), std::string("Elsewhere/link.fractal")}) {
    SCOPED_TRACE(path);
    // Makes row 0 current before each open, so moving the selection to row 1 shows the open took
    // effect in this pass.
    window.SetCurrentProject(List().ProjectAt(0), 1);
    ASSERT_TRUE(RowSelected(0));
    Answers.push_back(wxString::FromUTF8(path));
    Command(wxID_OPEN);
    Pump();
    EXPECT_EQ(window.CurrentProject, eins);
    EXPECT_EQ(RowTexts(), (std::vector<wxString>{"zwei", "eins*"}));
    EXPECT_FALSE(RowSelected(0));
    EXPECT_TRUE(RowSelected(1));
    EXPECT_EQ(eins->OutputWidth, 99);
    EXPECT_EQ(eins->Path, "Fractals/eins.fractal");
  }
}

TEST_F(MainWindowTest, OpenOfAnotherFileOfAListedNameIsRefusedWithAMessage) {
  WriteProjectFile("eins.fractal");
  WriteProjectFile("zwei.fractal");
  std::filesystem::create_directories("Elsewhere");
  // A copy is a separate file with the name eins. OpenListed refuses it with a message, and no row
  // is added and the current project stays.
  std::filesystem::copy_file("Fractals/eins.fractal", "Elsewhere/eins.fractal");
  TMainWindow& window = Start();
  TProject* const current = window.CurrentProject;
  Answers.push_back("Elsewhere/eins.fractal");
  TShownMessage message;
  { wxTEST_DIALOG(Command(wxID_OPEN), TExpectMessage(message)); }
  EXPECT_EQ(message.Text, wxString::FromUTF8("Ein Projekt namens \"eins\" ist schon in der Liste.\n"
                                             "Benennen Sie es zuerst um, um diese Datei zu öffnen."));
  EXPECT_EQ(message.Caption, "Kelvra Fractal");
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"zwei", "eins"}));
  EXPECT_EQ(window.CurrentProject, current);
}

// Save as, with the files on disk: the project "alpha" with a rendering, and "zwei" beside it.
class SaveAsTest : public MainWindowTest {
protected:
  // alpha is added after zwei, and the tests expect it in row 1. It is rendered at 8 x 8 and
  // saved, so its record on disk holds width 8 and its PNG exists. Setting width 33 in memory then
  // tells a newly written record from the old one.
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteProjectFile("zwei.fractal");
    WriteProjectFile("alpha.fractal");
    Start();
    Alpha = List().ProjectAt(1);
    Window->SetCurrentProject(Alpha, 1);
    RenderAt(*Alpha, 8, 8);
    Command(wxID_SAVE);
    ASSERT_TRUE(exists("Renderings/alpha.png"));
    Alpha->OutputWidth = 33;
    Alpha->MarkChanged();
  }

  // Save as with the chosen path, the dialog that it shows answered with answer.
  void SaveAs(const wxString& chosen, TShownMessage* shown = nullptr, int answer = wxID_OK) {
    Answers.push_back(chosen);
    if (shown == nullptr) {
      Command(wxID_SAVEAS);
    } else {
      wxTEST_DIALOG(Command(wxID_SAVEAS), TExpectMessage(*shown, answer));
    }
  }

  // The output width in the record at path.
  static int RecordWidth(const std::string& path) {
    // The name given to Create does not matter here: only the record read from the path counts. A
    // file that cannot be read gives -1, so a check against a real width fails.
    auto reread = TProject::Create("x");
    reread->SetPath(wxString::FromUTF8(path));
    return reread->LoadFromFile() == 0 ? reread->OutputWidth : -1;
  }

  // Expects alpha as it was: its name, row, files, and still changed.
  void ExpectAlphaKept() {
    // Every refused Save as must leave alpha's name, path, starred row and old record as they
    // were.
    EXPECT_EQ(Alpha->Name, "alpha");
    EXPECT_EQ(Alpha->Path, "Fractals/alpha.fractal");
    EXPECT_EQ(RowTexts(), (std::vector<wxString>{"zwei", "alpha*"}));
    EXPECT_EQ(RecordWidth("Fractals/alpha.fractal"), 8);
  }

  TProject* Alpha = nullptr;
};

TEST_F(SaveAsTest, NamesTheProjectAfterTheFileAndItsRenderingFollows) {
  // Records the old PNG's bytes, so the test can show Save as writes beta.png and leaves alpha.png
  // alone.
  const auto oldRendering = platform::testing::FileBytes("Renderings/alpha.png");
  SaveAs("Fractals/beta.fractal");
  EXPECT_EQ(Alpha->Name, "beta");
  EXPECT_EQ(Alpha->Path, "Fractals/beta.fractal");
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"zwei", "beta"}));
  EXPECT_EQ(Alpha->Changed, 0);
  EXPECT_EQ(RecordWidth("Fractals/beta.fractal"), 33);
  EXPECT_TRUE(exists("Renderings/beta.png"));
  // The old files are the old project's, as they were.
  EXPECT_EQ(RecordWidth("Fractals/alpha.fractal"), 8);
  EXPECT_EQ(platform::testing::FileBytes("Renderings/alpha.png"), oldRendering);

  // Changed and saved, it writes its new files.
  std::filesystem::remove("Renderings/beta.png");
  Alpha->OutputWidth = 44;
  Alpha->MarkChanged();
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"zwei", "beta*"}));
  Command(wxID_SAVE);
  EXPECT_EQ(RecordWidth("Fractals/beta.fractal"), 44);
  EXPECT_TRUE(exists("Renderings/beta.png"));
  EXPECT_EQ(RecordWidth("Fractals/alpha.fractal"), 8);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SaveAsTest, NameWithoutTheExtensionGetsItAndAnExistingFileIsReplacedOnlyAfterAYes) {
  // "gamma" lacks the extension, so SaveAsPath writes gamma.fractal and no file named gamma exists
  // afterwards.
  SaveAs("Fractals/gamma");
  EXPECT_EQ(Alpha->Name, "gamma");
  EXPECT_EQ(Alpha->Path, "Fractals/gamma.fractal");
  EXPECT_EQ(RecordWidth("Fractals/gamma.fractal"), 33);
  EXPECT_FALSE(exists("Fractals/gamma"));
  EXPECT_TRUE(exists("Renderings/gamma.png"));

  // "delta.fractal" is on disk: asked, No writes nothing; Yes replaces it.
  WriteProjectFile("delta.fractal");
  Alpha->OutputWidth = 55;
  Alpha->MarkChanged();
  TShownMessage question;
  SaveAs("Fractals/delta", &question, wxID_NO);
  EXPECT_EQ(question.Text, wxString::FromUTF8("Die Datei \"Fractals/delta.fractal\" gibt es schon.\n"
                                              "Soll sie ersetzt werden?"));
  EXPECT_EQ(question.Caption, "Kelvra Fractal");
  // GTK holds a button label with "_" before the mnemonic, so the "&" of a toolkit label is read
  // back as "_".
  EXPECT_EQ(question.Labels[0], "_Ja");
  EXPECT_EQ(question.Labels[1], "_Nein");
  EXPECT_EQ(RecordWidth("Fractals/delta.fractal"), 320);
  EXPECT_EQ(Alpha->Name, "gamma");
  EXPECT_EQ(Alpha->Changed, 1);
  SaveAs("Fractals/delta", &question, wxID_YES);
  EXPECT_EQ(RecordWidth("Fractals/delta.fractal"), 55);
  EXPECT_EQ(Alpha->Name, "delta");
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"zwei", "delta"}));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(SaveAsTest, NameOfAnotherProjectOrNoUsableNameIsRefusedBeforeAnythingIsWritten) {
  const std::string zweiRecord = "Elsewhere/zwei.fractal";
  std::filesystem::create_directories("Elsewhere");
  struct TCase {
    const char* Chosen;
    const char* Message;
  };
  // Each case must be refused with its message before anything is written. "Fractals/zwei" clashes
  // only after the extension is added. ".fractal" cut before its last "." leaves an empty name.
  // "st*rn" holds a character a name may not contain.
  const TCase cases[] = {
      {"Elsewhere/zwei.fractal", "Ein anderes Projekt der Liste heißt schon \"zwei\".\n"
                                 "Benennen Sie es zuerst um, oder wählen Sie einen anderen Dateinamen."},
      {"Fractals/zwei", "Ein anderes Projekt der Liste heißt schon \"zwei\".\n"
                        "Benennen Sie es zuerst um, oder wählen Sie einen anderen Dateinamen."},
      {"Fractals/st*rn.fractal",
       "Aus dem Dateinamen \"st*rn.fractal\" wird kein Projektname: ein Name darf nicht leer sein, nicht "
       "\".\" oder \"..\" heißen und kein \"*\", \"/\", \"\\\" oder Steuerzeichen enthalten."},
      {"Fractals/.fractal",
       "Aus dem Dateinamen \".fractal\" wird kein Projektname: ein Name darf nicht leer sein, nicht "
       "\".\" oder \"..\" heißen und kein \"*\", \"/\", \"\\\" oder Steuerzeichen enthalten."},
  };
  const auto zweiBefore = platform::testing::FileBytes("Fractals/zwei.fractal");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Chosen);
    TShownMessage message;
    SaveAs(c.Chosen, &message);
    EXPECT_EQ(message.Text, wxString::FromUTF8(c.Message));
    EXPECT_EQ(message.Caption, "Kelvra Fractal");
    ExpectAlphaKept();
  }
  EXPECT_EQ(platform::testing::FileBytes("Fractals/zwei.fractal"), zweiBefore);
  EXPECT_FALSE(exists(zweiRecord));
  EXPECT_FALSE(exists("Fractals/st*rn.fractal"));
  EXPECT_FALSE(exists("Fractals/.fractal"));
  EXPECT_FALSE(exists("Renderings/zwei.png"));
  // Its own name is its own.
  SaveAs("Fractals/alpha.fractal");
  EXPECT_EQ(RecordWidth("Fractals/alpha.fractal"), 33);
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"zwei", "alpha"}));
}

// No row is changed, so DispatchClose asks nothing and ends the program with code 0, which
// ExitCodes records.
TEST_F(MainWindowTest, QuitWithoutChangesEndsAtOnce) {
  WriteProjectFile("a.fractal");
  Start();
  Command(wxID_CLOSE);
  EXPECT_EQ(ExitCodes, std::vector<int>{0});
}

// Close sends a close event that can be vetoed, and a veto makes Close return false. Rows run top
// to bottom, so b is asked about first. The Yes saves b through SaveToFile only, with no
// MarkUnchanged, so b keeps its star. The Cancel on a then vetoes the close.
TEST_F(MainWindowTest, CloseRequestAsksPerChangedProjectAndCancelKeepsRunning) {
  WriteProjectFile("a.fractal");
  WriteProjectFile("b.fractal");
  TMainWindow& window = Start();
  for (long row = 0; row < 2; ++row) {
    List().ProjectAt(row)->MarkChanged();
  }
  const wxString question = wxString::FromUTF8("Möchten sie die Änderungen an b speichern?");
  {
    // Yes to the upper row, Cancel to the lower: the close is vetoed, b is saved, both stay changed.
    wxTEST_DIALOG(EXPECT_FALSE(window.Close()), wxExpectModal<wxMessageDialog>(wxID_YES).Describe(question),
                  wxExpectModal<wxMessageDialog>(wxID_CANCEL));
  }
  EXPECT_TRUE(ExitCodes.empty());
  EXPECT_EQ(RowTexts(), (std::vector<wxString>{"b*", "a*"}));
  EXPECT_TRUE(Errors.empty());
  {
    // No to both: the program ends.
    wxTEST_DIALOG(window.Close(), wxExpectModal<wxMessageDialog>(wxID_NO),
                  wxExpectModal<wxMessageDialog>(wxID_NO));
  }
  EXPECT_EQ(ExitCodes, std::vector<int>{0});
}

TEST_F(MainWindowTest, QuitQuestionAnswersInGermanWithMnemonics) {
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  window.CurrentProject->MarkChanged();
  TShownMessage question;
  { wxTEST_DIALOG(Command(wxID_CLOSE), TExpectMessage(question, wxID_CANCEL)); }
  EXPECT_EQ(question.Text, wxString::FromUTF8("Möchten sie die Änderungen an a speichern?"));
  EXPECT_EQ(question.Caption, "Kelvra Fractal");
  // As GTK holds them, with "_" before the mnemonic.
  EXPECT_EQ(question.Labels, (std::vector<wxString>{"_Ja", "_Nein", "_Abbrechen"}));
  EXPECT_TRUE(ExitCodes.empty());
}

TEST_F(MainWindowTest, YesOnQuitSavesTheChangedProject) {
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  window.CurrentProject->OutputWidth = 99;
  window.CurrentProject->MarkChanged();
  { wxTEST_DIALOG(Command(wxID_CLOSE), wxExpectModal<wxMessageDialog>(wxID_YES)); }
  EXPECT_EQ(ExitCodes, std::vector<int>{0});
  // Reading the file again shows the Yes wrote the changed width 99 before the program ended.
  auto reread = TProject::Create("a");
  reread->SetPath("Fractals/a.fractal");
  ASSERT_EQ(reread->LoadFromFile(), 0);
  EXPECT_EQ(reread->OutputWidth, 99);
}

TEST_F(MainWindowTest, FailedSaveOnQuitKeepsTheProgramRunning) {
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  window.CurrentProject->MarkChanged();
  // SaveToFile fails because the folder is missing. DispatchClose vetoes and returns before
  // EndProgram, so no exit code is recorded and the one error is the failed write.
  window.CurrentProject->SetPath("Missing/a.fractal");
  { wxTEST_DIALOG(Command(wxID_CLOSE), wxExpectModal<wxMessageDialog>(wxID_YES)); }
  EXPECT_TRUE(ExitCodes.empty());
  EXPECT_EQ(Errors.size(), 1U);
}

TEST_F(MainWindowTest, HelpOpensTheGuideByItsAbsolutePath) {
  Start();
  Command(wxID_HELP);
  // AbsolutePath resolves ReadMe.txt against the test's working folder, and the opener receives
  // that full path.
  EXPECT_EQ(Documents, std::vector<wxString>{wxString((Folder / "ReadMe.txt").string())});
}

TEST_F(MainWindowTest, HelpWithoutAViewerNamesTheGuidesPath) {
  Start();
  // The opener calls DispatchHelp's failure callback, which shows the warning with the guide's
  // absolute path. The weak reference leaves the message without a parent if the window is gone by
  // then.
  OpenerFails = true;
  TShownMessage message;
  { wxTEST_DIALOG(Command(wxID_HELP), TExpectMessage(message)); }
  EXPECT_EQ(message.Text, wxString::FromUTF8("Die Hilfe konnte nicht geöffnet werden:\n") +
                              wxString((Folder / "ReadMe.txt").string()));
}

TEST_F(MainWindowTest, TheSystemsOpenerReportsADocumentItCannotOpen) {
  bool failed = false;
  // The system's opener reports failure through its callback later, from the event loop, so the
  // test yields until the flag is set.
  OldDesktop.OpenDocument(wxString((Folder / "Missing.txt").string()), [&failed] { failed = true; });
  EXPECT_TRUE(YieldUntil([&failed] { return failed; }));
}

// The open about dialog with the name, found among GTK's windows by the title GTK gives it.
GtkAboutDialog* FindAboutDialog(const char* name) {
  // GTK titles the about dialog with its own translation of "About %s" from the gtk30 domain.
  // Building the title the same way makes the match hold in any locale.
  gchar* const title = g_strdup_printf(g_dgettext("gtk30", "About %s"), name);
  GtkAboutDialog* found = nullptr;
  GList* const windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWindow* const window = GTK_WINDOW(item->data);
    const gchar* const shown = gtk_window_get_title(window);
    // Only a visible dialog counts, so one that has been closed but still exists is not found, and
    // the wait in the test can end.
    if (GTK_IS_ABOUT_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window)) && shown != nullptr &&
        g_strcmp0(shown, title) == 0) {
      found = GTK_ABOUT_DIALOG(window);
    }
  }
  // Frees only the list that gtk_window_list_toplevels returned, and the string from
  // g_strdup_printf. The windows themselves stay.
  g_list_free(windows);
  g_free(title);
  return found;
}

TEST_F(MainWindowTest, AboutShowsNameVersionAndDescription) {
  Start();
  Command(TCustomMenuBar::ID_ABOUT);
  GtkAboutDialog* about = nullptr;
  // wxAboutBox does not go through the modal hook here, so the test polls GTK's windows until the
  // dialog appears.
  ASSERT_TRUE(YieldUntil([&about] { return (about = FindAboutDialog("Kelvra Fractal")) != nullptr; }));
  EXPECT_STREQ(gtk_about_dialog_get_program_name(about), "Kelvra Fractal");
  EXPECT_STREQ(gtk_about_dialog_get_version(about), "1.00 Beta");
  EXPECT_STREQ(gtk_about_dialog_get_comments(about),
               "Free fractals for everyone!\n\nVisit https://kelvra.example.org for other cool stuff!");
  // Closed as its close button does.
  gtk_dialog_response(GTK_DIALOG(about), GTK_RESPONSE_CLOSE);
  EXPECT_TRUE(YieldUntil([] { return FindAboutDialog("Kelvra Fractal") == nullptr; }));
}

} // namespace
} // namespace kelvra::studio::testing

namespace kelvra::studio::testing {
namespace {

// Counts modal dialogs and answers each, by default with Cancel, before it shows.
class TModalCounter : public wxModalDialogHook {
public:
  // A registered wxModalDialogHook sees each ShowModal. An Enter that returns an id other than
  // wxID_NONE keeps the dialog from showing and becomes ShowModal's result. The destructor
  // unregisters the hook, so its scope limits which dialogs it answers.
  explicit TModalCounter(int answer = wxID_CANCEL) : Answer(answer) { Register(); }
  ~TModalCounter() override { Unregister(); }
  int Enter(wxDialog* /*dialog*/) override {
    ++Count;
    return Answer;
  }
  void Exit(wxDialog* /*dialog*/) override {}
  const int Answer;
  int Count = 0;
};

TEST_F(MainWindowTest, DuringARenderNoSecondRenderOrDialogStartsButNewWorks) {
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  TProject* const rendering = window.CurrentProject;
  // Big enough that the render yields to the event loop several times.
  rendering->OutputWidth = 320;
  rendering->OutputHeight = 240;
  TModalCounter modals;
  TProgressWindow* during = nullptr;
  bool ran = false;
  // CallAfter queues the lambda, and it runs only when the render yields to the event loop. The
  // commands inside it therefore arrive while ProgressWindow is set.
  window.CallAfter([&] {
    during = window.ProgressWindow;
    for (const int id :
         std::initializer_list<int>{TCustomMenuBar::ID_RENDER, TCustomMenuBar::ID_EDIT_FRACTAL,
                                    TCustomMenuBar::ID_EDIT_SCENE, TCustomMenuBar::ID_EDIT_RENDER}) {
      // Each of these finds ProgressWindow set and returns without starting a render or opening a
      // dialog. So the progress window stays the same, and modals.Count stays 0.
      Command(id);
      EXPECT_EQ(window.ProgressWindow, during) << id;
    }
    // New does not check for a render: it adds "Untitled" and makes it current in the middle of
    // the render.
    Command(wxID_NEW);
    ran = true;
  });
  Command(TCustomMenuBar::ID_RENDER);
  ASSERT_TRUE(ran) << "the render should let queued events run";
  EXPECT_NE(during, nullptr);
  EXPECT_EQ(modals.Count, 0);
  EXPECT_EQ(window.ProgressWindow, nullptr);
  // The render finished its own project; the view shows the project made current meanwhile.
  ASSERT_TRUE(rendering->GetImage());
  EXPECT_EQ(rendering->GetImage()->GetPixel(160, 120) >> 24, 0xFFU);
  // RenderFractal rendered the project it started with, then showed CurrentProject in the view.
  // That is the new, unrendered Untitled, so the view has no image.
  ASSERT_NE(window.CurrentProject, rendering);
  EXPECT_EQ(window.CurrentProject->Name, "Untitled");
  EXPECT_FALSE(window.ScrolledWindow->Image);
  // Cancels the label edit that New opened, so it is not left open for the window's teardown.
  List().EndEditLabel(true);
}

// The number of pixels (x, y, 0xAARRGGBB) of the image for which test holds.
int CountPixels(const platform::TPixmap& image, const std::function<bool(int, int, std::uint32_t)>& test) {
  // Visits every pixel row by row and counts those for which test returns true. An empty image
  // gives 0.
  int count = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      count += test(x, y, image.GetPixel(x, y)) ? 1 : 0;
    }
  }
  return count;
}

// Expects the project's rendering on disk to be its image as the render finished it: the same
// pixels, all opaque (a half-drawn image is transparent where the render had not come yet).
void ExpectFinishedRenderingSaved(const TProject& project) {
  const std::unique_ptr<platform::TPixmap> saved =
      platform::TPixmap::ReadPNG(("Renderings/" + project.Name + ".png").utf8_string());
  ASSERT_TRUE(saved) << "no rendering of " << project.Name;
  const platform::TPixmap& image = *project.GetImage();
  ASSERT_EQ(saved->Width(), image.Width());
  ASSERT_EQ(saved->Height(), image.Height());
  // Any pixel whose alpha is not 0xFF marks a part the render had not reached when the file was
  // written.
  EXPECT_EQ(CountPixels(*saved, [](int, int, std::uint32_t pixel) { return pixel >> 24 != 0xFF; }), 0)
      << "a half-drawn image was saved";
  EXPECT_EQ(CountPixels(*saved, [&image](int x, int y,
                                         std::uint32_t pixel) { return pixel != image.GetPixel(x, y); }),
            0);
}

// The size of the renders during which the tests act: long enough for several feedbacks.
constexpr int DURING_W = 320;
constexpr int DURING_H = 240;

TEST_F(MainWindowTest, ClosingTheProgressWindowStopsTheRenderAsAbbrechenDoes) {
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  TProject& project = *window.CurrentProject;
  *project.Camera->BackgroundColor = mathext::TVector{200, 30, 40, 1};
  bool ran = false;
  bool closed = true;
  window.CallAfter([&] {
    TProgressWindow* const progress = window.ProgressWindow;
    ASSERT_NE(progress, nullptr);
    // The close request as the toolkit passes on a window manager's close button or Alt-F4.
    closed = progress->Close();
    EXPECT_EQ(window.ProgressWindow, progress);
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(progress)) << "gone while the render runs";
    ran = true;
  });
  RenderAt(project, DURING_W, DURING_H);
  ASSERT_TRUE(ran) << "the render should let queued events run";
  EXPECT_FALSE(closed) << "the window stays until the render has stopped";
  EXPECT_EQ(window.ProgressWindow, nullptr);
  Pump();
  EXPECT_FALSE(TopLevelOpen<TProgressWindow>());
  EXPECT_TRUE(window.IsShown());
  // What an abort leaves: the background colour everywhere, transparent; and the view shows it.
  ASSERT_TRUE(project.GetImage());
  // An aborted render leaves every pixel at the background colour 0xC81E28 with alpha 0, and the
  // view still shows that image.
  EXPECT_EQ(
      CountPixels(*project.GetImage(), [](int, int, std::uint32_t pixel) { return pixel != 0x00C81E28U; }),
      0);
  EXPECT_EQ(window.ScrolledWindow->Image, project.GetBitmap());
}

// Speichern and Speichern unter of the project being rendered.
class SaveDuringARenderTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(SaveDuringARenderTest, TheRenderedProjectIsSavedOnceWithItsFinishedImageAndOthersAtOnce) {
  const int command = GetParam();
  WriteProjectFile("a.fractal");
  WriteProjectFile("b.fractal");
  TMainWindow& window = Start();
  TProject& rendered = *window.CurrentProject;
  TProject& other = *List().ProjectAt(1);
  const wxString png = "Renderings/" + rendered.Name + ".png";
  rendered.MarkChanged();
  Answers.push_back("Fractals/Kopie.fractal");
  bool ran = false;
  window.CallAfter([&] {
    // Asked twice: it is made once.
    Command(command);
    Command(command);
    EXPECT_FALSE(exists(png.utf8_string())) << "saved with the half-drawn image";
    EXPECT_EQ(rendered.Changed, 1);
    // Another project saves at once.
    window.SetCurrentProject(&other, 1);
    other.MarkChanged();
    Command(wxID_SAVE);
    EXPECT_EQ(other.Changed, 0);
    ran = true;
  });
  RenderAt(rendered, DURING_W, DURING_H);
  ASSERT_TRUE(ran) << "the render should let queued events run";
  // RunWaitingCommands made rendered current for the queued save, which called MarkUnchanged, and
  // then put other back. The view was already set to other before the waiting commands ran.
  EXPECT_EQ(rendered.Changed, 0);
  ExpectFinishedRenderingSaved(rendered);
  EXPECT_EQ(window.CurrentProject, &other) << "the save leaves the current project as it was";
  EXPECT_EQ(window.ScrolledWindow->Image, other.GetBitmap());
  if (command == wxID_SAVEAS) {
    // One selector shows, because Save as was kept once. Its answer Kopie.fractal renames the
    // project, so ExpectFinishedRenderingSaved reads Renderings/Kopie.png.
    ASSERT_EQ(Selections.size(), 1U);
    EXPECT_EQ(Selections[0].first, "Speichern unter");
    EXPECT_TRUE(exists("Fractals/Kopie.fractal"));
  }
  EXPECT_TRUE(Errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveDuringARenderTest, ::testing::Values(wxID_SAVE, wxID_SAVEAS),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == wxID_SAVE ? "Speichern" : "SpeichernUnter";
                         });

// Quitting (the quit item twice and the close box) during a render, answered with the parameter.
class QuitDuringARenderTest : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuitDuringARenderTest, AsksOnceTheRenderHasEndedAndActsOnTheAnswer) {
  const int answer = GetParam();
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  TProject& project = *window.CurrentProject;
  const wxString png = "Renderings/" + project.Name + ".png";
  project.MarkChanged();
  bool ran = false;
  bool closed = true;
  {
    const TModalCounter questions(answer);
    window.CallAfter([&] {
      // All three requests call WaitsForRender(wxID_CLOSE), which queues the id only once. A quit
      // waits even when another project is current. The close event is vetoed, so Close returns
      // false.
      Command(wxID_CLOSE);
      closed = window.Close();
      Command(wxID_CLOSE);
      EXPECT_EQ(questions.Count, 0) << "asked while the render runs";
      EXPECT_TRUE(ExitCodes.empty());
      ran = true;
    });
    RenderAt(project, DURING_W, DURING_H);
    ASSERT_TRUE(ran) << "the render should let queued events run";
    // The single queued close runs after the render through RunWaitingCommands, without changing
    // the current project. It asks about the one changed project.
    EXPECT_EQ(questions.Count, 1) << "one question once the render has ended";
  }
  EXPECT_FALSE(closed) << "the close box leaves the window open while the render runs";
  EXPECT_EQ(ExitCodes, answer == wxID_CANCEL ? std::vector<int>{} : std::vector<int>{0});
  // Yes saves through DispatchClose once the render has ended, so the PNG holds the finished
  // image. No and Cancel write no rendering.
  if (answer == wxID_YES) {
    ExpectFinishedRenderingSaved(project);
  } else {
    EXPECT_FALSE(exists(png.utf8_string()));
  }
  if (answer == wxID_CANCEL) {
    // The program runs as before: the next quit asks at once.
    const TModalCounter questions(wxID_NO);
    Command(wxID_CLOSE);
    EXPECT_EQ(questions.Count, 1);
    EXPECT_EQ(ExitCodes, std::vector<int>{0});
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitDuringARenderTest, ::testing::Values(wxID_YES, wxID_NO, wxID_CANCEL),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == wxID_YES  ? "Ja"
                                  : info.param == wxID_NO ? "Nein"
                                                          : "Abbrechen";
                         });

TEST_F(MainWindowTest, SizeThatCannotBeRenderedIsRefusedWithAMessage) {
  WriteProjectFile("a.fractal");
  TMainWindow& window = Start();
  TProject& project = *window.CurrentProject;
  RenderAt(project, 8, 8);
  const auto before = project.GetBitmap();
  // Each refused size gives exactly one error and leaves the earlier bitmap. No progress window is
  // left behind. The sizes are a zero width, a negative height, and sides above 16384.
  for (const auto& [w, h] : {std::pair{0, 240}, std::pair{320, -1}, std::pair{16385, 16384},
                             std::pair{100000, 100000}, std::pair{32768, 2}, std::pair{16385, 1}}) {
    Errors.clear();
    RenderAt(project, w, h);
    EXPECT_EQ(Errors.size(), 1U) << w << "x" << h;
    EXPECT_EQ(project.GetBitmap(), before);
    EXPECT_EQ(window.ProgressWindow, nullptr);
    Pump();
  }
  // The longest side that renders is shown like any other image.
  Errors.clear();
  // A side of exactly 16384 renders without an error, and the view takes the resulting image.
  RenderAt(project, 16384, 2);
  Pump();
  EXPECT_TRUE(Errors.empty());
  ASSERT_TRUE(project.GetImage());
  EXPECT_EQ(project.GetImage()->Width(), 16384);
  EXPECT_TRUE(window.ScrolledWindow->Image);
  EXPECT_TRUE(window.IsShown());
}

TEST_F(MainWindowTest, StartUpShowsNoImageForARenderingTooWideOrCutShort) {
  WriteProjectFile("wide.fractal");
  WriteProjectFile("cut.fractal");
  ASSERT_TRUE(platform::testing::WritePng("Renderings/wide.png", 32768, 2, 2));
  ASSERT_TRUE(platform::testing::WritePng("Renderings/cut.png", 16384, 16384, 8));
  TMainWindow& window = Start();
  ASSERT_EQ(RowTexts().size(), 2U);
  // Makes each project current in turn and pumps events. Neither rendering's PNG becomes the
  // project's image or reaches the view, and no error is reported.
  for (long row = 0; row < 2; ++row) {
    TProject* const project = List().ProjectAt(row);
    window.SetCurrentProject(project, 1);
    Pump();
    EXPECT_FALSE(project->GetImage()) << project->Name;
    EXPECT_FALSE(window.ScrolledWindow->Image);
  }
  EXPECT_TRUE(Errors.empty());
}

} // namespace
} // namespace kelvra::studio::testing
