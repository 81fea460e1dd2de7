// Tests of the twelve script functions, called from Lua as the scripts call them.
#include "dungeon/scriptfunctions.h"

#include "dungeon/testing/testgame.h"

namespace kelvra::dungeon {
namespace {

using testing::LuaText;
using testing::RunLua;

// The hero on a 6 x 2 level; cell (3, 0) is visible and (4, 0) is not.
class ScriptFunctionTest : public testing::TGameTest {
protected:
  void SetUp() override {
    TGameTest::SetUp();
    Level = TDungeon::Create("@.#...\n..<...", nullptr);
    Level->Cell(3, 0, 1) = VISIBLE;
    RunLua("Hero = {}; Mob = {HP = 2, Char = 'M'}");
    Depth = 4;
  }
  std::shared_ptr<TDungeon> Level;
};

TEST_F(ScriptFunctionTest, TileVisibleTruncatesWhileMapDataRoundsToNearest) {
  // Column 3 is visible, column 4 is not.
  EXPECT_EQ(LuaText("TileVisible(3.5, 0)"), "true");
  EXPECT_EQ(LuaText("select(2, GetMapData(3.5, 0))"), "1");
  EXPECT_EQ(LuaText("select(2, GetMapData(2.5, 0))"), "1");
  EXPECT_EQ(LuaText("TileVisible(2.5, 0)"), "false");
  Level->Cell(0, 0, 1) = VISIBLE;
  EXPECT_EQ(LuaText("TileVisible(-0.5, 0)"), "true");
  EXPECT_EQ(LuaText("select(2, GetMapData(-0.5, 0))"), "3");
  // String arguments are taken as numbers, as Lua converts them.
  EXPECT_EQ(LuaText("TileVisible('3', '0')"), "true");
}

TEST_F(ScriptFunctionTest, GetMapDataReturnsEightIntegers) {
  Level->Cell(2, 1, 2) = 200;
  const int top = StackTop();
  // The eight values for cell (2, 1) begin with the code of its character '<' (60) and its layer-2
  // value 200. They end with the level's width 6, its height 2 and the Depth of 4 set in SetUp.
  EXPECT_EQ(LuaText("table.concat({GetMapData(2, 1)}, ',')"), "60,1,200,0,0,6,2,4");
  EXPECT_EQ(LuaText("select('#', GetMapData(2, 1))"), "8");
  // Off the map: the cell reads as zeros, the rest stays.
  EXPECT_EQ(LuaText("table.concat({GetMapData(6, 0)}, ',')"), "0,0,0,0,0,6,2,4");
  // The stack top is read before the calls and compared after them, so GetMapData must pop
  // everything it pushed.
  EXPECT_EQ(StackTop(), top);
}

TEST_F(ScriptFunctionTest, SetMapDataKeepsTheLow8BitsAndNeverTheCharacter) {
  // The three values are cut to their low 8 bits: 256 becomes 0, -1 becomes 255 and 300 becomes
  // 44. The cell keeps its character '.' (46).
  RunLua("SetMapData(1, 1, 3, 256, -1, 300)");
  EXPECT_EQ(LuaText("table.concat({GetMapData(1, 1)}, ',', 1, 5)"), "46,3,0,255,44");
  // Here x 1.5 goes to 2 and y 0.5 goes to 0, so a half is not always rounded up. The wall keeps
  // '#' (35).
  RunLua("SetMapData(1.5, 0.5, 2, 1, 2, 3)"); // (2, 0): the wall
  EXPECT_EQ(LuaText("table.concat({GetMapData(2, 0)}, ',', 1, 5)"), "35,2,1,2,3");
  // Writes outside the 6 × 2 grid are dropped and land on no other cell.
  RunLua("SetMapData(-1, 0, 3, 3, 3, 3); SetMapData(0, 2, 3, 3, 3, 3)"); // off the map
  EXPECT_EQ(Level->Cell(0, 1, 1), UNKNOWN);
}

TEST_F(ScriptFunctionTest, MapFunctionsWithoutAHeroLevelDoNothing) {
  // The map functions read the hero's level, so without one they read nothing. Width and height
  // then read as 0, but Depth still reads 4.
  Player->Dungeon = nullptr;
  RunLua("SetMapData(0, 0, 3, 1, 1, 1)");
  EXPECT_EQ(LuaText("TileVisible(3, 0)"), "false");
  EXPECT_EQ(LuaText("table.concat({GetMapData(3, 0)}, ',')"), "0,0,0,0,0,0,0,4");
}

TEST_F(ScriptFunctionTest, KeyHitReadsTheTurnsHits) {
  KeyHits[37] = 1;
  KeyHits[38] = 2;
  EXPECT_EQ(LuaText("KeyHit(37)"), "true");
  EXPECT_EQ(LuaText("KeyHit('38')"), "true");
  // Unlike TileVisible, KeyHit rounds to the nearest, so 37.6 reads key 38.
  EXPECT_EQ(LuaText("KeyHit(37.6)"), "true"); // nearest: 38
  EXPECT_EQ(LuaText("KeyHit(39)"), "false");
  // Codes outside the table read false rather than wrapping around to 37.
  EXPECT_EQ(LuaText("KeyHit(37 + 256)"), "false");
  EXPECT_EQ(LuaText("KeyHit(-219)"), "false");
}

TEST_F(ScriptFunctionTest, CreateObjectPlacesItAndReturnsItsTable) {
  const int top = StackTop();
  // The stack top is compared after the call, so CreateObject must leave nothing behind on the
  // stack.
  RunLua("Made = CreateObject('Mob', 4.9, 1)");
  EXPECT_EQ(StackTop(), top);
  // The name is the prototype's name followed by ObjectCounter, which ResetGlobals set to 0.
  const auto mob = TGameObject::FindObject("Mob0");
  ASSERT_TRUE(mob);
  // The column 4.9 is truncated to 4.
  EXPECT_EQ(std::make_pair(mob->TileX, mob->TileY), std::make_pair(4, 1));
  EXPECT_EQ(Level->ObjectAt(4, 1), mob);
  EXPECT_EQ(LuaText("Made == Mob0"), "true");
  // The table copies Char from the prototype, but its TileX reads 0 although the object stands in
  // column 4.
  EXPECT_EQ(LuaText("Made.TileX .. Made.Char"), "0M");
}

TEST_F(ScriptFunctionTest, SwitchObjectsSwapsTilesAndOverwritesBothTables) {
  RunLua("A = CreateObject('Mob', 1, 1); B = CreateObject('Mob', 4, 1); A.HP = 99");
  RunLua("SwitchObjects(A, B)");
  // After the swap both tables are written again from the host objects, so A.HP goes back to the
  // prototype's 2.
  EXPECT_EQ(LuaText("A.TileX .. ',' .. B.TileX .. ',' .. A.HP"), "4,1,2");
  EXPECT_EQ(Level->ObjectAt(4, 1)->Name, "Mob0");
  EXPECT_EQ(Level->ObjectAt(1, 1)->Name, "Mob1");
  // A table whose Name matches no object leaves both objects where they were.
  RunLua("SwitchObjects(A, {Name = 'Nobody'})");
  EXPECT_EQ(LuaText("A.TileX"), "4");
}

TEST_F(ScriptFunctionTest, SyncAndRemoveFromMapFindObjectsByName) {
  // SyncObject finds the host object by the table's Name and copies the table's MoveX into it.
  RunLua("A = CreateObject('Mob', 1, 1); A.MoveX = 3; SyncObject(A)");
  const auto mob = TGameObject::FindObject("Mob0");
  EXPECT_EQ(mob->MoveX, 3);
  RunLua("SyncObject({Name = 'Nobody'}); RemoveFromMap({Name = 'Nobody'})");
  // RemoveFromMap only empties the cell: the object stays listed and keeps its coordinates.
  RunLua("RemoveFromMap(A)");
  EXPECT_EQ(Level->ObjectAt(1, 1), nullptr);
  EXPECT_TRUE(mob->Listed);
  EXPECT_EQ(mob->TileX, 1);
}

TEST_F(ScriptFunctionTest, AnObjectArgumentThatCannotBeIndexedEndsTheProgram) {
  lua_State* const state = LuaHandler->LuaState;
  const auto callWithNil = [state] {
    luaL_loadstring(state, "SyncObject(nil)");
    if (lua_pcall(state, 0, 0, 0) != 0) {
      // ThrowScriptError ends the process with exit code 255 and prints the message, which the
      // death test matches exactly.
      LuaHandler->ThrowScriptError(ValueText(state, -1));
    }
  };
  EXPECT_EXIT(callWithNil(), ::testing::ExitedWithCode(255), "^attempt to index a nil value$");
}

TEST_F(ScriptFunctionTest, LuaErrorsReachPcallAndLeaveNothingBehind) {
  // Mob0's global is gone, so syncing it fails; "CopyObject" makes no table for Bad.
  RunLua(
      "Hero.Name = 'Hero'; Made = CreateObject('Mob', 1, 1); Mob0 = nil; Bad = {}; local copy = CopyObject "
      "function CopyObject(prototype) if prototype ~= Bad then return copy(prototype) end end");
  const auto mob = TGameObject::FindObject("Mob0");
  // The use counts are recorded first, so any shared_ptr left behind by a raised error would show
  // as a changed count.
  const long heroUses = Player.use_count();
  const long mobUses = mob.use_count();
  const std::size_t listed = ObjectList.size();
  const int top = StackTop();
  for (const char* call : {"SwitchObjects, Hero, nil", "SwitchObjects, Hero, Made", "SyncObject, Made",
                           "CreateObject, 'Bad', 1, 1"}) {
    // Each call raises a plain Lua error, which pcall catches here.
    EXPECT_EQ(LuaText("select(2, pcall(" + std::string(call) + "))"), "attempt to index a nil value") << call;
    EXPECT_EQ(Player.use_count(), heroUses) << call;
    EXPECT_EQ(mob.use_count(), mobUses) << call;
    EXPECT_EQ(ObjectList.size(), listed) << call;
    EXPECT_EQ(StackTop(), top) << call;
  }
  // The failed creation still used counter 1, which is why Bad1 is looked up.
  EXPECT_EQ(TGameObject::FindObject("Bad1"), nullptr);
  // The failed switch has already moved the tiles; the game goes on from there.
  EXPECT_EQ(Player->TileX, 1);
  RunLua("CreateObject('Mob', 4, 0)");
  // Mob0 and the failed Bad1 have already used the counter, so the next object is Mob2.
  EXPECT_NE(TGameObject::FindObject("Mob2"), nullptr);
}

// Mob0's global holds a number, which cannot be indexed; "CopyObject" makes a number for Bad.
constexpr const char* UNINDEXABLE = R"(
  Hero.Name = 'Hero'; Made = CreateObject('Mob', 1, 1); Mob0 = 5; Bad = {}
  local copy = CopyObject
  function CopyObject(prototype) if prototype == Bad then return 5 end return copy(prototype) end
)";

TEST_F(ScriptFunctionTest, ACoroutineGetsTheSameErrorsAsThePlainCall) {
  RunLua(UNINDEXABLE);
  for (const char* call : {"SyncObject(Made)", "SwitchObjects(Hero, Made)", "CreateObject('Bad', 1, 7)",
                           "SyncObject(nil)", "SwitchObjects(Hero)"}) {
    const std::string function = "function() " + std::string(call) + " end";
    const std::string plain = LuaText("select(2, pcall(" + function + "))");
    // The message must not be empty, so an error has to be raised in the plain call.
    EXPECT_NE(plain, "") << call;
    EXPECT_EQ(LuaText("select(2, coroutine.resume(coroutine.create(" + function + ")))"), plain) << call;
  }
}

TEST_F(ScriptFunctionTest, FailingCallsInACoroutineLeaveTheGameStackAsItWas) {
  RunLua(UNINDEXABLE);
  // The top of the game's own stack, seen from inside the coroutine.
  lua_register(LuaHandler->LuaState, "GameTop", [](lua_State* state) {
    lua_pushinteger(state, lua_gettop(LuaHandler->LuaState));
    return 1;
  });
  RunLua(R"(
    Result = {coroutine.resume(coroutine.create(function()
      local top = GameTop()
      for i = 1, 10000 do
        pcall(SyncObject, Made); pcall(SwitchObjects, Hero, Made); pcall(CreateObject, 'Bad', 1, 7)
      end
      local made = CreateObject('Mob', 2, 1)
      return GameTop() - top, made == Mob10001
    end))}
  )");
  // Each of the 10000 rounds uses one counter value in the failed Bad creation, so the Mob made
  // next is Mob10001. The main state's stack must have grown by 0 over the whole loop.
  EXPECT_EQ(LuaText("table.concat({tostring(Result[1]), Result[2], tostring(Result[3])}, ' ')"),
            "true 0 true");
}

TEST_F(ScriptFunctionTest, SwitchObjectsWithOneArgumentRaisesAndMovesNothing) {
  // Switching Gold with itself beforehand must leave Gold at (4, 1).
  RunLua("Hero.Name = 'Hero'; Gold = CreateObject('Mob', 4, 1); SwitchObjects(Gold, Gold)");
  // Whatever name the string table's Name field holds, the missing second argument must raise
  // before any tile moves.
  for (const char* setup : {"", "string.Name = 'Hero'", "string.Name = 'Mob0'"}) {
    RunLua(setup);
    EXPECT_EQ(LuaText("select(2, pcall(SwitchObjects, Gold))"), "attempt to index a nil value") << setup;
    EXPECT_EQ(std::make_pair(Player->TileX, Player->TileY), std::make_pair(0, 0)) << setup;
    const auto gold = TGameObject::FindObject("Mob0");
    EXPECT_EQ(std::make_pair(gold->TileX, gold->TileY), std::make_pair(4, 1)) << setup;
    EXPECT_EQ(Level->ObjectAt(0, 0), Player) << setup;
  }
}

TEST_F(ScriptFunctionTest, CopyObjectFailingWithANumberReportsItsOwnText) {
  // The collector runs a whole cycle at its next step and finds objects whose __gc raises: the
  // message must be turned into text before that step can come.
  RunLua(R"(
    Bad = {}
    function CopyObject(prototype)
      collectgarbage('collect')
      collectgarbage('stop')
      for i = 1, 50 do
        getmetatable(newproxy(true)).__gc = function() error("the collector's error", 0) end
      end
      collectgarbage('setstepmul', 1000000)
      collectgarbage('restart')
      error(42, 0)
    end
  )");
  // Unlike an index error, an error raised by CopyObject ends the process with code 255, printing
  // the raised value 42 as text.
  EXPECT_EXIT(RunLua("CreateObject('Bad', 1, 1)"), ::testing::ExitedWithCode(255), "^42$");
  EXPECT_EXIT(RunLua("coroutine.resume(coroutine.create(function() CreateObject('Bad', 1, 1) end))"),
              ::testing::ExitedWithCode(255), "^42$");
}

TEST_F(ScriptFunctionTest, UnallocatableMapsAndCppExceptionsEndWithOneLine) {
  // The first grid is more than any allocation can give, the second more than memory holds. Even
  // the script's pcall does not keep the game going.
  EXPECT_EXIT(RunLua("pcall(PrepareDungeon, 2^31, 2^31)"), ::testing::ExitedWithCode(255),
              "^Out of memory while preparing a 2147483647 × 2147483647 map.\n$");
  // Under AddressSanitizer a failed allocation never reaches the game, so this case runs only
  // where allocations throw.
  if (testing::FAILED_ALLOCATIONS_THROW) {
    EXPECT_EXIT(RunLua("pcall(PrepareDungeon, 100000, 100000)"), ::testing::ExitedWithCode(255),
                "^Out of memory while preparing a 100000 × 100000 map.\n$");
  }

  struct TFullScreen final : testing::TRecordingScreen {
    // A std::bad_alloc thrown from the screen ends the process with a message that names the
    // script function that was running.
    void DrawText(int, int, const std::string&) override { throw std::bad_alloc(); }
  } full;
  SetScreen(&full);
  EXPECT_EXIT(RunLua("pcall(DrawText, 'x', 0, 0)"), ::testing::ExitedWithCode(255),
              "^Out of memory while running the script function \"DrawText\".\n$");
}

TEST_F(ScriptFunctionTest, DrawTextAndSetColorReachTheScreen) {
  // SetColor truncates 300.7 to 300, keeps -1 as it is and converts '12' to 12. DrawText turns the
  // number 42 into text and truncates 10.9 to 10.
  RunLua("SetColor(300.7, -1, '12'); DrawText(42, 10.9, 20)");
  ASSERT_EQ(Recorder.Texts.size(), 1u);
  const auto& text = Recorder.Texts.front();
  EXPECT_EQ(text.Text, "42");
  EXPECT_EQ(std::make_tuple(text.X, text.Y), std::make_tuple(10, 20));
  EXPECT_EQ(std::make_tuple(text.Red, text.Green, text.Blue), std::make_tuple(300, -1, 12));
}

TEST_F(ScriptFunctionTest, DebugLogWritesUtf8Lines) {
  ::testing::internal::CaptureStdout();
  RunLua("DebugLog('caf\\233'); DebugLog(0.5); DebugLog(nil)");
  // The byte 233 written by '\233' comes out as its UTF-8 form C3 A9. Each line ends in CR LF, and
  // nil prints an empty line.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "caf\xC3\xA9\r\n0.5\r\n\r\n");
}

TEST_F(ScriptFunctionTest, PrepareDungeonReplacesTheGrid) {
  RunLua("PrepareDungeon(3, 2)");
  ASSERT_TRUE(PreparedDungeon);
  // A 3 × 2 map gives 6 cells.
  EXPECT_EQ(PreparedDungeon->MapObjects.size(), 6u);
  RunLua("CreateObject('Mob', 2, 1)");
  const auto mob = TGameObject::FindObject("Mob0");
  // After PrepareDungeon, CreateObject places objects on the prepared level, not on the hero's
  // level.
  EXPECT_EQ(mob->Dungeon, PreparedDungeon);
  EXPECT_EQ(PreparedDungeon->ObjectAt(2, 1), mob);
}

} // namespace
} // namespace kelvra::dungeon
