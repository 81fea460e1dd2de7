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
  // Leaves a state that Close has not closed as it is: a handler is dropped unclosed only on the
  // way out of the process (os.exit, Lua's panic), where closing would run script code against a
  // game that is partly gone.
  ~TLuaHandler();
  TLuaHandler(const TLuaHandler&) = delete;
  TLuaHandler& operator=(const TLuaHandler&) = delete;

  // Closes the state while the game still stands. Its __gc metamethods run now; the script functions
  // they call raise an error instead of acting, which the close swallows.
  void Close();
  // Whether Close has begun: the state runs no more script functions.
  bool Closing() const { return CloseBegun; }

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
  // As SyncObject, for script functions, run on the thread that called them (the game's state or one
  // of its coroutines; nullptr for the game's state) with the game's globals: 0, or Lua's error code
  // with the message left on that thread's stack, for the function to raise once its own objects are
  // gone. The game's own stack stays as it was.
  int TrySyncObject(TGameObject& obj, int toLua, lua_State* thread = nullptr);
  // Stores the scripts' "CopyObject" of the prototype as the global name, running on the thread as
  // TrySyncObject does. A failing "CopyObject" ends the program with its message; another Lua error
  // on the way comes back as for TrySyncObject.
  int CopyPrototype(const std::string& prototype, const std::string& name, lua_State* thread = nullptr);
  // Pushes onto thread, a thread of the game's state, the game's global of that name (lua_getfield,
  // metamethods apply, a Lua error is raised on thread).
  void PushGlobal(lua_State* thread, const char* name);
  // Syncs, runs the table's method with the table as self when it exists, syncs back.
  int CallObjectMethod(TGameObject& obj, const std::string& method);

  lua_State* const LuaState;

private:
  bool CloseBegun = false;
  bool Closed = false;
};

} // namespace kelvra::dungeon
