// Tests of game objects and the hero: creation, turns, death, restart and the stairs.
#include "dungeon/gameobject.h"

#include <algorithm>
#include <limits>

#include "dungeon/testing/testgame.h"

namespace kelvra::dungeon {
namespace {

using namespace testing;

// The scenario of testdata/game loaded: start map "#<..@.>>#", the hero at column 4.
class GameObjectTest : public testing::TGameTest {
protected:
  void SetUp() override {
    TGameTest::SetUp();
    TScenario::Load();
    ASSERT_TRUE(Player);
  }
  // One turn with these hits of the sixteen keys.
  void Turn(std::initializer_list<std::pair<int, int>> hits) {
    KeyHits.fill(0);
    for (const auto& [code, count] : hits) {
      KeyHits[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(count);
    }
    const std::shared_ptr<TPlayer> hero = Player;
    hero->UserInput();
  }
  std::shared_ptr<TGameObject> Create(const std::string& prototype, int x, int y) {
    auto obj = TGameObject::CreateFromLua(prototype, nullptr);
    obj->TileX = x;
    obj->TileY = y;
    obj->Dungeon->PlaceObject(obj);
    return obj;
  }

  const TWorkingDirectory Cwd{TestData("game")};
};

constexpr int LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40;

TEST_F(GameObjectTest, OneCounterNumbersAllPrototypesAndTablesAreCopies) {
  const int top = StackTop();
  EXPECT_EQ(Create("Rat", 2, 1)->Name, "Rat0");
  EXPECT_EQ(Create("Orc", 3, 1)->Name, "Orc1");
  const auto rat = Create("Rat", 5, 1);
  EXPECT_EQ(rat->Name, "Rat2");
  EXPECT_EQ(StackTop(), top);
  EXPECT_EQ(rat->HP, 3.0f);
  EXPECT_EQ(rat->Char, "r");
  EXPECT_EQ(rat->Dungeon, Player->Dungeon);
  EXPECT_EQ(TGameObject::FindObject("Rat2"), rat);
  EXPECT_EQ(ObjectList.front(), rat);
  EXPECT_EQ(LuaText("Rat2.Name .. ' ' .. Rat2.TileX"), "Rat2 0");
  EXPECT_EQ(LuaText("Rat.Name"), "nil");
}

TEST_F(GameObjectTest, LowerCaseGlyphsNeverActButStillDie) {
  const auto rat = Create("Rat", 2, 1);
  const auto orc = Create("Orc", 6, 1);
  orc->MoveX = -1;
  Turn({{48, 1}});
  EXPECT_EQ(rat->TileX, 2);
  EXPECT_EQ(orc->TileX, 5);
  EXPECT_EQ(LuaText("Orc1.Updates .. ',' .. Orc1.TileX"), "1,5");

  rat->HP = 0;
  Turn({{48, 1}});
  EXPECT_EQ(TGameObject::FindObject("Rat0"), nullptr);
  EXPECT_FALSE(rat->Listed);
  EXPECT_EQ(Player->Dungeon->ObjectAt(2, 1), nullptr);
  EXPECT_EQ(LuaText("Rat0"), "nil");
}

TEST_F(GameObjectTest, ObjectKeepsSteppingUntilBlocked) {
  const auto orc = Create("Orc", 5, 1);
  orc->MoveX = 1;
  for (const int expected : {6, 7, 7}) {
    Turn({{48, 1}});
    EXPECT_EQ(orc->TileX, expected);
  }
}

TEST_F(GameObjectTest, DeathRunsTheMethodAndClearsTheGlobal) {
  const auto orc = Create("Orc", 2, 1);
  RunLua("function Orc0.Update(self) self.HP = 'dead' end");
  Turn({{48, 1}});
  // The sync back after Update read HP "dead" as 0; the next update kills it.
  EXPECT_TRUE(orc->Listed);
  Turn({{48, 1}});
  EXPECT_EQ(LuaText("Died"), "Orc0");
  EXPECT_EQ(LuaText("Orc0"), "nil");
  EXPECT_FALSE(orc->Listed);
}

TEST_F(GameObjectTest, ArrowHitsMakeOneStepAndAZeroStepBumpsTheHero) {
  // The hero's own update steps by its MoveX, MoveY of 0 and so bumps into itself once a turn.
  const auto bumps = [] { return std::stoi(LuaText("Hero.Bumps")); };
  const int first = bumps();
  Turn({{RIGHT, 1}, {UP, 1}, {DOWN, 1}});
  EXPECT_EQ(Player->TileX, 5);
  EXPECT_EQ(bumps(), first + 1);
  Turn({{LEFT, 1}, {RIGHT, 1}});
  EXPECT_EQ(Player->TileX, 5);
  EXPECT_EQ(bumps(), first + 3);
  Turn({{84, 1}});
  EXPECT_EQ(bumps(), first + 5);
  // Two hits of one arrow pass over the cell between, onto the right down stair.
  Turn({{RIGHT, 2}});
  EXPECT_EQ(Depth, 1);
  EXPECT_EQ(LevelList.size(), 2u); // level list 1
}

TEST_F(GameObjectTest, StairTableDownAndBackUp) {
  const auto start = Player->Dungeon;
  // Left down stair of the start map: a surface level of level list 2, on its up stair.
  Turn({{RIGHT, 2}});
  const auto surface = Player->Dungeon;
  ASSERT_NE(surface, start);
  EXPECT_EQ(Depth, 1);
  EXPECT_EQ(LevelList.size(), 2u);
  EXPECT_EQ(std::make_pair(Player->TileX, Player->TileY), std::make_pair(1, 1));

  // Surface "#<.>..>#": the left down stair at column 3 makes a child at depth 1.
  Turn({{RIGHT, 2}});
  const auto child = Player->Dungeon;
  EXPECT_EQ(Depth, 2);
  EXPECT_EQ(child->Parent.lock(), surface);
  EXPECT_EQ(surface->LeftChild, child);
  EXPECT_EQ(LuaText("Made[1]"), "7x3@1");
  EXPECT_EQ(std::make_pair(Player->TileX, Player->TileY), std::make_pair(1, 1));

  // The child's up stair leads back to the surface's left down stair.
  Turn({{LEFT, 1}, {RIGHT, 1}}); // stand still: the hero is on the up stair already
  Turn({{RIGHT, 1}});
  Turn({{LEFT, 1}});
  EXPECT_EQ(Player->Dungeon, surface);
  EXPECT_EQ(Depth, 1);
  EXPECT_EQ(Player->TileX, 3);

  // The same stair again leads to the same child, not a new one.
  Turn({{RIGHT, 1}});
  Turn({{LEFT, 1}});
  EXPECT_EQ(Player->Dungeon, child);
  EXPECT_EQ(LuaText("#Made"), "1");
  EXPECT_EQ(Depth, 2);

  // Its right down stair goes one deeper, from the second level table.
  Turn({{RIGHT, 4}});
  EXPECT_EQ(Depth, 3);
  EXPECT_EQ(Player->Dungeon->Parent.lock(), child);
  EXPECT_EQ(child->RightChild, Player->Dungeon);
  EXPECT_EQ(LuaText("Made[2]"), "7x3@2");
  // Back up through the right stair.
  Turn({{RIGHT, 1}});
  Turn({{LEFT, 1}});
  EXPECT_EQ(Player->Dungeon, child);
  EXPECT_EQ(Player->TileX, 5);
  EXPECT_EQ(Depth, 2);
}

TEST_F(GameObjectTest, UpStairOfTheStartMapLandsOnTheSurfacesRightStair) {
  Turn({{LEFT, 3}});
  EXPECT_EQ(Depth, 1);
  EXPECT_EQ(std::make_pair(Player->TileX, Player->TileY), std::make_pair(6, 1));
  // The up stair of a surface leads nowhere.
  const auto surface = Player->Dungeon;
  Turn({{LEFT, 5}});
  EXPECT_EQ(Player->Dungeon, surface);
  EXPECT_EQ(Player->TileX, 1);
  EXPECT_EQ(Depth, 1);
}

TEST_F(GameObjectTest, LeavingTheStartMapKeepsOnlyTheHeroActing) {
  Create("Orc", 2, 1);
  Turn({{RIGHT, 3}}); // the right down stair: level list 1
  EXPECT_EQ(Depth, 1);
  ASSERT_EQ(ObjectList.size(), 1u);
  EXPECT_EQ(ObjectList.front(), Player);
  EXPECT_NE(TGameObject::FindObject("Orc0"), nullptr);
  const int updates = std::stoi(LuaText("Hero.Updates"));
  Turn({{48, 1}});
  EXPECT_EQ(std::stoi(LuaText("Hero.Updates")), updates + 1);
}

TEST_F(GameObjectTest, AMapWithTheHeroCharacterLeavesOneHeroActing) {
  SurfaceText = "########\n#<.@..>#\n########"; // the surface makes a hero of its own
  const auto first = Player;
  for (const int key : {RIGHT, 48, 48}) { // down to the surface, then two turns there
    const int updates = std::stoi(LuaText("Hero.Updates"));
    Turn({{key, key == RIGHT ? 3 : 1}});
    EXPECT_EQ(std::stoi(LuaText("Hero.Updates")), updates + 1);
  }
  EXPECT_EQ(Depth, 1);
  EXPECT_NE(Player, first);
  EXPECT_EQ(std::count_if(ObjectList.begin(), ObjectList.end(),
                          [](const auto& obj) { return dynamic_cast<const TPlayer*>(obj.get()) != nullptr; }),
            1);
}

TEST_F(GameObjectTest, StepsBeyondThe32BitRangeStayBlocked) {
  constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
  TDungeon::Create("@...\n....", nullptr); // free cells all round column 0
  const struct {
    std::int32_t X, MoveX;
  } cases[] = {{MIN, MIN}, {2, MAX}, {MAX, 1}}; // the first would wrap round onto column 0
  for (const auto& c : cases) {
    RunLua("Far = CreateObject('Orc', " + std::to_string(c.X) + ", 1)");
    const auto far = TGameObject::FindObject(LuaText("Far.Name"));
    ASSERT_TRUE(far);
    far->MoveX = c.MoveX;
    Turn({{48, 1}});
    EXPECT_EQ(LuaText("Far.Updates .. ',' .. Far.TileX"), "1," + std::to_string(c.X));
  }
  // The hero's key step from the ends of the range.
  for (const auto& [x, key] : {std::pair{MAX, RIGHT}, std::pair{MIN, LEFT}}) {
    Player->TileX = x;
    Turn({{key, 1}});
    EXPECT_EQ(Player->TileX, x);
  }
  EXPECT_EQ(LuaText("Hero.Updates"), "5");
}

TEST_F(GameObjectTest, TheLevelTreeGoesWithItsGame) {
  // Three levels deep: the surface, its left child and that child's right child.
  const auto descend = [this] {
    for (const int hits : {2, 2, 4}) {
      Turn({{RIGHT, hits}});
    }
    EXPECT_EQ(Depth, 3);
    return std::vector<std::weak_ptr<TDungeon>>{SurfaceDungeon, SurfaceDungeon->LeftChild, Player->Dungeon};
  };
  const auto gone = [](const std::vector<std::weak_ptr<TDungeon>>& levels) {
    return std::all_of(levels.begin(), levels.end(), [](const auto& level) { return level.expired(); });
  };
  // At the hero's death.
  const auto first = descend();
  Player->HP = 0;
  Turn({{48, 1}});
  EXPECT_EQ(Depth, 0);
  EXPECT_TRUE(gone(first));
  // At the end of the game, when the program lets go of its globals.
  const auto second = descend();
  ResetGlobals();
  EXPECT_TRUE(gone(second));
}

TEST_F(GameObjectTest, ObjectsOnOtherLevelsAreFrozen) {
  Turn({{RIGHT, 2}}); // surface
  Turn({{RIGHT, 2}}); // child with its rat, made on the prepared grid
  const auto rat = TGameObject::FindObject("Rat0");
  ASSERT_TRUE(rat);
  EXPECT_EQ(rat->Dungeon, Player->Dungeon);
  EXPECT_EQ(Player->Dungeon->ObjectAt(4, 1), rat);
  EXPECT_EQ(PreparedDungeon, nullptr);
  rat->Char = "R"; // now it acts: one column a turn
  Turn({{48, 1}});
  EXPECT_EQ(rat->TileX, 5);
  Turn({{LEFT, 1}, {RIGHT, 1}}); // blocked by the wall: stays
  Turn({{RIGHT, 1}});
  Turn({{LEFT, 1}}); // up to the surface
  ASSERT_EQ(Depth, 1);
  const int x = rat->TileX;
  Turn({{48, 1}});
  EXPECT_EQ(rat->TileX, x);
}

TEST_F(GameObjectTest, HeroDeathShowsTheDeathScreenAndStartsANewGame) {
  Create("Orc", 2, 1);
  RunLua("Marker = 1");
  const auto oldHero = Player;
  oldHero->HP = 0;
  Recorder.Flips = 0;
  Turn({{48, 1}});
  EXPECT_EQ(Recorder.Paused, 1000);
  EXPECT_EQ(Recorder.KeyWaits, 1);
  // The death screen, the new game's first frame, and the finished turn's flip.
  EXPECT_EQ(Recorder.Flips, 3);
  EXPECT_NE(Player, oldHero);
  EXPECT_EQ(oldHero->Dungeon, nullptr);
  EXPECT_EQ(Depth, 0);
  EXPECT_EQ(LuaText("Marker"), "nil");
  EXPECT_EQ(ObjectList.size(), 1u);
  EXPECT_EQ(ObjectCounter, 0);
  EXPECT_EQ(Create("Rat", 2, 1)->Name, "Rat0");
}

TEST_F(GameObjectTest, WalkSkipsTheOldListAfterARestart) {
  // An orc older than a second hero on the same level: the hero dies first in the walk.
  // Updating the orc after the restart would fail: its table is not in the new Lua state.
  const auto orc = Create("Orc", 2, 1);
  orc->MoveX = 1;
  const auto level = Player->Dungeon;
  TPlayer::Create(5, 1, level)->HP = 0;
  Turn({{48, 1}});
  EXPECT_EQ(LuaText("Orc0"), "nil");
  EXPECT_EQ(orc->TileX, 2);
  EXPECT_NE(orc->Dungeon, Player->Dungeon);
}

TEST_F(GameObjectTest, ObjectsMadeDuringTheWalkWaitForTheNextTurn) {
  RunLua("function Orc.Update(self) self.Updates = self.Updates + 1 "
         "if not Spawned then Spawned = CreateObject('Orc', 6, 1) end end");
  Create("Orc", 2, 1);
  Turn({{48, 1}});
  EXPECT_EQ(LuaText("Spawned.Name"), "Orc1");
  EXPECT_EQ(LuaText("Orc1.Updates"), "0");
  Turn({{48, 1}});
  EXPECT_EQ(LuaText("Orc1.Updates"), "1");
}

TEST_F(GameObjectTest, UpdateWorldDrawsScriptTextUnderTheMap) {
  RunLua("function Hero.Update(self) DrawText('status', 0, 0) end");
  Turn({{48, 1}});
  ASSERT_FALSE(Recorder.Texts.empty());
  EXPECT_EQ(Recorder.Texts.front().Text, "status");
  EXPECT_EQ(Recorder.Texts.back().Text, "#"); // the last cell of the map
}

} // namespace
} // namespace kelvra::dungeon
