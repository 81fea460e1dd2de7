// Tests of the shipped game scripts through the rules, without a window.
#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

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

// The level tables of the three ways down.
constexpr std::array<const char*, 9> LEVEL_TABLES = {"Crypt1", "Crypt2", "Crypt3", "Crypt4", "Mine1",
                                                     "Mine2",  "Mine3",  "Tower1", "Tower2"};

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
  // Puts the hero onto another cell of its level (coordinates beyond the level included).
  void PutHero(std::int32_t x, std::int32_t y) {
    Player->Dungeon->RemoveObject(*Player);
    Player->TileX = x;
    Player->TileY = y;
    Player->Dungeon->PlaceObject(Player);
  }
  static std::vector<std::shared_ptr<TGameObject>> ObjectsOn(const std::shared_ptr<TDungeon>& level) {
    std::vector<std::shared_ptr<TGameObject>> found;
    std::copy_if(ObjectList.begin(), ObjectList.end(), std::back_inserter(found),
                 [&level](const auto& obj) { return obj->Dungeon == level; });
    return found;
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
  for (const char* table : LEVEL_TABLES) {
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
        const auto objects = ObjectsOn(level);
        EXPECT_EQ(
            std::count_if(objects.begin(), objects.end(), [](const auto& obj) { return obj->Char == "W"; }),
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

// The hero's arrival empties the new level's cell at the hero's coordinates on the level it
// leaves, so the generators put nothing there. Each level is made first with the hero on a wall
// cell, then again from the same random numbers for each object it got (the crown among them),
// with the hero at that object's coordinates, which the new level must leave free.
TEST_F(ShippedScriptsTest, GeneratorsKeepTheArrivalCellFree) {
  Turn(39, 6);
  ASSERT_EQ(Depth, 1);
  for (const char* table : LEVEL_TABLES) {
    const auto description = TLevel::Create(table);
    for (int map = 0; map < 12; ++map) {
      const std::string seed = "math.randomseed(" + std::to_string(1000 + map) + ")";
      PutHero(0, 0);
      RunLua(seed);
      const auto objects = ObjectsOn(description->CreateDungeon());
      ASSERT_FALSE(objects.empty());
      for (const auto& obj : objects) {
        PutHero(obj->TileX, obj->TileY);
        RunLua(seed);
        const auto level = description->CreateDungeon();
        EXPECT_EQ(level->ObjectAt(obj->TileX, obj->TileY), nullptr)
            << table << " map " << map << " at " << obj->TileX << "," << obj->TileY;
      }
    }
  }
}

// The ways down as a player meets them: the hall's up stair, left down stair and right down stair.
struct TWay {
  const char* Name;
  std::array<std::int32_t, 2> Beside; // a cell beside the hall's stair, and the key that steps onto it
  int Key;
  std::array<std::int32_t, 2> Arrival; // where the hero stands on the surface then
  std::int32_t Width, Height;          // the way's first level
  int Deepest;                         // the status line's depth of the vault that ends it
};

class StairsTest : public ShippedScriptsTest, public ::testing::WithParamInterface<TWay> {
protected:
  // One turn that steps the hero from the cell by the key; the place that the status line then
  // names, which the trace must name alike.
  std::string Step(const std::array<std::int32_t, 2>& from, int key) {
    Player->HP = 1000; // no creature on the way ends the walk
    PutHero(from[0], from[1]);
    ::testing::internal::CaptureStdout();
    Turn(key);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    const auto status = std::find_if(Recorder.Texts.begin(), Recorder.Texts.end(),
                                     [](const auto& text) { return text.Text.starts_with("HP "); });
    if (status == Recorder.Texts.end()) {
      ADD_FAILURE() << "no status line";
      return {};
    }
    const std::string place = status->Text.substr(status->Text.rfind("   ") + 3);
    std::string named = place;
    named[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(named[0])));
    EXPECT_NE(trace.find(" " + named + " hp "), std::string::npos) << trace << " for " << place;
    return place;
  }
  // Onto a stair of the hero's level from the cell left of it (a wall, as may be)
  std::string StepOnto(const std::array<std::int32_t, 2>& stair) {
    return Step({stair[0] - 1, stair[1]}, 39);
  }
};

// Each stair of the hall leads onto the surface, whose up stair leads nowhere; the surface's down
// stairs lead into the way that the hall's stair chose, one level deeper at each down stair, and
// back up to the stair the hero came down; the way ends in a vault without stairs down that holds
// the crown.
TEST_P(StairsTest, EachStairOfTheHallLeadsOverTheSurfaceIntoAWayThatEndsInAVault) {
  const TWay& way = GetParam();
  ::testing::internal::CaptureStdout();
  Turn(68); // D: the trace on
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(Step(way.Beside, way.Key), "On the surface");
  const std::shared_ptr<TDungeon> surface = Player->Dungeon;
  EXPECT_EQ(surface, SurfaceDungeon);
  EXPECT_EQ((std::array<std::int32_t, 2>{Player->TileX, Player->TileY}), way.Arrival);

  EXPECT_EQ(StepOnto(surface->UpStairs), "On the surface");
  EXPECT_EQ(Player->Dungeon, surface);
  EXPECT_EQ((std::array<std::int32_t, 2>{Player->TileX, Player->TileY}), surface->UpStairs);

  // The right down stair and back
  EXPECT_EQ(StepOnto(surface->RightStairs), "Depth 1");
  EXPECT_EQ(Player->Dungeon->Width, way.Width);
  EXPECT_EQ(Player->Dungeon->Height, way.Height);
  EXPECT_EQ(StepOnto(Player->Dungeon->UpStairs), "On the surface");
  EXPECT_EQ((std::array<std::int32_t, 2>{Player->TileX, Player->TileY}), surface->RightStairs);

  // The left down stairs, down to the vault
  std::string place = StepOnto(surface->LeftStairs);
  EXPECT_EQ(Player->Dungeon->Width, way.Width);
  EXPECT_EQ(Player->Dungeon->Height, way.Height);
  for (int depth = 1; Player->Dungeon->LeftStairs != std::array<std::int32_t, 2>{0, 0}; ++depth) {
    ASSERT_EQ(place, "Depth " + std::to_string(depth));
    ASSERT_LT(depth, way.Deepest);
    place = StepOnto(Player->Dungeon->LeftStairs);
  }
  EXPECT_EQ(place, "Depth " + std::to_string(way.Deepest));
  EXPECT_EQ(Player->Dungeon->RightStairs, (std::array<std::int32_t, 2>{0, 0}));
  const auto objects = ObjectsOn(Player->Dungeon);
  EXPECT_EQ(std::count_if(objects.begin(), objects.end(), [](const auto& obj) { return obj->Char == "W"; }),
            1);
}

INSTANTIATE_TEST_SUITE_P(
    Hall, StairsTest,
    ::testing::Values(TWay{"TheUpStairToTheTower", {6, 5}, 38, {55, 9}, 40, 20, 2},
                      TWay{"TheLeftDownStairToTheMines", {25, 4}, 39, {4, 9}, 80, 36, 3},
                      TWay{"TheRightDownStairToTheCrypts", {30, 4}, 39, {4, 9}, 60, 24, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

// Resting with T gives back one hit point a turn, up to the maximum; another key passes the turn
// without rest.
TEST_F(ShippedScriptsTest, RestingGivesBackOneHitPoint) {
  struct TCase {
    float HP;
    int Key;
    float After;
  };
  for (const TCase& rest : {TCase{5, 84, 6}, TCase{6, 84, 7}, TCase{10, 84, 10}, TCase{5, 48, 5}}) {
    Player->HP = rest.HP;
    Turn(rest.Key);
    SCOPED_TRACE(std::to_string(rest.HP) + " key " + std::to_string(rest.Key));
    EXPECT_EQ(Player->HP, rest.After);
    const auto status = std::find_if(Recorder.Texts.begin(), Recorder.Texts.end(),
                                     [](const auto& text) { return text.Text.starts_with("HP "); });
    ASSERT_NE(status, Recorder.Texts.end());
    EXPECT_TRUE(status->Text.starts_with("HP " + std::to_string(static_cast<int>(rest.After)) + "/10 "))
        << status->Text;
  }
}

// Creatures act on the hero's cell after this turn's step: a ghoul bites the hero that has just
// come beside it, and follows the hero that has just stepped away instead of biting it.
TEST_F(ShippedScriptsTest, CreaturesActOnTheHerosNewCell) {
  Turn(48); // the hall's daylight shows every cell
  RunLua("CreateObject('Ghoul', 22, 4)");
  Turn(39);
  EXPECT_EQ(Player->TileX, 21);
  EXPECT_EQ(Player->HP, 8.0f);
  EXPECT_EQ(LuaText("Message.Text"), "The G bites you.");
  EXPECT_EQ(LuaText("Ghoul0.TileX"), "22");
  Turn(37);
  EXPECT_EQ(Player->TileX, 20);
  EXPECT_EQ(Player->HP, 8.0f);
  EXPECT_EQ(LuaText("Ghoul0.TileX"), "21");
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
