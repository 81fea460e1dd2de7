// Fixture of the settings-dialog GUI tests: the main window as the program opens it, with one standard
// project as the current one, and toolkit assertions reported as test failures.
#pragma once

#include "studio/testing/dialogdriver.h"
#include "studio/testing/mainwindow_fixture.h"

#include <functional>
#include <memory>

namespace kelvra::studio::testing {

class TDialogTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A toolkit assertion fails the test instead of waiting in a message box.
    PreviousAssertHandler = wxSetAssertHandler([](const wxString& file, int line, const wxString& /*func*/,
                                                  const wxString& condition, const wxString& message) {
      ADD_FAILURE_AT(file.utf8_string().c_str(), line)
          << "toolkit assertion " << condition.utf8_string() << ": " << message.utf8_string();
    });
    Start();
    std::unique_ptr<TProject> project = TProject::Create("Test");
    project->SetStandardValues();
    // A small image keeps the renders after OK quick.
    project->OutputWidth = 32;
    project->OutputHeight = 24;
    Project = project.get();
    List().AddProject(std::move(project));
    Window->SetCurrentProject(Project, 1);
  }

  void TearDown() override {
    MainWindowTest::TearDown();
    wxSetAssertHandler(PreviousAssertHandler);
  }

  // Runs open(), which opens a modal dialog titled title, and script on that dialog once it shows.
  void RunDialog(const wxString& title, const std::function<void()>& open,
                 const std::function<void(wxDialog&)>& script) {
    TModalScript driver(title, script);
    open();
    EXPECT_TRUE(driver.Ran) << "the dialog " << title << " did not show";
    wxTheApp->ProcessIdle(); // deletes the destroyed dialog
  }

  wxString RowText() { return List().GetItemText(0); }

  // Saves what the screen shows of the dialog as screenshots/<name>.png in the build folder, once the
  // toolkit has drawn it (its corner shows the dialog's background), or after a generous wait.
  void SaveScreenshot(wxDialog& dialog, const wxString& name) const {
    wxImage picture;
    YieldUntil([&] {
      picture = Screenshot(dialog);
      return picture.IsOk() && wxColour(picture.GetRed(1, 1), picture.GetGreen(1, 1),
                                        picture.GetBlue(1, 1)) == dialog.GetBackgroundColour();
    });
    const std::filesystem::path folder = OldFolder / "screenshots";
    std::filesystem::create_directories(folder);
    picture.SaveFile(wxString::FromUTF8((folder / (name + ".png").utf8_string()).string()),
                     wxBITMAP_TYPE_PNG);
  }

  TProject* Project = nullptr;
  wxAssertHandler_t PreviousAssertHandler = nullptr;
};

} // namespace kelvra::studio::testing
