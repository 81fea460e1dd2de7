// Fixture of the main-window GUI tests: a fresh program folder, scripted desktop services, waiting.
#pragma once

#include "renderer/renderer.h"
#include "studio/desktop.h"
#include "studio/imageview.h"
#include "studio/mainwindow.h"
#include "studio/menubar.h"
#include "studio/project.h"
#include "studio/projectlist.h"
#include "studio/testing/screen.h"
#include "studio/testing/yield.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvra::studio::testing {

class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    renderer::InitRenderer();
    BuildCaptions();
    OldFolder = std::filesystem::current_path();
    Folder = std::filesystem::temp_directory_path() / ("kelvra_mainwindow_" + std::to_string(getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "Renderings");
    std::filesystem::copy(std::filesystem::path(KELVRA_TEST_DATA).parent_path() / "Media", Folder / "Media");
    std::filesystem::current_path(Folder);

    ProjectHooks().ShowError = [this](const wxString& text) { Errors.push_back(text); };
    OldDesktop = Desktop();
    Desktop().SelectFile = [this](const wxString& message, const wxString&, const wxString& name,
                                  const wxString&, int, wxWindow*) {
      Selections.push_back({message, name});
      if (Answers.empty()) {
        return wxString();
      }
      const wxString answer = Answers.front();
      Answers.pop_front();
      return answer;
    };
    Desktop().OpenDocument = [this](const wxString& path, const std::function<void()>& failed) {
      Documents.push_back(path);
      if (OpenerFails) {
        failed();
      }
    };
    Desktop().EndProgram = [this](int code) { ExitCodes.push_back(code); };
  }

  void TearDown() override {
    if (Window != nullptr) {
      Window->Destroy();
      wxTheApp->Yield(false);
    }
    Desktop() = OldDesktop;
    ProjectHooks() = TProjectHooks();
    std::filesystem::current_path(OldFolder);
    std::filesystem::remove_all(Folder);
  }

  // Starts the main window as the program does.
  TMainWindow& Start() {
    Window = OpenMainWindow();
    Pump();
    return *Window;
  }

  // A project file with the standard scene at Fractals/<file>.
  static void WriteProjectFile(const std::string& file) {
    std::filesystem::create_directories("Fractals");
    auto project = TProject::Create(ProjectNameOf(wxString::FromUTF8(file)));
    project->SetStandardValues();
    project->SetPath(wxString::FromUTF8("Fractals/" + file));
    ASSERT_EQ(project->SaveToFile(), 0);
  }

  // Lets the toolkit finish what is pending (layout, paints, posted calls).
  static void Pump() {
    for (int i = 0; i < 20; ++i) {
      wxTheApp->Yield(false);
      wxMilliSleep(5);
    }
  }

  // A menu command, as the menu or its accelerator sends it.
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(Window);
    Window->ProcessWindowEvent(event);
  }

  // Gives the project an output size and renders it through the Render command.
  void RenderAt(TProject& project, int width, int height) {
    project.OutputWidth = width;
    project.OutputHeight = height;
    Command(TCustomMenuBar::ID_RENDER);
  }

  TProjectListControl& List() { return *Window->ProjectListControl; }

  std::vector<wxString> RowTexts() {
    std::vector<wxString> texts;
    for (long row = 0; row < List().GetItemCount(); ++row) {
      texts.push_back(List().GetItemText(row));
    }
    return texts;
  }

  bool RowSelected(long row) { return List().GetItemState(row, wxLIST_STATE_SELECTED) != 0; }

  // What the screen shows of a window's client area, read from the X server (the toolkit's screen
  // device context keeps returning its first picture).
  static wxImage Capture(wxWindow& window) {
    const wxSize size = window.GetClientSize();
    const wxImage shot = CaptureScreen(wxRect(window.ClientToScreen(wxPoint(0, 0)), size));
    return shot.IsOk() ? shot : wxImage(size);
  }

  // Captures the window until the shot satisfies ready() (the toolkit draws a new window late), or a
  // generous time has passed; returns the last shot.
  static wxImage CaptureWhen(wxWindow& window, const std::function<bool(const wxImage&)>& ready) {
    wxImage shot;
    YieldUntil([&] {
      shot = Capture(window);
      return ready(shot);
    });
    return shot;
  }

  std::filesystem::path OldFolder;
  std::filesystem::path Folder;
  TMainWindow* Window = nullptr;
  TDesktop OldDesktop;
  std::vector<wxString> Errors;
  // File selector calls (message, default name) and the paths it answers in turn.
  std::vector<std::pair<wxString, wxString>> Selections;
  std::deque<wxString> Answers;
  std::vector<wxString> Documents;
  // Whether the scripted opener finds no handler for the documents.
  bool OpenerFails = false;
  std::vector<int> ExitCodes;
};

} // namespace kelvra::studio::testing
