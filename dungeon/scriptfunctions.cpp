// The twelve functions the host registers into every game's Lua state.
#include "dungeon/scriptfunctions.h"

#include <array>
#include <cstdio>
#include <lua.hpp>
#include <utility>

#include "dungeon/conversions.h"
#include "dungeon/dungeon.h"
#include "dungeon/game.h"
#include "dungeon/gameobject.h"
#include "dungeon/luahandler.h"
#include "dungeon/scenario.h"
#include "dungeon/screen.h"

namespace kelvra::dungeon {

namespace {

// Argument readers, by position on the stack.
std::string Text(lua_State* state, int i) {
  return ValueText(state, i);
}
std::int32_t Trunc(lua_State* state, int i) {
  return TruncInteger(lua_tonumber(state, i));
}
std::int32_t Nearest(lua_State* state, int i) {
  return NearestInteger(lua_tonumber(state, i));
}
float Single(lua_State* state, int i) {
  return static_cast<float>(lua_tonumber(state, i));
}

std::shared_ptr<TGameObject> Object(lua_State* state, int i) {
  lua_getfield(state, i, "Name");
  const std::string name = ValueText(state, -1);
  lua_pop(state, 1);
  return TGameObject::FindObject(name);
}

// The hero's level when it holds the cell, else nullptr.
TDungeon* HeroCell(std::int32_t x, std::int32_t y) {
  TDungeon* const level = Player ? Player->Dungeon.get() : nullptr;
  return level && level->Contains(x, y) ? level : nullptr;
}

int DrawText(lua_State* state) {
  const std::string text = Text(state, 1);
  Screen().DrawText(TruncInteger(Single(state, 2)), TruncInteger(Single(state, 3)), text);
  return 0;
}

int SetColor(lua_State* state) {
  Screen().SetColor(Trunc(state, 1), Trunc(state, 2), Trunc(state, 3));
  return 0;
}

int CreateObject(lua_State* state) {
  const std::string prototype = Text(state, 1);
  const std::shared_ptr<TGameObject> obj = TGameObject::CreateFromLua(prototype, PreparedDungeon);
  obj->TileX = Trunc(state, 2);
  obj->TileY = Trunc(state, 3);
  if (obj->Dungeon) {
    obj->Dungeon->PlaceObject(obj);
  }
  lua_getfield(state, LUA_GLOBALSINDEX, obj->Name.c_str());
  return 1;
}

int SyncObject(lua_State* state) {
  if (const auto obj = Object(state, 1)) {
    LuaHandler->SyncObject(*obj, 0);
  }
  return 0;
}

int PrepareDungeon(lua_State* state) {
  PreparedDungeon = TDungeon::Prepare(Trunc(state, 1), Trunc(state, 2));
  return 0;
}

int TileVisible(lua_State* state) {
  const std::int32_t x = Trunc(state, 1);
  const std::int32_t y = Trunc(state, 2);
  const TDungeon* const level = HeroCell(x, y);
  lua_pushboolean(state, level && level->Cell(x, y, 1) == VISIBLE);
  return 1;
}

int RemoveFromMap(lua_State* state) {
  if (const auto obj = Object(state, 1); obj && obj->Dungeon) {
    obj->Dungeon->RemoveObject(*obj);
  }
  return 0;
}

int KeyHit(lua_State* state) {
  const std::int32_t code = Nearest(state, 1);
  lua_pushboolean(state, code >= 0 && code < 256 && KeyHits[static_cast<std::size_t>(code)] != 0);
  return 1;
}

int SwitchObjects(lua_State* state) {
  const auto a = Object(state, 1);
  const auto b = Object(state, 2);
  if (!a || !b) {
    return 0;
  }
  std::swap(a->TileX, b->TileX);
  std::swap(a->TileY, b->TileY);
  for (const auto& obj : {a, b}) {
    if (obj->Dungeon) {
      obj->Dungeon->PlaceObject(obj);
    }
  }
  LuaHandler->SyncObject(*a, 1);
  LuaHandler->SyncObject(*b, 1);
  return 0;
}

int DebugLog(lua_State* state) {
  const std::string line = Latin1ToUtf8(Text(state, 1)) + "\r\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  return 0;
}

int SetMapData(lua_State* state) {
  const std::int32_t x = Nearest(state, 1);
  const std::int32_t y = Nearest(state, 2);
  if (TDungeon* const level = HeroCell(x, y)) {
    for (int layer = 1; layer < CELL_LAYERS; ++layer) {
      level->Cell(x, y, layer) = static_cast<std::uint8_t>(Nearest(state, layer + 2));
    }
  }
  return 0;
}

int GetMapData(lua_State* state) {
  const std::int32_t x = Nearest(state, 1);
  const std::int32_t y = Nearest(state, 2);
  const TDungeon* const cellLevel = HeroCell(x, y);
  for (int layer = 0; layer < CELL_LAYERS; ++layer) {
    lua_pushinteger(state, cellLevel ? cellLevel->Cell(x, y, layer) : 0);
  }
  const TDungeon* const level = Player ? Player->Dungeon.get() : nullptr;
  lua_pushinteger(state, level ? level->Width : 0);
  lua_pushinteger(state, level ? level->Height : 0);
  lua_pushinteger(state, Depth);
  return 8;
}

constexpr std::array<TScriptFunction, 12> FUNCTIONS = {{
    {"DrawText", DrawText},
    {"SetColor", SetColor},
    {"CreateObject", CreateObject},
    {"SyncObject", SyncObject},
    {"PrepareDungeon", PrepareDungeon},
    {"TileVisible", TileVisible},
    {"RemoveFromMap", RemoveFromMap},
    {"KeyHit", KeyHit},
    {"SwitchObjects", SwitchObjects},
    {"DebugLog", DebugLog},
    {"SetMapData", SetMapData},
    {"GetMapData", GetMapData},
}};

} // namespace

std::span<const TScriptFunction> ScriptFunctions() {
  return FUNCTIONS;
}

} // namespace kelvra::dungeon
