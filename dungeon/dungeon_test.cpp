// Tests of the dungeon map: parsing, walls, moves, bumps and drawing.
#include "dungeon/dungeon.h"

#include <pthread.h>

#include <functional>

#include "dungeon/testing/testgame.h"

namespace kelvra::dungeon {
namespace {

using testing::LuaText;
using testing::RunLua;
using testing::TestData;
using testing::TWorkingDirectory;

class DungeonTest : public testing::TGameTest {
protected:
  // An object on the level at the cell, with its table under the name.
  std::shared_ptr<TGameObject> Place(const std::shared_ptr<TDungeon>& level, const std::string& name, int x,
                                     int y) {
    // Builds an "M" object and links it into the level's grid; PlaceObject overwrites any
    // occupant's link.
    auto obj = TGameObject::Construct();
    obj->Name = name;
    obj->Char = "M";
    obj->TileX = x;
    obj->TileY = y;
    obj->Dungeon = level;
    level->PlaceObject(obj);
    // Defines a Lua table whose BumpInto counts calls, so tests read Bumps back through LuaText to
    // see how often MoveObject bumped.
    RunLua(name + " = {Bumps = 0}; function " + name + ".BumpInto(self) self.Bumps = self.Bumps + 1 end");
    return obj;
  }
};

TEST_F(DungeonTest, ParsesRowsWidthAndCarriageReturns) {
  const struct {
    const char* Text;
    int Width;
    int Height;
  } cases[] = {
      {"ab\r\ncd", 2, 2}, {"a\rb", 2, 1}, {"abc", 3, 1}, {"", 0, 1}, {"ab\n", 2, 2},
  };
  // "" gives one row of width 0 and no cells. "ab\n" gives a second, empty row that reads as
  // spaces up to width 2.
  for (const auto& c : cases) {
    const auto level = TDungeon::Create(c.Text, nullptr);
    EXPECT_EQ(level->Width, c.Width) << c.Text;
    EXPECT_EQ(level->Height, c.Height) << c.Text;
    // Five bytes per cell in MapData, one object slot per cell.
    EXPECT_EQ(level->MapData.size(), static_cast<std::size_t>(c.Width * c.Height * CELL_LAYERS));
    EXPECT_EQ(level->MapObjects.size(), static_cast<std::size_t>(c.Width * c.Height));
  }
  const auto level = TDungeon::Create("ab\r\ncd", nullptr);
  EXPECT_EQ(level->Cell(1, 1, 0), 'd');
  EXPECT_EQ(level->Cell(1, 1, 1), UNKNOWN);
  // A short row reads as spaces where it ends.
  EXPECT_EQ(TDungeon::Create("ab\n", nullptr)->Cell(1, 1, 0), ' ');
}

TEST_F(DungeonTest, HeroCharacterMakesTheHeroOnAFloorCell) {
  // Parsing '@' makes the hero as a side effect, registered as "Hero" in ObjectMap and first in
  // ObjectList.
  const auto level = TDungeon::Create("###\n#@#", nullptr);
  ASSERT_TRUE(Player);
  EXPECT_EQ(level->Cell(1, 1, 0), '.');
  EXPECT_EQ(level->ObjectAt(1, 1), Player);
  EXPECT_EQ(Player->Dungeon, level);
  EXPECT_EQ(Player->Name, "Hero");
  EXPECT_EQ(Player->Char, "@");
  EXPECT_EQ(ObjectMap.at("Hero"), Player);
  EXPECT_EQ(ObjectList.front(), Player);
}

TEST_F(DungeonTest, RecordsStairsByTheirRules) {
  const struct {
    const char* Text;
    std::array<int, 2> Up, Left, Right;
  } cases[] = {
      {"<.<..", {2, 0}, {0, 0}, {0, 0}},    // the last up stair wins
      {".>.>.>", {0, 0}, {1, 0}, {5, 0}},   // three down stairs: first left, last right
      {">..>.>", {0, 0}, {3, 0}, {5, 0}},   // first down stair in column 0
      {"..>\n>..", {0, 0}, {2, 0}, {0, 1}}, // one per row, reading order
  };
  // Each case is checked against all three stair records, so a stair stored in the wrong one
  // fails.
  for (const auto& c : cases) {
    const auto level = TDungeon::Create(c.Text, nullptr);
    EXPECT_EQ(level->UpStairs, c.Up) << c.Text;
    EXPECT_EQ(level->LeftStairs, c.Left) << c.Text;
    EXPECT_EQ(level->RightStairs, c.Right) << c.Text;
  }
}

TEST_F(DungeonTest, WallsBlockAndStairsEndTheStepWithZero) {
  // In "#.<>#" the walker starts at column 1. A wall gives 1 with no move, '<' and '>' give 0, and
  // off-grid cells give 1.
  const auto level = TDungeon::Create("#.<>#", nullptr);
  auto obj = Place(level, "Walker", 1, 0);
  EXPECT_EQ(level->MoveObject(obj, 0, 0), 1);
  EXPECT_EQ(obj->TileX, 1);
  EXPECT_EQ(level->MoveObject(obj, 2, 0), 0);
  EXPECT_EQ(obj->TileX, 2);
  EXPECT_EQ(level->ObjectAt(1, 0), nullptr);
  EXPECT_EQ(level->ObjectAt(2, 0), obj);
  EXPECT_EQ(level->MoveObject(obj, 3, 0), 0);
  EXPECT_EQ(level->MoveObject(obj, 4, 0), 1);
  // Off the grid blocks like a wall.
  EXPECT_EQ(level->MoveObject(obj, 3, 1), 1);
  EXPECT_EQ(level->MoveObject(obj, -1, 0), 1);
  EXPECT_EQ(obj->TileX, 3);
  EXPECT_EQ(level->IsWall(0, 0), 1);
  // With WallChars emptied, even '#' is no wall.
  WallChars.clear();
  EXPECT_EQ(level->IsWall(0, 0), 0);
}

TEST_F(DungeonTest, OnlyTheHeroBumpsIntoOccupants) {
  const auto level = TDungeon::Create("@...", nullptr);
  RunLua("Hero = {Bumps = 0}; function Hero.BumpInto(self) self.Bumps = self.Bumps + 1 end");
  auto monster = Place(level, "Monster", 1, 0);
  auto other = Place(level, "Other", 3, 0);

  // The hero bumps the monster and stays at column 0. Another object moving onto the monster is
  // blocked but calls no BumpInto.
  EXPECT_EQ(level->MoveObject(Player, 1, 0), 1);
  EXPECT_EQ(LuaText("Monster.Bumps"), "1");
  EXPECT_EQ(Player->TileX, 0);

  EXPECT_EQ(level->MoveObject(other, 1, 0), 1);
  EXPECT_EQ(LuaText("Monster.Bumps"), "1");
  EXPECT_EQ(other->TileX, 3);

  // A zero step finds the hero's own cell taken by the hero.
  EXPECT_EQ(level->MoveObject(Player, 0, 0), 1);
  EXPECT_EQ(LuaText("Hero.Bumps"), "1");
}

TEST_F(DungeonTest, PlaceObjectReplacesTheOccupantWhoReentersOnItsNextStep) {
  const auto level = TDungeon::Create("....", nullptr);
  auto first = Place(level, "First", 1, 0);
  // Second overwrites First's link at (1, 0), but First still believes it stands there.
  auto second = Place(level, "Second", 1, 0);
  EXPECT_EQ(level->ObjectAt(1, 0), second);
  // Moving First clears the cell at its own old tile, which held Second, so Second drops out of
  // the grid.
  EXPECT_EQ(level->MoveObject(first, 2, 0), 1);
  EXPECT_EQ(level->ObjectAt(2, 0), first);
  EXPECT_EQ(level->ObjectAt(1, 0), nullptr); // its old cell is emptied, taking the other out
  level->RemoveObject(*first);
  EXPECT_EQ(level->ObjectAt(2, 0), nullptr);
}

TEST_F(DungeonTest, RenderDrawsCellsInTheirColourAndObjectsOnlyWhereVisible) {
  const auto level = TDungeon::Create("ab\ncd", nullptr);
  level->Cell(0, 0, 2) = 10;
  level->Cell(0, 0, 3) = 20;
  level->Cell(0, 0, 4) = 30;
  Place(level, "Seen", 1, 0);
  Place(level, "Hidden", 0, 1);
  level->Cell(1, 0, 1) = VISIBLE;
  level->Cell(0, 1, 1) = OCCLUDED;
  // "Seen" stands on a visible cell and draws itself, which the test expects in green. "Hidden"
  // stands on an occluded cell, so the cell's character shows.
  level->Render();

  const auto* a = Recorder.At(0, 0);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Text, "a");
  EXPECT_EQ(std::make_tuple(a->Red, a->Green, a->Blue), std::make_tuple(10, 20, 30));
  const auto* seen = Recorder.At(TILEWIDTH, 0);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->Text, "M");
  EXPECT_EQ(seen->Green, 255);
  EXPECT_EQ(Recorder.At(0, TILESIZE)->Text, "c");
  EXPECT_EQ(Recorder.At(TILEWIDTH, TILESIZE)->Text, "d");
  // The colour of cell (1, 1) is 0, 0, 0, and it is drawn last.
  EXPECT_EQ(Recorder.Color, (std::array<int, 3>{0, 0, 0})); // the last cell's colour stays
}

TEST_F(DungeonTest, ObjectOnAForeignCellShowsRedThereAndGreenAtItsTile) {
  const auto level = TDungeon::Create("...", nullptr);
  auto obj = Place(level, "Ghost", 0, 0);
  // The grid still links the ghost at column 0 while its tile says column 2. The test expects a
  // red "M" at pixel 0, then green at pixel 18.
  obj->TileX = 2;
  level->Cell(0, 0, 1) = VISIBLE;
  level->Render();
  const auto red =
      std::find_if(Recorder.Texts.begin(), Recorder.Texts.end(), [](const auto& t) { return t.Red == 255; });
  ASSERT_NE(red, Recorder.Texts.end());
  EXPECT_EQ(red->X, 0);
  EXPECT_EQ(red->Text, "M");
  EXPECT_EQ((red + 1)->X, 2 * TILEWIDTH);
  EXPECT_EQ((red + 1)->Green, 255);
}

TEST_F(DungeonTest, AFarTileIsDrawnNowhereInTheWindow) {
  const auto level = TDungeon::Create("..", nullptr);
  level->Cell(0, 0, 1) = VISIBLE;
  auto obj = Place(level, "Far", 0, 0);
  // Tiles whose pixel, 9 or 15 times as far, would wrap round into the window in 32 bits.
  for (const auto& [x, y] : {std::pair{477218589, 0}, std::pair{0, 286331154}}) {
    obj->TileX = x;
    obj->TileY = y;
    Recorder.Texts.clear();
    level->Render();
    for (const auto& text : Recorder.Texts) {
      const bool inWindow = text.X >= 0 && text.X < 800 && text.Y >= 0 && text.Y < 600;
      EXPECT_FALSE(text.Green == 255 && inWindow) << text.X << ", " << text.Y;
    }
  }
}

TEST_F(DungeonTest, PrepareMakesOnlyAnObjectGrid) {
  // 4 x 3 gives 12 object slots and no map bytes.
  const auto prepared = TDungeon::Prepare(4, 3);
  EXPECT_EQ(prepared->Width, 0);
  EXPECT_EQ(prepared->Height, 0);
  EXPECT_EQ(prepared->MapObjects.size(), 12u);
  EXPECT_TRUE(prepared->MapData.empty());
  EXPECT_TRUE(TDungeon::Prepare(-2, 5)->MapObjects.empty());
}

// Runs work on a thread whose stack is 256 KB: a call per level of a deep tree overflows it.
void OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  // A lambda that captures nothing converts to the plain function pointer pthread_create needs.
  // work travels through the void* argument, and the join keeps it alive until the thread ends.
  const auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// A surface level with a way of depth levels below it, each the left child of the one above. On a
// 256 KB stack a call per level fails well before 10,000 levels, in the optimised build too.
std::vector<std::weak_ptr<TDungeon>> DeepTree(int depth) {
  std::vector<std::weak_ptr<TDungeon>> levels;
  // SurfaceDungeon is the only owner of the root. Each level owns the next as LeftChild, and
  // children hold parents weakly, so the caller keeps only weak links.
  SurfaceDungeon = TDungeon::Create("<.>", nullptr);
  std::shared_ptr<TDungeon> level = SurfaceDungeon;
  levels.push_back(level);
  for (int i = 0; i < depth; ++i) {
    level->LeftChild = TDungeon::Create("<.>", level);
    level = level->LeftChild;
    levels.push_back(level);
  }
  return levels;
}

bool AllGone(const std::vector<std::weak_ptr<TDungeon>>& levels) {
  return std::all_of(levels.begin(), levels.end(), [](const auto& level) { return level.expired(); });
}

constexpr int DEEP = 10000;

TEST_F(DungeonTest, ADeepTreeGoesAtTheEndWithoutACallPerLevel) {
  const auto levels = DeepTree(DEEP);
  // Dropping the root's last owner on the small stack frees all 10,000 levels through the
  // destructor's loop.
  OnSmallStack([] { SurfaceDungeon = nullptr; });
  EXPECT_TRUE(AllGone(levels));
}

TEST_F(DungeonTest, ADeepTreeGoesAtTheHerosDeathWithoutACallPerLevel) {
  const TWorkingDirectory cwd(TestData("game"));
  const auto levels = DeepTree(DEEP);
  // The hero stands on the deepest level, with Depth set to match, so its death has to release the
  // whole tree.
  TPlayer::Create(1, 0, levels.back().lock());
  Depth = DEEP + 1;
  RunLua("Hero = {}");
  OnSmallStack([] {
    // The local copy holds the hero for the whole Update call, independent of Player.
    const std::shared_ptr<TPlayer> hero = Player;
    hero->HP = 0;
    hero->Update();
  });
  EXPECT_TRUE(AllGone(levels));
  EXPECT_EQ(Depth, 0); // a new game
}

} // namespace
} // namespace kelvra::dungeon
