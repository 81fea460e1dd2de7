// Tests of the shipped game scripts through the rules, without a window.
#include "dungeon/testing/testgame.h"

namespace kelvra::dungeon {
namespace {

using testing::LuaText;
using testing::RunLua;
using testing::TWorkingDirectory;

// Every row as long as the first (a short one reads as spaces) and walls all around.
void ExpectEnclosed(TDungeon& level) {
  for (std::int32_t y = 0; y < level.Height; ++y) {
    for (std::int32_t x = 0; x < level.Width; ++x) {
      EXPECT_NE(level.Cell(x, y, 0), ' ') << x << "," << y;
      const bool border = x == 0 || y == 0 || x == level.Width - 1 || y == level.Height - 1;
      if (border) {
        EXPECT_EQ(level.IsWall(x, y), 1) << x << "," << y;
      }
    }
  }
}

class ShippedScriptsTest : public testing::TGameTest {
protected:
  void SetUp() override {
    TGameTest::SetUp();
    TScenario::Load();
    ASSERT_TRUE(Player);
  }
  void Turn(int key, int hits = 1) {
    KeyHits.fill(0);
    KeyHits[static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(hits);
    const std::shared_ptr<TPlayer> hero = Player;
    hero->UserInput();
  }
  const TWorkingDirectory Cwd{std::filesystem::path(KELVRA_TEST_DATA) / ".." / "scripts"};
};

TEST_F(ShippedScriptsTest, StartMapLeadsIntoThreeLevelLists) {
  const auto& start = *Player->Dungeon;
  EXPECT_NE(start.UpStairs, (std::array<std::int32_t, 2>{0, 0}));
  EXPECT_NE(start.LeftStairs, (std::array<std::int32_t, 2>{0, 0}));
  EXPECT_NE(start.RightStairs, (std::array<std::int32_t, 2>{0, 0}));
  ExpectEnclosed(*Player->Dungeon);
  ExpectEnclosed(*TDungeon::Create(SurfaceText, nullptr));
  for (int list = 1; list <= 3; ++list) {
    EXPECT_EQ(LuaText("#Scenario.Levels[" + std::to_string(list) + "] > 0"), "true");
  }
}

// Every level table makes maps of its size with an up stair that has floor beside it and
// two down stairs (none at the bottom of a way, which holds the crown); the objects it puts
// there stand on the new level.
TEST_F(ShippedScriptsTest, GeneratorsMakeWellFormedLevels) {
  Turn(39, 6); // onto the surface by the left down stair
  ASSERT_EQ(Depth, 1);
  for (const char* table :
       {"Crypt1", "Crypt2", "Crypt3", "Crypt4", "Mine1", "Mine2", "Mine3", "Tower1", "Tower2"}) {
    const auto description = TLevel::Create(table);
    for (int map = 0; map < 12; ++map) {
      const auto level = description->CreateDungeon();
      SCOPED_TRACE(std::string(table) + " map " + std::to_string(map));
      ExpectEnclosed(*level);
      EXPECT_EQ(level->Width, description->Width);
      EXPECT_EQ(level->Height, description->Height);
      const auto [upX, upY] = level->UpStairs;
      ASSERT_TRUE(level->Contains(upX + 1, upY));
      EXPECT_EQ(level->Cell(upX, upY, 0), '<');
      EXPECT_EQ(level->Cell(upX + 1, upY, 0), '.');
      EXPECT_EQ(level->ObjectAt(upX + 1, upY), nullptr);
      if (description->Descriptors.front() == "Vault") {
        EXPECT_EQ(level->LeftStairs, (std::array<std::int32_t, 2>{0, 0}));
        EXPECT_EQ(level->RightStairs, (std::array<std::int32_t, 2>{0, 0}));
        EXPECT_EQ(
            std::count_if(ObjectList.begin(), ObjectList.end(),
                          [&level](const auto& obj) { return obj->Dungeon == level && obj->Char == "W"; }),
            1);
      } else {
        EXPECT_NE(level->LeftStairs, level->RightStairs);
        EXPECT_EQ(level->Cell(level->LeftStairs[0], level->LeftStairs[1], 0), '>');
        EXPECT_EQ(level->Cell(level->RightStairs[0], level->RightStairs[1], 0), '>');
      }
      for (const auto& obj : ObjectList) {
        EXPECT_NE(obj->Dungeon, PreparedDungeon);
      }
    }
  }
}

// A long random walk below the surface: creatures act, fight and die, the hero may die
// and the game starts again; no script error ends the run.
TEST_F(ShippedScriptsTest, SurvivesALongRandomWalk) {
  Turn(39, 6);
  Turn(39, 4); // the surface's left down stair
  ASSERT_EQ(Depth, 2);
  const int keys[] = {37, 38, 39, 40, 84, 48};
  std::uint32_t seed = 12345;
  for (int turn = 0; turn < 600; ++turn) {
    seed = seed * 1664525u + 1013904223u;
    Turn(keys[(seed >> 16) % 6]);
    if (Depth == 1) { // back on the surface's down stair: down again
      Turn(39);
      Turn(37);
    }
  }
  EXPECT_TRUE(Player);
  EXPECT_GT(Recorder.Texts.size(), 100u);
}

// In the daylight of the hall: a slime cut down, a ghoul that comes and bites, a potion.
TEST_F(ShippedScriptsTest, CreaturesFightAndItemsHelp) {
  ASSERT_EQ(std::make_pair(Player->TileX, Player->TileY), std::make_pair(20, 4));
  RunLua("CreateObject('Slime', 21, 4); CreateObject('Ghoul', 14, 4); CreateObject('Potion', 20, 5)");
  Turn(39);
  EXPECT_EQ(LuaText("Slime0.HP"), "1");
  EXPECT_EQ(LuaText("Message.Text"), "You hit the s.");
  Turn(39);
  Turn(84);
  EXPECT_EQ(LuaText("Slime0"), "nil");
  EXPECT_EQ(LuaText("Message.Text"), "The slime dries up.");

  for (int turn = 0; turn < 8 && Player->HP >= 10; ++turn) {
    Turn(84);
  }
  EXPECT_LT(Player->HP, 10.0f);
  EXPECT_EQ(LuaText("Message.Text"), "The G bites you.");
  const float bitten = Player->HP;
  Turn(40); // the potion heals up to the maximum, then the ghoul bites again
  EXPECT_EQ(Player->HP, std::min(10.0f, bitten + 8) - 2);
  EXPECT_EQ(LuaText("Potion2"), "nil"); // drunk, and gone in the same turn
  EXPECT_EQ(Player->TileX, 20);
  EXPECT_EQ(Player->TileY, 4);
}

TEST_F(ShippedScriptsTest, HeroDeathShowsTheDeathScreen) {
  Player->HP = 0;
  Turn(48);
  EXPECT_EQ(Recorder.Paused, 1000);
  EXPECT_EQ(Recorder.KeyWaits, 1);
}

} // namespace
} // namespace kelvra::dungeon
