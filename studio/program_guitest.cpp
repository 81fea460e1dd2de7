// The built program kelvra-fractal, started from a copy of its folder and driven by key presses.
#include "platform/testing/childprocess.h"
#include "platform/testing/xscreen.h"
#include "renderer/camera.h"
#include "renderer/renderer.h"
#include "studio/project.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kelvra::platform::testing::TXScreen;

// Standard output of a shell command.
std::string Output(const std::string& command) {
  std::string text;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
    text += buffer;
  }
  return text;
}

bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("kelvra_program_" + std::to_string(getpid()));
    fs::remove_all(Folder);
    fs::copy(fs::path(KELVRA_PROGRAM).parent_path(), Folder, fs::copy_options::recursive);
    for (const char* sub : {"Fractals", "Renderings"}) {
      fs::remove_all(Folder / sub);
      fs::create_directories(Folder / sub);
    }
  }

  void TearDown() override {
    if (Pid > 0 && !Ended) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    fs::remove_all(Folder);
  }

  // Starts the copy from another working folder (the program must find its data by itself), on the
  // display named, by default the test's own.
  void Spawn(const std::string& display = "") {
    Pid = fork();
    if (Pid == 0) {
      if (chdir("/") != 0 || (!display.empty() && setenv("DISPLAY", display.c_str(), 1) != 0)) {
        _exit(126);
      }
      for (const auto& [name, value] : Settings) {
        if (setenv(name.c_str(), value.c_str(), 1) != 0) {
          _exit(126);
        }
      }
      const std::string program = (Folder / "kelvra-fractal").string();
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // Starts the copy and waits for its main window.
  void Launch() {
    Spawn();
    std::vector<std::string> found;
    ASSERT_TRUE(WaitFor([&] {
      found = Windows();
      return found.size() == 1;
    })) << "no main window";
    MainId = found[0];
  }

  // Ids of this program's top-level windows of the title, by default "Kelvra Fractal" (main window
  // and question box).
  std::vector<std::string> Windows(const std::string& title = "Kelvra Fractal") const {
    std::istringstream ids(Output("xdotool search --all --pid " + std::to_string(Pid) + " --name '^" + title +
                                  "$' 2>/dev/null"));
    std::vector<std::string> result;
    for (std::string id; ids >> id;) {
      result.push_back(id);
    }
    return result;
  }

  // Taps the keys into the window, each once the window is viewable and has the focus.
  void Keys(const std::string& window, const std::string& keys) const {
    ASSERT_TRUE(Screen.Connected());
    EXPECT_TRUE(Screen.Keys(std::stoul(window), keys)) << "window " << window << " took no keys " << keys;
  }

  // The question box: the window of that title other than the main window.
  std::string Question() const {
    std::string found;
    WaitFor([&] {
      for (const std::string& id : Windows()) {
        if (id != MainId) {
          found = id;
        }
      }
      return !found.empty();
    });
    return found;
  }

  // The colour the screen shows at (x, y).
  static std::array<int, 3> ScreenPixel(int x, int y) {
    std::istringstream rgb(Output("import -window root -crop 1x1+" + std::to_string(x) + "+" +
                                  std::to_string(y) +
                                  " +repage png:- | convert png:- -format '%[fx:int(255*r+.5)] "
                                  "%[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:"));
    std::array<int, 3> colour{-1, -1, -1};
    rgb >> colour[0] >> colour[1] >> colour[2];
    return colour;
  }

  // The middle of the image view: right of the 200-pixel list, between menu bar and status bar.
  std::pair<int, int> ViewCentre() const {
    std::istringstream shell(Output("xdotool getwindowgeometry --shell " + MainId));
    std::map<std::string, int> geometry;
    for (std::string line; std::getline(shell, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos) {
        geometry[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
      }
    }
    return {geometry["X"] + (208 + geometry["WIDTH"]) / 2, geometry["Y"] + geometry["HEIGHT"] / 2};
  }

  // The folder's project becomes current, and its row selected, only once the folder has loaded; a
  // Ctrl-R before that finds no current project and does nothing. The main window shows black before
  // its first paint too, so a key that needs the project waits for what a user sees first: the row
  // in the selection's blue. False when it does not show within a generous time.
  bool ShowsSelectedRow() const {
    const kelvra::platform::testing::TWindowId main = std::stoul(MainId);
    return WaitFor([&] {
      return Screen.Capture(main).Count(0, 0, 250, 150, [](int r, int g, int b) {
        return b >= 160 && b - r >= 100 && b - g >= 50;
      }) > 1000;
    });
  }

  // A new project, named with Enter on the offered label "Untitled"; then quitting, whose question the
  // keys cancel (the program goes on) and then answer with Yes (the project is saved, the program ends).
  void NewProjectThenQuit(const std::string& cancel, const std::string& yes) {
    Keys(MainId, "ctrl+n");
    Keys(MainId, "Return");
    Keys(MainId, "ctrl+q");
    const std::string first = Question();
    ASSERT_FALSE(first.empty()) << "no question";
    Keys(first, cancel);
    ASSERT_TRUE(WaitFor([&] { return Windows().size() == 1; })) << cancel << " did not answer";
    EXPECT_EQ(ExitCode(1), -1) << "Cancel keeps the program running";

    Keys(MainId, "ctrl+q");
    const std::string second = Question();
    ASSERT_FALSE(second.empty()) << "no question";
    Keys(second, yes);
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(fs::file_size(Folder / "Fractals/Untitled.fractal"), 414U);
  }

  // Waits for the end of the program; its exit code, or -1 when it is still running.
  int ExitCode(int seconds = 30) {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(Pid, &status, WNOHANG) == Pid; }, seconds);
    Ended = ended;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TXScreen Screen;
  // Environment settings of the program started.
  std::vector<std::pair<std::string, std::string>> Settings;
  fs::path Folder;
  pid_t Pid = 0;
  bool Ended = false;
  std::string MainId;
};

TEST_F(ProgramTest, StartsInItsOwnFolderAndQuitsWithCtrlQ) {
  Launch();
  Keys(MainId, "ctrl+q");
  EXPECT_EQ(ExitCode(), 0);
}

TEST_F(ProgramTest, QuitAsksAboutANewProjectCancelKeepsRunningYesSaves) {
  Launch();
  NewProjectThenQuit("Escape", "Return");
}

TEST_F(ProgramTest, QuitQuestionTakesItsGermanMnemonicsInAnEnglishLocale) {
  // GTK's own labels for these buttons follow the locale: "_Yes", "_No", "_Cancel" here.
  Settings = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  Launch();
  // Alt-A is "Abbrechen", Alt-J "Ja".
  NewProjectThenQuit("alt+a", "alt+j");
}

TEST_F(ProgramTest, CtrlRRendersTheLoadedProjectIntoTheViewAndCtrlSSavesIt) {
  kelvra::renderer::InitRenderer();
  auto project = kelvra::studio::TProject::Create("kugel");
  project->SetStandardValues(); // C = 0: a ball in the middle of a black image
  project->SetPath(wxString::FromUTF8((Folder / "Fractals/kugel.fractal").string()));
  ASSERT_EQ(project->SaveToFile(), 0);
  Launch();
  ASSERT_TRUE(ShowsSelectedRow()) << "the list shows no selected row";
  // Plain variables, as the lambda below captures them (clang 14 cannot capture structured bindings).
  const auto centre = ViewCentre();
  const int x = centre.first;
  const int y = centre.second;
  // Nothing rendered yet: the view shows the project's black background.
  EXPECT_TRUE(WaitFor([&] {
    return ScreenPixel(x, y) == std::array<int, 3>{0, 0, 0};
  })) << "the view shows no black before the render";
  Keys(MainId, "ctrl+r");
  std::array<int, 3> shown{};
  // The progress window stands over the view while the render runs: read the view while it is absent.
  EXPECT_TRUE(WaitFor([&] {
    if (!Windows("Fortschritt").empty()) {
      return false;
    }
    shown = ScreenPixel(x, y);
    return shown[0] + shown[1] + shown[2] > 60 && Windows("Fortschritt").empty();
  })) << "the view shows no lit ball";
  // The ball's colour (154, 204, 255) shaded: blue stays the strongest channel.
  EXPECT_GE(shown[2], shown[0]);
  Keys(MainId, "ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(Folder / "Renderings/kugel.png"); }));
  Keys(MainId, "ctrl+q");
  EXPECT_EQ(ExitCode(), 0);
}

// A window manager's close button on "Fortschritt" stops the render as "Abbrechen" does, and the
// studio runs on.
TEST_F(ProgramTest, ClosingTheProgressWindowStopsTheRenderAndTheStudioRunsOn) {
  kelvra::renderer::InitRenderer();
  auto project = kelvra::studio::TProject::Create("kugel");
  project->SetStandardValues();
  // A render of minutes: the close request comes long before its end.
  project->OutputWidth = 3200;
  project->OutputHeight = 2400;
  project->Camera->SetShadowFlag(1);
  project->SetPath(wxString::FromUTF8((Folder / "Fractals/kugel.fractal").string()));
  ASSERT_EQ(project->SaveToFile(), 0);
  Launch();
  ASSERT_TRUE(ShowsSelectedRow()) << "the list shows no selected row";
  Keys(MainId, "ctrl+r");
  const kelvra::platform::testing::TWindowId progress = Screen.WaitFor("Fortschritt", 30s);
  ASSERT_NE(progress, 0U) << "no progress window";
  Screen.RequestClose(progress);
  EXPECT_TRUE(WaitFor([&] { return Windows("Fortschritt").empty(); })) << "the render goes on";
  EXPECT_EQ(ExitCode(1), -1);
  ASSERT_FALSE(Ended) << "the studio ended";
  // Nothing was changed, so Ctrl-Q quits without a question.
  Keys(MainId, "ctrl+q");
  EXPECT_EQ(ExitCode(), 0);
}

// Where GTK cannot start on the display or backend that it is given, though the X display of DISPLAY
// works, the program ends with exit code 255 and one line that names what GTK tried; no Wayland
// compositor or broadway server is reachable.
TEST(ProgramWithoutItsToolkit, EndsWithOneLineNamingTheBackendOrDisplayThatGtkTried) {
  struct TCase {
    std::vector<std::string> Settings;
    std::vector<std::string> Arguments;
    std::string Line;
  };
  const std::string needs = "kelvra-fractal needs a display, but ";
  const std::vector<TCase> cases{
      {{"GDK_BACKEND=wayland"}, {}, needs + "could not open one through GDK_BACKEND \"wayland\"."},
      {{"GDK_BACKEND="}, {}, needs + "GDK_BACKEND is empty, so no backend was tried."},
      {{"GDK_BACKEND=nonsense"}, {}, needs + "could not open one through GDK_BACKEND \"nonsense\"."},
      {{"GDK_BACKEND=broadway", "BROADWAY_DISPLAY=:1999"},
       {},
       needs + "could not open one through GDK_BACKEND \"broadway\"."},
      {{}, {"--display=:1999"}, needs + "could not open the display \":1999\" given with --display."},
      {{}, {"--display", ":1999"}, needs + "could not open the display \":1999\" given with --display."},
      {{"GDK_BACKEND=x11"},
       {"--display=:1999"},
       needs + "could not open the display \":1999\" given with --display."},
      {{"GDK_BACKEND=wayland"},
       {"--display=:1999"},
       needs + "could not open the display \":1999\" given with --display through GDK_BACKEND \"wayland\"."},
  };
  for (const TCase& test : cases) {
    std::vector<std::string> environment{"GDK_BACKEND", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                         "XDG_RUNTIME_DIR"};
    environment.insert(environment.end(), test.Settings.begin(), test.Settings.end());
    std::string arguments;
    for (const std::string& argument : test.Arguments) {
      arguments += " " + argument;
    }
    SCOPED_TRACE(::testing::PrintToString(test.Settings) + arguments);
    kelvra::platform::testing::TChildProcess child(KELVRA_PROGRAM, environment, true, true, test.Arguments);
    ASSERT_TRUE(child.Started());
    const std::optional<int> code = child.WaitExit(30s);
    ASSERT_TRUE(code.has_value()) << "still running after 30 s";
    EXPECT_EQ(*code, 255);
    EXPECT_EQ(child.ReadAll(), test.Line + "\n");
  }
}

// An X server that no client holds resets when its last client leaves (Xvfb without -noreset),
// and a toolkit connecting during the reset finds no display. So from the program's first connection
// on, some connection of the program must hold the server (a check that connected and left before
// the toolkit would leave it without a client); then the main window shows, and Ctrl-Q ends the
// program.
TEST_F(ProgramTest, OnAServerThatResetsTheProgramHoldsAConnectionFromItsFirstOn) {
  // -audit 4 logs each connection with the client's pid, and each disconnection.
  kelvra::platform::testing::TChildProcess server(
      "Xvfb", {}, true, true, {"-displayfd", "1", "-audit", "4", "-screen", "0", "1024x768x24"});
  ASSERT_TRUE(server.Started());
  // Ended so that it removes its lock and socket files, however the test ends.
  const struct TEnd {
    kelvra::platform::testing::TChildProcess& Server;
    ~TEnd() {
      kill(Server.Id(), SIGTERM);
      Server.WaitExit(30s);
    }
  } end{server};
  // The display number is the one line of digits (warnings may come before it).
  std::optional<std::string> number;
  do {
    number = server.ReadLine(30s);
  } while (number && (number->empty() || number->find_first_not_of("0123456789") != std::string::npos));
  ASSERT_TRUE(number) << "Xvfb gave no display number";
  const std::string display = ":" + *number;

  // The program lists its project folder once its main window shows. No client of the test connects
  // before that, since a connection of the test would hold the server in the program's stead.
  const struct TWatch {
    const int Fd = inotify_init1(IN_CLOEXEC);
    ~TWatch() { close(Fd); }
  } watch;
  ASSERT_GE(inotify_add_watch(watch.Fd, (Folder / "Fractals").c_str(), IN_OPEN), 0);
  Spawn(display);
  pollfd listed{watch.Fd, POLLIN, 0};
  ASSERT_EQ(poll(&listed, 1, 60000), 1) << "the program did not list its project folder";
  const TXScreen screen(display);
  ASSERT_TRUE(screen.Connected());

  // The connections as the server logged them ("client 3 connected from local host ( uid=0 gid=0
  // pid=123 )", "client 3 disconnected") up to the test's own: the program's open ones never fall
  // to none.
  const std::string ofProgram = "pid=" + std::to_string(Pid) + " )";
  const std::string ofTest = "pid=" + std::to_string(getpid()) + " )";
  std::set<std::string> open;
  for (;;) {
    const std::optional<std::string> line = server.ReadLine(60s);
    ASSERT_TRUE(line) << "the server logged no connection of the test";
    std::istringstream words(*line);
    std::string word;
    std::string client;
    while (words >> word && word != "client") {
    }
    words >> client >> word;
    if (word == "connected" && line->find(ofTest) != std::string::npos) {
      break;
    }
    if (word == "connected" && line->find(ofProgram) != std::string::npos) {
      open.insert(client);
    } else if (word == "disconnected" && open.erase(client) == 1) {
      ASSERT_FALSE(open.empty()) << "the program left the server without a client";
    }
  }
  EXPECT_FALSE(open.empty()) << "the program holds no connection";

  const kelvra::platform::testing::TWindowId window = screen.WaitFor("Kelvra Fractal", 30s);
  ASSERT_NE(window, 0U) << "no main window";
  EXPECT_TRUE(screen.Keys(window, "ctrl+q"));
  EXPECT_EQ(ExitCode(), 0);
}

} // namespace
