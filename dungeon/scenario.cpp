// The scenario the scripts define, and the level descriptions that make levels below the surface.
#include "dungeon/scenario.h"

#include <lua.hpp>

#include "dungeon/conversions.h"
#include "dungeon/dungeon.h"
#include "dungeon/game.h"
#include "dungeon/gameobject.h"
#include "dungeon/luahandler.h"
#include "platform/random.h"

namespace kelvra::dungeon {

// First characters of the scenario's "Walls" texts, in script order; an empty text gives 255, as
// FirstChar does for every character read here.
std::vector<std::uint8_t> WallChars;
// Stays 255 when the scenario's text is empty, since FirstChar maps an empty text to 255.
std::uint8_t StairUpChar = 255;
std::uint8_t StairDownChar = 255;
std::uint8_t HeroChar = 255;
// LoadLevels appends to this list without clearing it; only Load empties it.
std::vector<std::shared_ptr<TLevel>> LevelList;
std::shared_ptr<TDungeon> DifficultyDungeon;
std::string SurfaceText;
std::shared_ptr<TDungeon> SurfaceDungeon;
// Set by the script function PrepareDungeon; TLevel::CreateDungeon hands its objects to the level
// it makes and then resets it to null.
std::shared_ptr<TDungeon> PreparedDungeon;

namespace {

// The code of the first character of a text; 255 for an empty one.
std::uint8_t FirstChar(const std::string& text) {
  return text.empty() ? 255 : static_cast<std::uint8_t>(text.front());
}

} // namespace

// Subtracts each probability from r in turn and returns the first position where the remainder
// reaches zero or below. For r = 0.5 and {0.5, 0.5}, 0.5 - 0.5 = 0 gives 0. The probabilities need
// not sum to 1: for r = 0.31 and {0.3}, 0.01 is left over and the result is -1, as it is for an
// empty list.
int ChooseDescriptor(double r, const std::vector<float>& probability) {
  for (std::size_t i = 0; i < probability.size(); ++i) {
    r -= probability[i];
    if (r <= 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int TScenario::Load() {
  // Clears the previous scenario's lists and levels before the scripts run again.
  LevelList.clear();
  WallChars.clear();
  PreparedDungeon = nullptr;
  SurfaceDungeon = nullptr;
  LuaHandler->LoadScenario();

  lua_State* const state = LuaHandler->LuaState;
  lua_getfield(state, LUA_GLOBALSINDEX, "Scenario");
  const int scenario = lua_gettop(state);
  // The six fields land at scenario + 1 to scenario + 6 in this order, which leaves "Walls" on
  // top, where ReadStringArray reads it.
  for (const char* const field : {"StairUp", "StairDown", "Hero", "Difficulty", "Surface", "Walls"}) {
    lua_getfield(state, scenario, field);
  }
  StairUpChar = FirstChar(ValueText(state, scenario + 1));
  StairDownChar = FirstChar(ValueText(state, scenario + 2));
  HeroChar = FirstChar(ValueText(state, scenario + 3));
  DifficultyDungeon = TDungeon::Create(ValueText(state, scenario + 4), nullptr);
  SurfaceText = ValueText(state, scenario + 5);
  for (const std::string& wall : LuaHandler->ReadStringArray()) {
    WallChars.push_back(FirstChar(wall));
  }
  // Pops the "Scenario" table and its six fields, leaving the stack as it was before the call.
  lua_pop(state, 7);
  return 0;
}

std::shared_ptr<TDungeon> TScenario::LoadLevels(int index) {
  lua_State* const state = LuaHandler->LuaState;
  lua_getfield(state, LUA_GLOBALSINDEX, "Scenario");
  lua_getfield(state, -1, "Levels");
  lua_pushinteger(state, index);
  // Pushes Scenario.Levels[index], an array of names of global tables, each of which becomes one
  // TLevel.
  lua_gettable(state, -2);
  for (const std::string& name : LuaHandler->ReadStringArray()) {
    LevelList.push_back(TLevel::Create(name));
  }
  // Pops "Scenario", "Levels" and the chosen entry.
  lua_pop(state, 3);
  UnlistAllButHero();
  SurfaceDungeon = TDungeon::Create(SurfaceText, nullptr);
  return SurfaceDungeon;
}

std::shared_ptr<TLevel> TLevel::Create(const std::string& name) {
  auto level = std::make_shared<TLevel>();
  lua_State* const state = LuaHandler->LuaState;
  // Pushes the global table of that name; the three fields pushed after it put the table at -4.
  lua_getfield(state, LUA_GLOBALSINDEX, name.c_str());
  lua_getfield(state, -1, "Width");
  lua_getfield(state, -2, "Height");
  lua_getfield(state, -3, "Descriptors");
  // lua_tonumber also converts numeric strings, and TruncInteger cuts toward zero: '12.7' gives 12
  // and -3.5 gives -3.
  level->Width = TruncInteger(lua_tonumber(state, -3));
  level->Height = TruncInteger(lua_tonumber(state, -2));
  level->Descriptors = LuaHandler->ReadStringArray();
  lua_getfield(state, -4, "Probability");
  // Each entry is read as text and parsed, so a text such as '0.75x' still yields 0.75.
  for (const std::string& text : LuaHandler->ReadStringArray()) {
    level->Probability.push_back(ParseFloat(text));
  }
  // Pops the table, its three fields and "Probability".
  lua_pop(state, 5);
  return level;
}

std::shared_ptr<TDungeon> TLevel::CreateDungeon() {
  const int chosen = ChooseDescriptor(platform::NextRandom(), Probability);
  // A position of -1, or one past the end of Descriptors, leaves the name empty; the tests show
  // the lookup below then ends the program through Lua's panic handler.
  const bool named = chosen >= 0 && static_cast<std::size_t>(chosen) < Descriptors.size();
  const std::string name = named ? Descriptors[static_cast<std::size_t>(chosen)] : std::string();

  lua_State* const state = LuaHandler->LuaState;
  lua_getfield(state, LUA_GLOBALSINDEX, name.c_str());
  lua_getfield(state, -1, "CreateDungeon");
  lua_pushinteger(state, Width);
  lua_pushinteger(state, Height);
  lua_pushinteger(state, Depth);
  // The descriptor's CreateDungeon gets width, height and depth; a raised error leaves its message
  // on top for ThrowScriptError.
  if (lua_pcall(state, 3, 1, 0) != 0) {
    LuaHandler->ThrowScriptError(ValueText(state, -1));
  }
  const std::string text = ValueText(state, -1);
  // Pops the returned text and the descriptor table.
  lua_pop(state, 2);

  // The new level's parent is the hero's current level.
  const std::shared_ptr<TDungeon> level = TDungeon::Create(text, Player->Dungeon);
  // Objects that the script created after PrepareDungeon move onto the new level with the grid.
  // Resetting PreparedDungeon means the next level starts without one.
  if (PreparedDungeon) {
    level->TakeObjectGrid(*PreparedDungeon);
    for (const auto& obj : ObjectList) {
      if (obj->Dungeon == PreparedDungeon) {
        obj->Dungeon = level;
      }
    }
    PreparedDungeon = nullptr;
  }
  return level;
}

} // namespace kelvra::dungeon
