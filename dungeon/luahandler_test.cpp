// Tests of the Lua host: script loading, errors, string arrays and object mirroring.
#include "dungeon/luahandler.h"

#include "dungeon/testing/testgame.h"

namespace kelvra::dungeon {
namespace {

using namespace testing;

// Each test drives the handler of the fixture's game through its own Lua state, so globals set by
// RunLua are what the handler reads and writes.
class LuaHandlerTest : public testing::TGameTest {
protected:
  // An object with its table under its name, as CreateFromLua leaves it.
  std::shared_ptr<TGameObject> MakeObject(const std::string& name) {
    // The table made under the same name is what every sync looks up in the globals; without it
    // SyncObject ends through the panic function, as the last test shows.
    auto obj = TGameObject::Construct();
    obj->Name = name;
    RunLua(name + " = {}");
    return obj;
  }
};

TEST_F(LuaHandlerTest, RegistersTheTwelveScriptFunctions) {
  for (const char* name :
       {"DrawText", "SetColor", "CreateObject", "SyncObject", "PrepareDungeon", "TileVisible",
        "RemoveFromMap", "KeyHit", "SwitchObjects", "DebugLog", "SetMapData", "GetMapData"}) {
    // The streamed name tells which of the twelve is missing when one fails.
    EXPECT_EQ(LuaText("type(" + std::string(name) + ")"), "function") << name;
  }
  // A standard library function shows that luaL_openlibs ran before the script functions were
  // added.
  EXPECT_EQ(LuaText("type(string.format)"), "function");
}

TEST_F(LuaHandlerTest, LoadDirectoryRunsOnlyLuaFilesInListingOrder) {
  const TWorkingDirectory cwd(TestData("loaddir"));
  const int top = StackTop();
  // The trailing slash is dropped before the folder is listed; only files whose extension is "lua"
  // in any case run, so the expected text also shows the order in which they ran.
  LuaHandler->LoadDirectory("Scripts/");
  EXPECT_EQ(LuaText("Loaded"), "[A.LUA][b.lua]");
  // A missing folder returns at once and leaves the Lua stack as it was.
  LuaHandler->LoadDirectory("Missing");
  EXPECT_EQ(StackTop(), top);
}

TEST_F(LuaHandlerTest, LoadScenarioSkipsMissingFoldersAndRunsFilesInOrder) {
  const TWorkingDirectory cwd(TestData("order"));
  LuaHandler->LoadScenario();
  // Folders missing from the fixture add nothing; the four files run after every folder, in their
  // fixed order.
  EXPECT_EQ(LuaText("Loaded"), "[Levels][Items][KelvraRado][Functions][Lighting][Hero]");
}

TEST_F(LuaHandlerTest, MissingHeroFileEndsWithLuasMessage) {
  const TWorkingDirectory cwd(TestData("nohero"));
  // Exit code -1 is seen by the test as 255.
  EXPECT_EXIT(LuaHandler->LoadScenario(), ::testing::ExitedWithCode(255),
              "^cannot open Hero.lua: No such file or directory$");
}

TEST_F(LuaHandlerTest, SyntaxErrorEndsWithLuasMessage) {
  const TWorkingDirectory cwd(TestData("syntax"));
  EXPECT_EXIT(LuaHandler->LoadScenario(), ::testing::ExitedWithCode(255), "^Lighting.lua:3: .*near '<eof>'$");
}

TEST_F(LuaHandlerTest, RuntimeErrorInAMethodEndsTheProgram) {
  auto obj = MakeObject("Thing");
  RunLua("function Thing.Update(self) error('broken ' .. self.Name) end");
  EXPECT_EXIT(LuaHandler->CallObjectMethod(*obj, "Update"), ::testing::ExitedWithCode(255),
              "^\\[string \".*\"\\]:1: broken Thing$");
  RunLua("Thing.Update = 5");
  // A method that is not nil but cannot be called fails inside lua_pcall, and its message ends the
  // program the same way.
  EXPECT_EXIT(LuaHandler->CallObjectMethod(*obj, "Update"), ::testing::ExitedWithCode(255),
              "^attempt to call a number value$");
  // The message goes out as host text: it ends at its first zero byte.
  RunLua("function Thing.Update(self) error('cut\\0off', 0) end");
  // ThrowScriptError cuts the message at its first zero byte, so only "cut" goes out.
  EXPECT_EXIT(LuaHandler->CallObjectMethod(*obj, "Update"), ::testing::ExitedWithCode(255),
              ::testing::Eq(std::string("cut")));
}

TEST_F(LuaHandlerTest, ReadStringArrayGivesTextsAndKeepsTheValue) {
  lua_State* const state = LuaHandler->LuaState;
  luaL_dostring(state, "return {'x', 7, true, 0.5, nil, 'after'}");
  const int top = StackTop();
  const auto texts = LuaHandler->ReadStringArray();
  EXPECT_EQ(StackTop(), top);
  EXPECT_TRUE(lua_istable(state, -1));
  // With a nil at index 5 the length Lua reports may be 4 or 6, so only the first four texts are
  // checked.
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "x");
  EXPECT_EQ(texts[1], "7");
  // A boolean gives empty text here.
  EXPECT_EQ(texts[2], "");
  EXPECT_EQ(texts[3], "0.5");
  lua_pop(state, 1);

  lua_pushnil(state);
  // lua_objlen of a nil value is 0, so no texts come back.
  EXPECT_TRUE(LuaHandler->ReadStringArray().empty());
  lua_pop(state, 1);
}

TEST_F(LuaHandlerTest, SyncToLuaWritesTheSevenFields) {
  auto obj = MakeObject("Orc3");
  obj->HP = 2.5f;
  obj->Char = "O";
  obj->TileX = 4;
  obj->TileY = -5;
  obj->MoveX = 1;
  obj->MoveY = -1;
  const int top = StackTop();
  LuaHandler->SyncObject(*obj, 1);
  // CopyFields pops the table it fetched and lua_cpcall leaves nothing behind, so the stack is
  // unchanged.
  EXPECT_EQ(StackTop(), top);
  EXPECT_EQ(LuaText("Orc3.HP"), "2.5");
  EXPECT_EQ(LuaText("Orc3.Name"), "Orc3");
  EXPECT_EQ(LuaText("Orc3.Char"), "O");
  EXPECT_EQ(LuaText("Orc3.TileX .. ',' .. Orc3.TileY"), "4,-5");
  EXPECT_EQ(LuaText("Orc3.MoveX .. ',' .. Orc3.MoveY"), "1,-1");
}

TEST_F(LuaHandlerTest, SyncFromLuaConvertsEachValue) {
  const struct {
    const char* Lua;
    float HP;
    std::int32_t MoveX;
    std::int32_t MoveY;
    const char* Char;
  } cases[] = {
      {"HP = '12abc', MoveX = 2.9, MoveY = -2.9, Char = 65", 12.0f, 2, -2, "65"},
      {"MoveX = '$10', MoveY = 1e15", 10.0f, 16, 1, "keep"},
      {"MoveX = true, MoveY = '%11', Char = false", 10.0f, 0, 3, ""},
      {"HP = {}, MoveX = 'x'", 0.0f, 0, 9, "keep"},
  };
  for (const auto& c : cases) {
    auto obj = MakeObject("Probe");
    obj->MoveX = 9;
    obj->MoveY = 9;
    obj->Char = "keep";
    // Each case replaces the table, so a field absent from it is nil and leaves the value set just
    // before.
    RunLua(std::string("Probe = {") + c.Lua + "}");
    const int top = StackTop();
    // Values come back through ParseFloat and ParseInteger; the expected numbers are what those
    // give for each text.
    LuaHandler->SyncObject(*obj, 0);
    EXPECT_EQ(StackTop(), top);
    EXPECT_EQ(obj->HP, c.HP) << c.Lua;
    EXPECT_EQ(obj->MoveX, c.MoveX) << c.Lua;
    EXPECT_EQ(obj->MoveY, c.MoveY) << c.Lua;
    EXPECT_EQ(obj->Char, c.Char) << c.Lua;
    EXPECT_EQ(obj->Name, "Probe") << c.Lua; // a nil field leaves the value
  }
}

TEST_F(LuaHandlerTest, TextWithZeroByteComesBackWholeAndGoesOutCut) {
  auto obj = MakeObject("Probe");
  RunLua("Probe.Char = 'a\\0b'");
  LuaHandler->SyncObject(*obj, 0);
  // The text is read back whole, zero byte included.
  EXPECT_EQ(obj->Char, std::string("a\0b", 3));
  LuaHandler->SyncObject(*obj, 1);
  // The table gets the text through c_str, so it ends at the zero byte and has length 1.
  EXPECT_EQ(LuaText("#Probe.Char"), "1");
}

TEST_F(LuaHandlerTest, TilesAreOwnedByTheHostAndRenamesFollowTheTable) {
  auto obj = MakeObject("Probe");
  obj->TileX = 3;
  RunLua("Probe.TileX = 40; Probe.Name = 'Other'; Other = {}");
  LuaHandler->SyncObject(*obj, 0);
  // TileX and TileY are written to the table but never read back, so the host's value stays.
  EXPECT_EQ(obj->TileX, 3);
  EXPECT_EQ(obj->Name, "Other");
  // Name is read back, so this sync writes to the table named Other, which therefore has to exist.
  LuaHandler->SyncObject(*obj, 1);
  EXPECT_EQ(LuaText("Other.TileX"), "3");
}

TEST_F(LuaHandlerTest, CallObjectMethodSyncsAroundTheCall) {
  auto obj = MakeObject("Probe");
  obj->TileX = 6;
  RunLua("function Probe.Update(self) Seen = self.TileX; self.MoveX = self.TileX + 1 end");
  const int top = StackTop();
  LuaHandler->CallObjectMethod(*obj, "Update");
  EXPECT_EQ(StackTop(), top);
  // The sync before the call gives self the host's TileX.
  EXPECT_EQ(LuaText("Seen"), "6");
  // The sync after the call brings the method's MoveX back.
  EXPECT_EQ(obj->MoveX, 7);

  // Without the method the fields still go there (over the table's own values) and back.
  obj->HP = 4.0f;
  RunLua("Probe.MoveY = 5");
  // With no Death method both syncs still run: the host's HP goes into the table and the table's
  // MoveY is overwritten by the host's before it is read back.
  LuaHandler->CallObjectMethod(*obj, "Death");
  EXPECT_EQ(StackTop(), top);
  EXPECT_EQ(LuaText("Probe.HP"), "4");
  EXPECT_EQ(obj->MoveY, 0);
}

TEST_F(LuaHandlerTest, SyncOfAMissingTableEndsThroughThePanicHandler) {
  auto obj = TGameObject::Construct();
  obj->Name = "Nobody";
  // The error is caught by lua_cpcall and then raised again with no protected call active, so
  // Lua's panic function ends the program with exit code 1.
  EXPECT_EXIT(LuaHandler->SyncObject(*obj, 1), ::testing::ExitedWithCode(1),
              "PANIC: unprotected error in call to Lua API \\(attempt to index a nil value\\)");
}

} // namespace
} // namespace kelvra::dungeon
