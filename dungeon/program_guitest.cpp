// Tests of the real kelvrahack: first frame, one turn per key pass, ignored keys, the ends,
// and a walk through the shipped game.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "dungeon/testing/gameprocess.h"
#include "platform/testing/lostdisplay.h"
#include "platform/testing/nowindow.h"

namespace kelvra::dungeon {
namespace {

namespace fs = std::filesystem;
using testing::TGameProcess;
using testing::TImage;

bool Green(int r, int g, int b) {
  return g > 150 && r < 90 && b < 90;
}
bool Blue(int r, int g, int b) {
  return b > 150 && r < 90 && g < 90;
}
bool Yellow(int r, int g, int b) {
  return r > 150 && g > 150 && b < 90;
}
bool Red(int r, int g, int b) {
  return r > 150 && g < 90 && b < 90;
}
bool White(int r, int g, int b) {
  return r == 255 && g == 255 && b == 255;
}

// Pixels of map cell (column, row) passing a colour test.
template <typename Test> int CellPixels(const TImage& shot, int column, int row, Test test) {
  return shot.Count(column * 9, row * 15, 9, 15, test);
}

// The program copied into a folder of its own beside the fixture scripts, which it runs from.
class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("kelvrahack-test-" + std::to_string(getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    fs::copy(fs::path(KELVRA_TEST_DATA) / "program", Folder, fs::copy_options::recursive);
    fs::copy_file(KELVRAHACK_PATH, Folder / "kelvrahack");
    Game = std::make_unique<TGameProcess>(Folder / "kelvrahack");
    Game->Window();
  }
  void TearDown() override {
    Game.reset();
    fs::remove_all(Folder);
  }

  fs::path Folder;
  std::unique_ptr<TGameProcess> Game;
};

TEST_F(ProgramTest, DrawsTheFirstFrameBeforeAnyKey) {
  EXPECT_EQ(Game->ReadLine(), "turn 1 at 3,1 keys ");
  const auto [drawn, shot] = Game->ShotUntil(
      [](const TImage& s) { return CellPixels(s, 3, 1, Green) > 3 && CellPixels(s, 0, 0, Blue) > 3; });
  EXPECT_TRUE(drawn);
  EXPECT_EQ(shot.Width, 800);
  EXPECT_EQ(shot.Height, 600);
  EXPECT_GT(CellPixels(shot, 2, 1, Yellow), 0); // a floor dot
  EXPECT_EQ(CellPixels(shot, 2, 1, Green), 0);
  EXPECT_EQ(CellPixels(shot, 10, 10, Blue), 0); // nothing beyond the map
}

TEST_F(ProgramTest, RunsOneTurnPerKeyPassAndIgnoresOtherKeys) {
  ASSERT_EQ(Game->ReadLine(), "turn 1 at 3,1 keys ");
  Game->Key("Right");
  EXPECT_EQ(Game->ReadLine(), "turn 2 at 4,1 keys 39");
  const auto [moved, shot] = Game->ShotUntil(
      [](const TImage& s) { return CellPixels(s, 4, 1, Green) > 3 && CellPixels(s, 3, 1, Green) == 0; });
  EXPECT_TRUE(moved);

  // Keys outside the sixteen start no turn and are never seen by KeyHit.
  Game->Key("a space Return F1 Tab z");
  Game->Key("Left");
  EXPECT_EQ(Game->ReadLine(), "turn 3 at 3,1 keys 37");
  Game->Key("7");
  EXPECT_EQ(Game->ReadLine(), "turn 4 at 3,1 keys 55");
  Game->Key("t");
  EXPECT_EQ(Game->ReadLine(), "turn 5 at 3,1 keys 84");

  Game->Key("Escape");
  EXPECT_EQ(Game->ExitCode(), 0);
  EXPECT_EQ(Game->ReadLine(std::chrono::seconds(5)), std::nullopt);
}

TEST_F(ProgramTest, EndsWithExitCodeZeroOnACloseRequest) {
  ASSERT_EQ(Game->ReadLine(), "turn 1 at 3,1 keys ");
  Game->RequestClose();
  EXPECT_EQ(Game->ExitCode(), 0);
}

TEST_F(ProgramTest, DeathScreenWaitsForAnyKeyEscapeIncludedThenANewGameStarts) {
  ASSERT_EQ(Game->ReadLine(), "turn 1 at 3,1 keys ");
  Game->Key("Right");
  ASSERT_EQ(Game->ReadLine(), "turn 2 at 4,1 keys 39");
  Game->Key("d");
  ASSERT_EQ(Game->ReadLine(), "turn 3 at 4,1 keys 68");
  Game->Key("0");
  ASSERT_EQ(Game->ReadLine(), "died");
  const auto [shown, shot] =
      Game->ShotUntil([](const TImage& s) { return s.Count(100, 100, 40, 15, Red) > 3; });
  EXPECT_TRUE(shown);
  EXPECT_EQ(CellPixels(shot, 0, 0, Blue), 0); // only what Death drew

  // Keys hit during the pause are dropped; the first one after it starts the new game.
  std::optional<std::string> line;
  for (int tries = 0; tries < 10 && !line; ++tries) {
    Game->Key("Escape");
    line = Game->ReadLine(std::chrono::seconds(2));
  }
  // The new game's first frame belongs to the turn the hero died in, and sees its key.
  EXPECT_EQ(line, "turn 1 at 3,1 keys 48");
  Game->Key("Right");
  EXPECT_EQ(Game->ReadLine(), "turn 2 at 4,1 keys 39");
  Game->Key("Escape");
  EXPECT_EQ(Game->ExitCode(), 0);
}

// Uncovered, or unmapped and mapped again, the window shows the frame that the last turn drew, pixel
// for pixel and without a key, in the main loop and while the death screen waits for a key. No turn
// runs for it: the status line that the script draws stays, and the next key's turn has the next number.
TEST_F(ProgramTest, ShowsTheLastFrameAgainWhenUncoveredOrMappedAgainWithoutATurn) {
  ASSERT_EQ(Game->ReadLine(), "turn 1 at 3,1 keys ");
  const platform::testing::TXScreen screen;
  const platform::testing::TWindowId window = std::stoul(Game->Window());
  const auto expectShownAgain = [&](const TImage& frame) {
    const platform::testing::TWindowId cover = screen.Cover(window);
    ASSERT_NE(cover, 0u);
    // Under the cover the read-back has the frame no longer (the server gives black there)
    EXPECT_TRUE(Game->ShotUntil([&frame](const TImage& s) { return s != frame; }).first) << "covered";
    screen.Destroy(cover);
    EXPECT_TRUE(Game->ShotUntil([&frame](const TImage& s) { return s == frame; }).first) << "uncovered";
    ASSERT_TRUE(screen.SetMapped(window, false));
    ASSERT_TRUE(screen.SetMapped(window, true));
    EXPECT_TRUE(Game->ShotUntil([&frame](const TImage& s) { return s == frame; }).first) << "mapped again";
  };

  // The hero in its cell and the status line below the map
  const auto played = [](const TImage& s) {
    return CellPixels(s, 3, 1, Green) > 3 && s.Count(0, 60, 60, 15, White) > 10;
  };
  const auto [drawn, first] = Game->ShotUntil(played);
  ASSERT_TRUE(drawn);
  ASSERT_NO_FATAL_FAILURE(expectShownAgain(first));
  Game->Key("d");
  EXPECT_EQ(Game->ReadLine(), "turn 2 at 3,1 keys 68");
  // and draws its frame as ever
  EXPECT_TRUE(Game->ShotUntil([&](const TImage& s) { return s != first && played(s); }).first);

  Game->Key("0");
  ASSERT_EQ(Game->ReadLine(), "died");
  const auto [dead, deathScreen] =
      Game->ShotUntil([](const TImage& s) { return s.Count(100, 100, 40, 15, Red) > 3; });
  ASSERT_TRUE(dead);
  ASSERT_NO_FATAL_FAILURE(expectShownAgain(deathScreen));
  // The wait goes on: a key after the pause starts the new game.
  std::optional<std::string> line;
  for (int tries = 0; tries < 10 && !line; ++tries) {
    Game->Key("Escape");
    line = Game->ReadLine(std::chrono::seconds(2));
  }
  EXPECT_EQ(line, "turn 1 at 3,1 keys 48");
}

// Objects whose __gc calls the host, kept alive until the state closes; each writes what its call
// gave, then calls again without protection. 1 ends the game through Lua's panic (the sync after
// Update finds no table "Hero"), 2 through os.exit.
constexpr const char* HAUNTED = R"(
local function Haunt(name, call)
  local proxy = newproxy(true)
  getmetatable(proxy).__gc = function()
    local ok, message = pcall(call)
    io.write("gc " .. name .. " " .. tostring(ok) .. " " .. tostring(message) .. "\r\n")
    io.flush()
    call()
  end
  return proxy
end
Haunts = {
  Haunt("CreateObject", function() CreateObject("Hero", 1, 1) end),
  Haunt("SyncObject", function() SyncObject(Hero) end),
  Haunt("DrawText", function() DrawText("x", 0, 0) end),
}
local update = Hero.Update
function Hero.Update(self)
  update(self)
  if KeyHit(49) then Hero = nil end
  if KeyHit(50) then os.exit(3) end
end
)";

// The program copied beside the fixture scripts with HAUNTED added to Hero.lua; its standard error
// goes to a file.
class ProgramEndTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("kelvrahack-end-test-" + std::to_string(getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    fs::copy(fs::path(KELVRA_TEST_DATA) / "program", Folder, fs::copy_options::recursive);
    fs::copy_file(KELVRAHACK_PATH, Folder / "kelvrahack");
    std::ofstream(Folder / "Hero.lua", std::ios::app) << HAUNTED;
    // The child takes the file as its standard error; the test's own comes back after the start.
    const int saved = dup(2);
    const int file = open((Folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, 2);
    close(file);
    Game = std::make_unique<TGameProcess>(Folder / "kelvrahack");
    dup2(saved, 2);
    close(saved);
    Game->Window();
  }
  void TearDown() override {
    Game.reset();
    fs::remove_all(Folder);
  }
  std::string Stderr() const {
    std::ostringstream text;
    text << std::ifstream(Folder / "stderr.txt").rdbuf();
    return text.str();
  }
  // The three lines of the haunted objects' close, in the order they came.
  std::vector<std::string> CloseLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) {
      lines.push_back(Game->ReadLine().value_or("(none)"));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // Every call of the close raises instead of acting.
  const std::vector<std::string> Closed = {"gc CreateObject false the game's Lua state is closing",
                                           "gc DrawText false the game's Lua state is closing",
                                           "gc SyncObject false the game's Lua state is closing"};
  fs::path Folder;
  std::unique_ptr<TGameProcess> Game;
};

TEST_F(ProgramEndTest, EscapeClosesTheStateWhileTheGameStands) {
  ASSERT_EQ(Game->ReadLine(), "turn 1 at 3,1 keys ");
  Game->Key("Escape");
  EXPECT_EQ(CloseLines(), Closed);
  EXPECT_EQ(Game->ExitCode(), 0);
  EXPECT_EQ(Stderr(), "");
}

TEST_F(ProgramEndTest, ARestartClosesTheOldStateBeforeTheNewGame) {
  ASSERT_EQ(Game->ReadLine(), "turn 1 at 3,1 keys ");
  Game->Key("d");
  ASSERT_EQ(Game->ReadLine(), "turn 2 at 3,1 keys 68");
  Game->Key("0");
  ASSERT_EQ(Game->ReadLine(), "died");
  std::optional<std::string> line;
  for (int tries = 0; tries < 10 && !line; ++tries) {
    Game->Key("Escape");
    line = Game->ReadLine(std::chrono::seconds(2));
  }
  std::vector<std::string> lines{line.value_or("(none)"), Game->ReadLine().value_or("(none)"),
                                 Game->ReadLine().value_or("(none)")};
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, Closed);
  EXPECT_EQ(Game->ReadLine(), "turn 1 at 3,1 keys 48");
  Game->Key("Escape");
  EXPECT_EQ(CloseLines(), Closed);
  EXPECT_EQ(Game->ExitCode(), 0);
  EXPECT_EQ(Stderr(), "");
}

TEST_F(ProgramEndTest, APanicEndsWithItsLineAloneWithoutRunningScriptCode) {
  ASSERT_EQ(Game->ReadLine(), "turn 1 at 3,1 keys ");
  Game->Key("1");
  ASSERT_EQ(Game->ReadLine(), "turn 2 at 3,1 keys 49");
  EXPECT_EQ(Game->ExitCode(), 1);
  EXPECT_EQ(Game->ReadLine(std::chrono::seconds(1)), std::nullopt);
  EXPECT_EQ(Stderr(), "PANIC: unprotected error in call to Lua API (attempt to index a nil value)\n");
}

TEST_F(ProgramEndTest, OsExitEndsWithItsCodeWithoutRunningScriptCode) {
  ASSERT_EQ(Game->ReadLine(), "turn 1 at 3,1 keys ");
  Game->Key("2");
  ASSERT_EQ(Game->ReadLine(), "turn 2 at 3,1 keys 50");
  EXPECT_EQ(Game->ExitCode(), 3);
  EXPECT_EQ(Game->ReadLine(std::chrono::seconds(1)), std::nullopt);
  EXPECT_EQ(Stderr(), "");
}

// A script's error value becomes the game's last line however the collector stands: with finalisers
// due to run at the next allocation, ending the game may allocate nothing in Lua.
TEST(ScriptErrorEnd, GivesTheErrorsOwnTextWhileFinalisersWait) {
  const std::string armed = [] {
    std::ostringstream text;
    text << std::ifstream(fs::path(KELVRA_TEST_DATA) / "armedfinalisers.lua").rdbuf();
    return text.str();
  }();
  const struct {
    const char* Site;
    const char* Hero; // added to Hero.lua after the armed function
  } cases[] = {
      {"a file's top level", "RaiseWithArmedFinalisers(function() error('gc boom', 0) end)"},
      {"an object's method",
       "function Hero.Update() RaiseWithArmedFinalisers(function() error('gc boom', 0) end) end"},
      {"a method, a finaliser that ends the process",
       "function Hero.Update() RaiseWithArmedFinalisers(function() os.exit(0) end) end"},
  };
  const fs::path folder = fs::temp_directory_path() / ("kelvrahack-error-test-" + std::to_string(getpid()));
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Site);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(fs::path(KELVRA_TEST_DATA) / "program", folder, fs::copy_options::recursive);
    fs::copy_file(KELVRAHACK_PATH, folder / "kelvrahack");
    std::ofstream(folder / "Hero.lua", std::ios::app) << armed << test.Hero << "\n";

    platform::testing::TChildProcess game((folder / "kelvrahack").string(), {}, true, true);
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.WaitExit(std::chrono::seconds(30)), 255);
    EXPECT_EQ(game.ReadAll(), "12345");
  }
  fs::remove_all(folder);
}

// SDL_VIDEODRIVER on a working display: a driver that SDL cannot start is named, with SDL's reason; an
// empty setting names none, and the window opens as without it.
TEST(VideoDriverSetting, NamesADriverThatCannotStartAndTakesAnEmptyOneForNone) {
  platform::testing::TChildProcess bogus(KELVRAHACK_PATH, {"SDL_VIDEODRIVER=bogus"}, true, true);
  ASSERT_TRUE(bogus.Started());
  EXPECT_EQ(bogus.WaitExit(std::chrono::seconds(30)), 255);
  EXPECT_EQ(bogus.ReadAll(), "kelvrahack could not start the video driver \"bogus\": bogus not available\n");

  platform::testing::TChildProcess empty(KELVRAHACK_PATH, {"SDL_VIDEODRIVER="});
  const platform::testing::TXScreen screen;
  const platform::testing::TWindowId window = screen.WaitFor("kelvrahack", std::chrono::seconds(30));
  ASSERT_NE(window, 0u);
  screen.RequestClose(window);
  EXPECT_EQ(empty.WaitExit(std::chrono::seconds(30)), 0);
}

// Where its window or the window's GL context cannot be made, the game says so in one line with its
// name and SDL's reason, and ends with -1.
TEST(GameWithoutAGLWindow, SaysSoInOneLineWithSDLsReason) {
  platform::testing::ExpectEndsSayingItCannotOpenItsWindow(KELVRAHACK_PATH,
                                                           "kelvrahack could not open the game window: ");
}

// Started without standard output, or without all three standard streams, the game plays as ever: the
// trace goes nowhere, and no file of the game's takes a stream's place.
TEST(ClosedStandardStreams, TheTraceGoesNowhereAndEscapeEnds) {
  const struct {
    const char* Closed;
    std::vector<platform::testing::TDescriptor> Descriptors;
  } cases[] = {
      {"standard output", {{1, -1}}},
      {"standard input, output and error", {{0, -1}, {1, -1}, {2, -1}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Closed);
    platform::testing::TChildProcess game((fs::path(KELVRAHACK_FOLDER) / "kelvrahack").string(), {}, false,
                                          false, {}, test.Descriptors);
    const platform::testing::TXScreen screen;
    const platform::testing::TWindowId window = screen.WaitFor("kelvrahack", std::chrono::seconds(30));
    ASSERT_NE(window, 0u);
    // D turns the trace on; each move then writes its line
    ASSERT_TRUE(screen.Keys(window, "d Right Right Left Escape"));
    EXPECT_EQ(game.WaitExit(std::chrono::seconds(30)), 0);
  }
}

// The game on an X server of its own that is killed while it runs: it ends by itself, soon, with
// Xlib's exit code and, in a sanitized build, without a report (the game's Lua state, never closed,
// stays in use to the end).
TEST(LostDisplay, TheGameEndsByItselfWithoutAReport) {
  platform::testing::ExpectEndsByItselfOnALostDisplay((fs::path(KELVRAHACK_FOLDER) / "kelvrahack").string(),
                                                      "kelvrahack", 3);
}

// The shipped game: the hall, the surface, a generated level below it and back.
TEST(ShippedGame, WalksBelowTheSurfaceAndBack) {
  TGameProcess game(fs::path(KELVRAHACK_FOLDER) / "kelvrahack");
  game.Window();
  // D turns the hero's trace on; then each key is one step of the walk.
  const struct {
    const char* Key;
    const char* Line;
  } walk[] = {
      {"d", "turn 2 at 20,4 in the hall hp 10"},        {"Right", "turn 3 at 21,4 in the hall hp 10"},
      {"Right", "turn 4 at 22,4 in the hall hp 10"},    {"Right", "turn 5 at 23,4 in the hall hp 10"},
      {"Right", "turn 6 at 24,4 in the hall hp 10"},    {"Right", "turn 7 at 25,4 in the hall hp 10"},
      {"Right", "turn 8 at 4,9 on the surface hp 10"},  {"Right", "turn 9 at 5,9 on the surface hp 10"},
      {"Right", "turn 10 at 6,9 on the surface hp 10"}, {"Right", "turn 11 at 7,9 on the surface hp 10"},
  };
  for (const auto& step : walk) {
    game.Key(step.Key);
    ASSERT_EQ(game.ReadLine(), step.Line) << step.Key;
  }
  // The left down stair of the surface: a generated level, the first below it.
  game.Key("Right");
  const auto below = game.ReadLine();
  ASSERT_TRUE(below);
  EXPECT_NE(below->find(" depth 1 hp "), std::string::npos) << *below;
  const auto [lit, shot] = game.ShotUntil([](const TImage& s) {
    return s.Count(0, 0, 800, 540, Green) > 3 &&
           s.Count(0, 0, 800, 540, [](int r, int g, int b) { return r > 80 && r == g && g < b; }) > 3;
  });
  EXPECT_TRUE(lit) << "the hero in green and grey-blue walls";
  // Kept beside the test for a look at the generated level.
  testing::Command("import -window " + game.Window() + " kelvrahack-depth2.png");

  // Off the up stair and back onto it: the surface again, at its left down stair.
  game.Key("Right");
  ASSERT_TRUE(game.ReadLine());
  game.Key("Left");
  EXPECT_EQ(game.ReadLine(), "turn 14 at 8,9 on the surface hp 10");
  game.Key("Escape");
  EXPECT_EQ(game.ExitCode(), 0);
}

} // namespace
} // namespace kelvra::dungeon
