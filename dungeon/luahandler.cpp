// The Lua host of one game: its interpreter state, script loading and object mirroring.
#include "dungeon/luahandler.h"

#include <cctype>
#include <lua.hpp>

#include "dungeon/conversions.h"
#include "dungeon/game.h"
#include "dungeon/gameobject.h"
#include "dungeon/scriptfunctions.h"
#include "platform/files.h"

namespace kelvra::dungeon {

namespace {

// Whether the extension of a folder entry is "lua", compared without regard to case.
bool HasLuaExtension(const std::string& entry) {
  std::string extension = platform::Extension(entry);
  for (char& c : extension) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return extension == "lua";
}

void SetIntegerField(lua_State* state, int table, const char* name, std::int32_t value) {
  lua_pushinteger(state, value);
  lua_setfield(state, table, name);
}

void SetStringField(lua_State* state, int table, const char* name, const std::string& value) {
  lua_pushstring(state, value.c_str());
  lua_setfield(state, table, name);
}

// Reads a field's text into target through convert; a nil field leaves target as it is.
template <typename T, typename Convert>
void ReadField(lua_State* state, int table, const char* name, T& target, Convert convert) {
  lua_getfield(state, table, name);
  if (!lua_isnil(state, -1)) {
    target = convert(ValueText(state, -1));
  }
  lua_pop(state, 1);
}

} // namespace

TLuaHandler::TLuaHandler() : LuaState(luaL_newstate()) {
  luaL_openlibs(LuaState);
  for (const TScriptFunction& function : ScriptFunctions()) {
    lua_pushcclosure(LuaState, function.Function, 0);
    lua_setfield(LuaState, LUA_GLOBALSINDEX, function.Name);
  }
}

TLuaHandler::~TLuaHandler() {
  lua_close(LuaState);
}

int TLuaHandler::LoadScenario() {
  for (const char* const dir : {"LevelDescriptors", "Levels", "Monsters", "Items"}) {
    LoadDirectory(dir);
  }
  for (const char* const file : {"KelvraRado.lua", "Functions.lua", "Lighting.lua", "Hero.lua"}) {
    LoadFile(file);
  }
  return 0;
}

int TLuaHandler::LoadDirectory(std::string dir) {
  if (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  if (!platform::IsFolder(dir)) {
    return 0;
  }
  for (const std::string& entry : platform::ListFolder(dir)) {
    const std::string path = dir + "/" + entry;
    if (platform::IsFile(path) && HasLuaExtension(entry)) {
      LoadFile(path);
    }
  }
  return 0;
}

int TLuaHandler::LoadFile(const std::string& path) {
  if (luaL_loadfile(LuaState, path.c_str()) != 0 || lua_pcall(LuaState, 0, 0, 0) != 0) {
    ThrowScriptError(ValueText(LuaState, -1));
  }
  return 0;
}

void TLuaHandler::ThrowScriptError(const std::string& message) {
  // Host text ends at its first zero byte.
  FatalError(message.substr(0, message.find('\0')));
}

std::vector<std::string> TLuaHandler::ReadStringArray() {
  std::vector<std::string> texts;
  const std::size_t count = lua_objlen(LuaState, -1);
  texts.reserve(count);
  for (std::size_t i = 1; i <= count; ++i) {
    lua_pushinteger(LuaState, static_cast<lua_Integer>(i));
    lua_gettable(LuaState, -2);
    texts.push_back(ValueText(LuaState, -1));
    lua_pop(LuaState, 1);
  }
  return texts;
}

int TLuaHandler::SyncObject(TGameObject& obj, int toLua) {
  lua_getfield(LuaState, LUA_GLOBALSINDEX, obj.Name.c_str());
  const int table = lua_gettop(LuaState);
  if (toLua != 0) {
    lua_pushnumber(LuaState, obj.HP);
    lua_setfield(LuaState, table, "HP");
    SetStringField(LuaState, table, "Name", obj.Name);
    SetStringField(LuaState, table, "Char", obj.Char);
    SetIntegerField(LuaState, table, "TileX", obj.TileX);
    SetIntegerField(LuaState, table, "TileY", obj.TileY);
    SetIntegerField(LuaState, table, "MoveX", obj.MoveX);
    SetIntegerField(LuaState, table, "MoveY", obj.MoveY);
  } else {
    const auto text = [](const std::string& value) { return value; };
    ReadField(LuaState, table, "HP", obj.HP, ParseFloat);
    ReadField(LuaState, table, "Name", obj.Name, text);
    ReadField(LuaState, table, "Char", obj.Char, text);
    ReadField(LuaState, table, "MoveX", obj.MoveX, ParseInteger);
    ReadField(LuaState, table, "MoveY", obj.MoveY, ParseInteger);
  }
  lua_pop(LuaState, 1);
  return 0;
}

int TLuaHandler::CallObjectMethod(TGameObject& obj, const std::string& method) {
  SyncObject(obj, 1);
  lua_getfield(LuaState, LUA_GLOBALSINDEX, obj.Name.c_str());
  lua_getfield(LuaState, -1, method.c_str());
  if (lua_isnil(LuaState, -1)) {
    lua_pop(LuaState, 2);
  } else {
    lua_insert(LuaState, -2);
    if (lua_pcall(LuaState, 1, 0, 0) != 0) {
      ThrowScriptError(ValueText(LuaState, -1));
    }
  }
  SyncObject(obj, 0);
  return 0;
}

} // namespace kelvra::dungeon
