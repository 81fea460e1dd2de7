// The Lua host of one game: its interpreter state, script loading and object mirroring.
#include "dungeon/luahandler.h"

#include <cctype>
#include <lua.hpp>

#include "dungeon/conversions.h"
#include "dungeon/game.h"
#include "dungeon/gameobject.h"
#include "dungeon/guard.h"
#include "dungeon/scriptfunctions.h"
#include "platform/fatal.h"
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

// The state of the last handler dropped without Close: the process is ending, and the pointer keeps
// the state's memory in use until it has ended. Nothing reads it, so it is volatile: the compiler
// would drop a plain store, and the leak checker that runs after the exit handlers would find the
// state unreferenced.
lua_State* volatile UnclosedState = nullptr;

// Pushes the globals table of the game's state onto thread, a thread of that state (or the state
// itself); a coroutine's own globals may differ. The game's stack is as it was.
void PushGameGlobals(lua_State* thread, lua_State* game) {
  lua_pushvalue(game, LUA_GLOBALSINDEX);
  lua_xmove(game, thread, 1);
}

// The mirrored fields between an object and the table of its global, in the globals table at
// position globals, in either direction.
void CopyFields(lua_State* state, int globals, TGameObject& obj, int toLua) {
  lua_getfield(state, globals, obj.Name.c_str());
  const int table = lua_gettop(state);
  if (toLua != 0) {
    lua_pushnumber(state, obj.HP);
    lua_setfield(state, table, "HP");
    SetStringField(state, table, "Name", obj.Name);
    SetStringField(state, table, "Char", obj.Char);
    SetIntegerField(state, table, "TileX", obj.TileX);
    SetIntegerField(state, table, "TileY", obj.TileY);
    SetIntegerField(state, table, "MoveX", obj.MoveX);
    SetIntegerField(state, table, "MoveY", obj.MoveY);
  } else {
    const auto text = [](const std::string& value) { return value; };
    ReadField(state, table, "HP", obj.HP, ParseFloat);
    ReadField(state, table, "Name", obj.Name, text);
    ReadField(state, table, "Char", obj.Char, text);
    ReadField(state, table, "MoveX", obj.MoveX, ParseInteger);
    ReadField(state, table, "MoveY", obj.MoveY, ParseInteger);
  }
  lua_pop(state, 1);
}

// The steps below run inside lua_cpcall, so a Lua error they raise jumps over their own frames only.
// Those hold no object with a destructor at any call that may raise, and a C++ exception ends the
// program in them before it can reach the interpreter's frames.

struct TSyncRequest {
  lua_State* Game;
  TGameObject* Object;
  int ToLua;
};

int SyncFields(lua_State* state) {
  const auto& request = *static_cast<const TSyncRequest*>(lua_touserdata(state, 1));
  TGameObject& obj = *request.Object;
  PushGameGlobals(state, request.Game);
  const int globals = lua_gettop(state);
  Guarded([&] { CopyFields(state, globals, obj, request.ToLua); },
          [&] { return "copying the fields of the object \"" + obj.Name + "\""; });
  return 0;
}

struct TCopyRequest {
  lua_State* Game;
  const char* Prototype;
  const char* Name;
  bool CopyFailed;
};

int CopyAndStore(lua_State* state) {
  auto& request = *static_cast<TCopyRequest*>(lua_touserdata(state, 1));
  PushGameGlobals(state, request.Game);
  const int globals = lua_gettop(state);
  lua_getfield(state, globals, "CopyObject");
  lua_getfield(state, globals, request.Prototype);
  if (lua_pcall(state, 1, 1, 0) != 0) {
    request.CopyFailed = true;
    return lua_error(state);
  }
  lua_setfield(state, globals, request.Name);
  return 0;
}

struct TFileRequest {
  const char* Path;
};

// Loading allocates in Lua before the chunk runs (its name, the message of a file that cannot be
// read), and a collector step may come with it: a __gc that raises there fails this call too.
int LoadAndRun(lua_State* state) {
  const auto& request = *static_cast<const TFileRequest*>(lua_touserdata(state, 1));
  if (luaL_loadfile(state, request.Path) != 0) {
    return lua_error(state);
  }
  lua_call(state, 0, 0);
  return 0;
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
  if (!Closed) {
    UnclosedState = LuaState;
  }
}

void TLuaHandler::Close() {
  if (CloseBegun) {
    return;
  }
  CloseBegun = true;
  lua_close(LuaState);
  Closed = true;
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
  TFileRequest request{path.c_str()};
  if (lua_cpcall(LuaState, LoadAndRun, &request) != 0) {
    ThrowScriptError(ValueText(LuaState, -1));
  }
  return 0;
}

void TLuaHandler::ThrowScriptError(const std::string& message) {
  // Host text ends at its first zero byte.
  platform::EndWithError(std::string_view(message).substr(0, message.find('\0')));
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
  if (TrySyncObject(obj, toLua) != 0) {
    // No protected call is active here: Lua's panic function ends the program.
    lua_error(LuaState);
  }
  return 0;
}

int TLuaHandler::TrySyncObject(TGameObject& obj, int toLua, lua_State* thread) {
  TSyncRequest request{LuaState, &obj, toLua};
  return lua_cpcall(thread ? thread : LuaState, SyncFields, &request);
}

int TLuaHandler::CopyPrototype(const std::string& prototype, const std::string& name, lua_State* thread) {
  lua_State* const state = thread ? thread : LuaState;
  TCopyRequest request{LuaState, prototype.c_str(), name.c_str(), false};
  const int status = lua_cpcall(state, CopyAndStore, &request);
  if (status != 0 && request.CopyFailed) {
    ThrowScriptError(ValueText(state, -1));
  }
  return status;
}

void TLuaHandler::PushGlobal(lua_State* thread, const char* name) {
  PushGameGlobals(thread, LuaState);
  lua_getfield(thread, -1, name);
  lua_remove(thread, -2);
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
