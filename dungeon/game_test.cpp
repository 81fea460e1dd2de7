// Tests of the game's start: the first frame, the font path, a start map without a hero.
#include "dungeon/game.h"

#include <cstdlib>

#include "dungeon/testing/testgame.h"

namespace kelvra::dungeon {
namespace {

using testing::LuaText;
using testing::TestData;
using testing::TWorkingDirectory;

class StartGameTest : public testing::TGameTest {};

TEST_F(StartGameTest, LoadsTheScenarioAndDrawsTheFirstFrame) {
  const TWorkingDirectory cwd(TestData("game"));
  Depth = 3;
  StartGame();
  ASSERT_TRUE(Player);
  EXPECT_EQ(Depth, 0);
  EXPECT_EQ(Recorder.Flips, 1);
  EXPECT_EQ(LuaText("Hero.Updates"), "1"); // the first frame includes one update
  // No lighting in this scenario: the hero's cell is not visible, so its floor is drawn.
  ASSERT_NE(Recorder.At(4 * 9, 15), nullptr);
  EXPECT_EQ(Recorder.At(4 * 9, 15)->Text, ".");
  EXPECT_EQ(Recorder.Texts.size(), 27u);
}

TEST_F(StartGameTest, StartMapWithoutAHeroEndsWithAMessage) {
  const TWorkingDirectory cwd(TestData("heroless"));
  EXPECT_EXIT(StartGame(), ::testing::ExitedWithCode(255),
              "^The start map of the scenario holds no hero character.\n$");
}

TEST_F(StartGameTest, StartMapTooLargeForMemoryEndsWithOneLine) {
  if (!testing::FAILED_ALLOCATIONS_THROW) {
    GTEST_SKIP() << "a failed allocation does not reach the game under AddressSanitizer";
  }
  const TWorkingDirectory cwd(TestData("hugemap"));
  EXPECT_EXIT(StartGame(), ::testing::ExitedWithCode(255),
              "^Out of memory while reading a 100000 × 100001 map.\n$");
}

TEST(FontPath, ReadsTheBackslashesAsSeparators) {
  setenv("WINDIR", "C:\\Windows", 1);
  EXPECT_EQ(FontPath(), "C:/Windows/Fonts/lucon.ttf");
  unsetenv("WINDIR");
  EXPECT_EQ(FontPath(), "/Fonts/lucon.ttf");
}

} // namespace
} // namespace kelvra::dungeon
