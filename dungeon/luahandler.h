// The Lua host of one game: its interpreter state, script loading and object mirroring.
#pragma once

#include <string>
#include <vector>

struct lua_State;

namespace kelvra::dungeon {

class TGameObject;

class TLuaHandler {
public:
  // A fresh state with the standard libraries and the twelve script functions.
  TLuaHandler();
  ~TLuaHandler();
  TLuaHandler(const TLuaHandler&) = delete;
  TLuaHandler& operator=(const TLuaHandler&) = delete;

  // The four script folders, then the four script files.
  int LoadScenario();
  // Every regular file directly in dir whose extension is "lua" (any case); a missing folder is skipped.
  int LoadDirectory(std::string dir);
  // Loads and runs one file; any error ends the program.
  int LoadFile(const std::string& path);
  // Writes the message to stderr unchanged and ends the process with exit code -1.
  [[noreturn]] void ThrowScriptError(const std::string& message);
  // The texts of the array at the top of the stack, which stays there.
  std::vector<std::string> ReadStringArray();
  // toLua non-zero: the object's mirrored fields into its table; 0: back from the table.
  int SyncObject(TGameObject& obj, int toLua);
  // Syncs, runs the table's method with the table as self when it exists, syncs back.
  int CallObjectMethod(TGameObject& obj, const std::string& method);

  lua_State* const LuaState;
};

} // namespace kelvra::dungeon
