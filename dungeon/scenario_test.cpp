// Tests of the scenario and the level descriptions: reading, the probability walk, errors.
#include "dungeon/scenario.h"

#include "dungeon/testing/testgame.h"
#include "platform/random.h"

namespace kelvra::dungeon {
namespace {

using namespace testing;

class ScenarioTest : public testing::TGameTest {};

TEST(ChooseDescriptor, WalksTheProbabilities) {
  const struct {
    double R;
    std::vector<float> Probability;
    int Chosen;
  } cases[] = {
      {0.5, {0.5f, 0.5f}, 0},
      {0.5000001, {0.5f, 0.5f}, 1},
      {0.0, {0.0f, 1.0f}, 0},
      {1e-9, {0.0f, 1.0f}, 1},
      {0.9999, {0.6f, 0.6f, 0.6f}, 1},
      {0.3, {0.3f}, 0},
      {0.31, {0.3f}, -1},
      {0.1, {}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseDescriptor(c.R, c.Probability), c.Chosen) << c.R;
  }
}

TEST_F(ScenarioTest, LoadReadsCharactersWallsAndTheStartMap) {
  const TWorkingDirectory cwd(TestData("walls"));
  // Records the Lua stack height so the test can check that Load leaves the stack balanced.
  const int top = StackTop();
  TScenario::Load();
  EXPECT_EQ(StackTop(), top);
  EXPECT_EQ(StairUpChar, 255);
  EXPECT_EQ(StairDownChar, 255);
  EXPECT_EQ(HeroChar, '@');
  // The empty second wall text is read as 255.
  EXPECT_EQ(WallChars, (std::vector<std::uint8_t>{'#', 255, '3'}));
  EXPECT_EQ(SurfaceText, "42");
  ASSERT_TRUE(DifficultyDungeon);
  EXPECT_EQ(DifficultyDungeon->Width, 3);
  EXPECT_EQ(Player->Dungeon, DifficultyDungeon);
}

// Without a "Scenario" table, indexing nil happens outside a protected call, so Lua's panic path
// ends the process with code 1.
TEST_F(ScenarioTest, MissingScenarioEndsThroughThePanicHandler) {
  const TWorkingDirectory cwd(TestData("noscenario"));
  EXPECT_EXIT(TScenario::Load(), ::testing::ExitedWithCode(1),
              "PANIC: unprotected error in call to Lua API \\(attempt to index a nil value\\)");
}

class LevelTest : public testing::TGameTest {
protected:
  // The Cwd member is built before SetUp runs, so Load reads the scripts from the "game" test
  // data.
  void SetUp() override {
    TGameTest::SetUp();
    TScenario::Load();
  }
  // The hero steps onto the start map's right down stair, then the surface's left one.
  void GoBelowTheSurface() {
    // Each pass presses key code 39 the given number of times and lets the hero act once.
    for (const int hits : {3, 2}) {
      KeyHits.fill(0);
      KeyHits[39] = static_cast<std::uint8_t>(hits);
      const std::shared_ptr<TPlayer> hero = Player;
      hero->UserInput();
    }
  }
  const TWorkingDirectory Cwd{TestData("game")};
};

TEST_F(LevelTest, CreateReadsTheLevelTable) {
  RunLua("Probe = {Width = '12.7', Height = -3.5, Descriptors = {'A', 'B'}, "
         "Probability = {0.25, '0.75x'}}");
  const int top = StackTop();
  const auto level = TLevel::Create("Probe");
  EXPECT_EQ(StackTop(), top);
  EXPECT_EQ(level->Width, 12);
  EXPECT_EQ(level->Height, -3);
  EXPECT_EQ(level->Descriptors, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(level->Probability, (std::vector<float>{0.25f, 0.75f}));
}

TEST_F(LevelTest, PreparedObjectsMoveToTheNewLevel) {
  GoBelowTheSurface();
  ASSERT_EQ(Depth, 2);
  const auto rat = TGameObject::FindObject("Rat0");
  ASSERT_TRUE(rat);
  EXPECT_EQ(rat->Dungeon, Player->Dungeon);
  EXPECT_EQ(Player->Dungeon->ObjectAt(4, 1), rat);
  // The hero is two levels down, and the rat made through PrepareDungeon sits on the hero's level
  // at (4, 1) with PreparedDungeon reset.
  EXPECT_EQ(PreparedDungeon, nullptr);
  ASSERT_EQ(ObjectList.size(), 2u);
  EXPECT_EQ(ObjectList.front(), rat);
}

TEST_F(LevelTest, CreateObjectWithoutPrepareGoesOntoTheLevelBeingLeft) {
  RunLua("function Cave.CreateDungeon() CreateObject('Orc', 2, 1) return '#<#' end");
  KeyHits.fill(0);
  KeyHits[39] = 3;
  Player->UserInput();
  // Keeps the surface level, which the hero leaves on the next step.
  const auto surface = Player->Dungeon;
  KeyHits[39] = 2;
  Player->UserInput();
  const auto orc = TGameObject::FindObject("Orc0");
  ASSERT_TRUE(orc);
  EXPECT_EQ(orc->Dungeon, surface);
  EXPECT_EQ(surface->ObjectAt(2, 1), orc);
}

TEST_F(LevelTest, NoDescriptorChosenEndsThroughThePanicHandler) {
  // With a single probability of 0.3, any draw above 0.3 chooses no descriptor.
  RunLua("Upper.Probability = {0.3}");
  // The generator is deterministic: skip ahead to a draw above 0.3.
  const auto stepDown = [this] {
    platform::ResetRandom();
    int skip = 0;
    // Counts the draws at or below 0.3 from a fresh start, then replays that many after a second
    // reset, so the next draw is above 0.3.
    while (platform::NextRandom() <= 0.3) {
      ++skip;
    }
    platform::ResetRandom();
    for (int i = 0; i < skip; ++i) {
      platform::NextRandom();
    }
    GoBelowTheSurface();
  };
  EXPECT_EXIT(stepDown(), ::testing::ExitedWithCode(1),
              "PANIC: unprotected error in call to Lua API \\(attempt to index a nil value\\)");
}

TEST_F(LevelTest, FailingCreateDungeonEndsWithLuasMessage) {
  // Level 0 adds no position to the message, so the exit text is exactly "no room at 1", which
  // shows that depth 1 was passed.
  RunLua("function Cave.CreateDungeon(w, h, depth) error('no room at ' .. depth, 0) end");
  EXPECT_EXIT(GoBelowTheSurface(), ::testing::ExitedWithCode(255), "^no room at 1$");
  // With no function to call, lua_pcall reports Lua's own message.
  RunLua("Cave.CreateDungeon = nil");
  EXPECT_EXIT(GoBelowTheSurface(), ::testing::ExitedWithCode(255), "^attempt to call a nil value$");
}

TEST_F(LevelTest, FailingCreateDungeonEndsWithItsOwnTextWhileFinalisersWait) {
  // The finalisers would run at the next allocation in Lua after the raise, and raise themselves.
  RunLua("dofile('" + TestData("armedfinalisers.lua").string() + "')");
  // Raises an error while armed finalisers are waiting.
  RunLua("function Cave.CreateDungeon() RaiseWithArmedFinalisers(function() error('gc boom', 0) end) end");
  EXPECT_EXIT(GoBelowTheSurface(), ::testing::ExitedWithCode(255), "^12345$");
}

TEST_F(LevelTest, DepthBeyondTheLevelListEndsWithAMessage) {
  // A list for the first level only, so asking for depth 3 finds no description.
  RunLua("Scenario.Levels[1] = {'Upper'}");
  GoBelowTheSurface();
  ASSERT_EQ(Depth, 2);
  KeyHits.fill(0);
  KeyHits[39] = 4; // the right down stair of the level below
  EXPECT_EXIT(Player->UserInput(), ::testing::ExitedWithCode(255),
              "^The scenario has no level description for depth 3.\n$");
}

} // namespace
} // namespace kelvra::dungeon
