// The twelve functions the host registers into every game's Lua state.
#include "dungeon/scriptfunctions.h"

#include <array>
#include <cstdio>
#include <lua.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "dungeon/conversions.h"
#include "dungeon/dungeon.h"
#include "dungeon/game.h"
#include "dungeon/gameobject.h"
#include "dungeon/guard.h"
#include "dungeon/luahandler.h"
#include "dungeon/scenario.h"
#include "dungeon/screen.h"

namespace kelvra::dungeon {

namespace {

// What a function's body returns when a Lua error came on its way, with the message on the stack.
constexpr int FAILED = -1;

// Argument readers, by position on the stack. Every function reads all its arguments before its
// body runs: reading may raise a Lua error (an object argument that cannot be indexed, or no memory
// for a number's text), and no object of ours may then be alive in the frames the error jumps over.
std::string_view Text(lua_State* state, int i) {
  std::size_t length = 0;
  const char* const bytes = lua_tolstring(state, i, &length);
  return bytes ? std::string_view(bytes, length) : std::string_view();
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
// The text of the field "Name" of the table at position i; the value stays on the stack, which keeps
// the text valid for the whole call.
std::string_view ObjectName(lua_State* state, int i) {
  lua_getfield(state, i, "Name");
  return Text(state, -1);
}

// Runs a function's body, which may hold objects but raises no Lua error itself: a Lua error on its
// way comes back as FAILED and is raised here, once the body's frames are gone. A C++ exception ends
// the program inside Guarded, before it can reach the interpreter's frames.
template <typename Body> int RunBody(lua_State* state, const char* function, Body&& body) {
  const int results =
      Guarded(body, [function] { return "running the script function \"" + std::string(function) + "\""; });
  return results == FAILED ? lua_error(state) : results;
}

// The functions run only while the game's state stands. During its close, the __gc metamethods that
// the close runs may still call them: they raise this error, which the close swallows, and leave
// the game alone.
template <lua_CFunction Function> int WhileOpen(lua_State* state) {
  if (!LuaHandler || LuaHandler->Closing()) {
    lua_pushliteral(state, "the game's Lua state is closing");
    return lua_error(state);
  }
  return Function(state);
}

std::shared_ptr<TGameObject> Find(std::string_view name) {
  return TGameObject::FindObject(std::string(name));
}

// The hero's level when it holds the cell, else nullptr.
TDungeon* HeroCell(std::int32_t x, std::int32_t y) {
  TDungeon* const level = Player ? Player->Dungeon.get() : nullptr;
  return level && level->Contains(x, y) ? level : nullptr;
}

int DrawText(lua_State* state) {
  const std::string_view text = Text(state, 1);
  const std::int32_t x = TruncInteger(Single(state, 2));
  const std::int32_t y = TruncInteger(Single(state, 3));
  return RunBody(state, "DrawText", [&] {
    Screen().DrawText(x, y, std::string(text));
    return 0;
  });
}

int SetColor(lua_State* state) {
  const std::int32_t red = Trunc(state, 1);
  const std::int32_t green = Trunc(state, 2);
  const std::int32_t blue = Trunc(state, 3);
  return RunBody(state, "SetColor", [&] {
    Screen().SetColor(red, green, blue);
    return 0;
  });
}

int CreateObject(lua_State* state) {
  const std::string_view prototype = Text(state, 1);
  const std::int32_t x = Trunc(state, 2);
  const std::int32_t y = Trunc(state, 3);
  const char* name = nullptr;
  RunBody(state, "CreateObject", [&] {
    const std::shared_ptr<TGameObject> obj =
        TGameObject::CreateFromLua(std::string(prototype), PreparedDungeon, state);
    if (!obj) {
      return FAILED;
    }
    obj->TileX = x;
    obj->TileY = y;
    if (obj->Dungeon) {
      obj->Dungeon->PlaceObject(obj);
    }
    // ObjectMap holds the object, so its name outlives the body.
    name = obj->Name.c_str();
    return 0;
  });
  LuaHandler->PushGlobal(state, name);
  return 1;
}

int SyncObject(lua_State* state) {
  const std::string_view name = ObjectName(state, 1);
  return RunBody(state, "SyncObject", [&] {
    const auto obj = Find(name);
    return obj && LuaHandler->TrySyncObject(*obj, 0, state) != 0 ? FAILED : 0;
  });
}

int PrepareDungeon(lua_State* state) {
  const std::int32_t width = Trunc(state, 1);
  const std::int32_t height = Trunc(state, 2);
  return RunBody(state, "PrepareDungeon", [&] {
    PreparedDungeon = TDungeon::Prepare(width, height);
    return 0;
  });
}

int TileVisible(lua_State* state) {
  const std::int32_t x = Trunc(state, 1);
  const std::int32_t y = Trunc(state, 2);
  return RunBody(state, "TileVisible", [&] {
    const TDungeon* const level = HeroCell(x, y);
    lua_pushboolean(state, level && level->Cell(x, y, 1) == VISIBLE);
    return 1;
  });
}

int RemoveFromMap(lua_State* state) {
  const std::string_view name = ObjectName(state, 1);
  return RunBody(state, "RemoveFromMap", [&] {
    if (const auto obj = Find(name); obj && obj->Dungeon) {
      obj->Dungeon->RemoveObject(*obj);
    }
    return 0;
  });
}

int KeyHit(lua_State* state) {
  const std::int32_t code = Nearest(state, 1);
  return RunBody(state, "KeyHit", [&] {
    lua_pushboolean(state, code >= 0 && code < 256 && KeyHits[static_cast<std::size_t>(code)] != 0);
    return 1;
  });
}

int SwitchObjects(lua_State* state) {
  // Both argument slots exist (a missing one is nil) before the names are pushed above them.
  lua_settop(state, 2);
  const std::string_view nameA = ObjectName(state, 1);
  const std::string_view nameB = ObjectName(state, 2);
  return RunBody(state, "SwitchObjects", [&] {
    const auto a = Find(nameA);
    const auto b = Find(nameB);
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
    return LuaHandler->TrySyncObject(*a, 1, state) != 0 || LuaHandler->TrySyncObject(*b, 1, state) != 0
               ? FAILED
               : 0;
  });
}

int DebugLog(lua_State* state) {
  const std::string_view text = Text(state, 1);
  return RunBody(state, "DebugLog", [&] {
    const std::string line = Latin1ToUtf8(std::string(text)) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return 0;
  });
}

int SetMapData(lua_State* state) {
  const std::int32_t x = Nearest(state, 1);
  const std::int32_t y = Nearest(state, 2);
  std::array<std::int32_t, CELL_LAYERS> bytes{};
  for (int layer = 1; layer < CELL_LAYERS; ++layer) {
    bytes[static_cast<std::size_t>(layer)] = Nearest(state, layer + 2);
  }
  return RunBody(state, "SetMapData", [&] {
    if (TDungeon* const level = HeroCell(x, y)) {
      for (int layer = 1; layer < CELL_LAYERS; ++layer) {
        level->Cell(x, y, layer) = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(layer)]);
      }
    }
    return 0;
  });
}

int GetMapData(lua_State* state) {
  const std::int32_t x = Nearest(state, 1);
  const std::int32_t y = Nearest(state, 2);
  return RunBody(state, "GetMapData", [&] {
    const TDungeon* const cellLevel = HeroCell(x, y);
    for (int layer = 0; layer < CELL_LAYERS; ++layer) {
      lua_pushinteger(state, cellLevel ? cellLevel->Cell(x, y, layer) : 0);
    }
    const TDungeon* const level = Player ? Player->Dungeon.get() : nullptr;
    lua_pushinteger(state, level ? level->Width : 0);
    lua_pushinteger(state, level ? level->Height : 0);
    lua_pushinteger(state, Depth);
    return 8;
  });
}

constexpr std::array<TScriptFunction, 12> FUNCTIONS = {{
    {"DrawText", WhileOpen<DrawText>},
    {"SetColor", WhileOpen<SetColor>},
    {"CreateObject", WhileOpen<CreateObject>},
    {"SyncObject", WhileOpen<SyncObject>},
    {"PrepareDungeon", WhileOpen<PrepareDungeon>},
    {"TileVisible", WhileOpen<TileVisible>},
    {"RemoveFromMap", WhileOpen<RemoveFromMap>},
    {"KeyHit", WhileOpen<KeyHit>},
    {"SwitchObjects", WhileOpen<SwitchObjects>},
    {"DebugLog", WhileOpen<DebugLog>},
    {"SetMapData", WhileOpen<SetMapData>},
    {"GetMapData", WhileOpen<GetMapData>},
}};

} // namespace

std::span<const TScriptFunction> ScriptFunctions() {
  return FUNCTIONS;
}

} // namespace kelvra::dungeon
