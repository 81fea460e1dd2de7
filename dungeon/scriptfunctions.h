// The twelve functions the host registers into every game's Lua state.
#pragma once

#include <span>

struct lua_State;

namespace kelvra::dungeon {

struct TScriptFunction {
  const char* Name;
  int (*Function)(lua_State*);
};

// The functions in the order of their registration.
std::span<const TScriptFunction> ScriptFunctions();

} // namespace kelvra::dungeon
