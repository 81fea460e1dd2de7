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
  // toLua non-zero: the object's mirrored fields into its table; 0: back from the table. A Lua error
  // on the way (no table, a failing metamethod) is raised at once: for host code outside script
  // calls, where no protected call is active and Lua's panic function ends the program.
  int SyncObject(TGameObject& obj, int toLua);
  // As SyncObject, for script functions: 0, or Lua's error code with the message left on the stack,
  // for the function to raise once its own objects are gone.
  int TrySyncObject(TGameObject& obj, int toLua);
  // Stores the scripts' "CopyObject" of the prototype as the global name. A failing "CopyObject" ends
  // the program; another Lua error on the way comes back as for TrySyncObject.
  int CopyPrototype(const std::string& prototype, const std::string& name);
  // Syncs, runs the table's method with the table as self when it exists, syncs back.
  int CallObjectMethod(TGameObject& obj, const std::string& method);

  lua_State* const LuaState;
};

} // namespace kelvra::dungeon
