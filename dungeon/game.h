// The game's program-wide state and its start: key hits, depth, hero, Lua host.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kelvra::dungeon {

class TPlayer;
class TLuaHandler;

// The sixteen keys a main-loop pass polls, in the order it reads them.
constexpr std::array<int, 16> POLLED_KEYS = {37, 39, 38, 40, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 84, 68};

// Hits of each polled key in the current pass (low 8 bits); all other entries stay 0.
extern std::array<std::uint8_t, 256> KeyHits;
// 0 on the start map, 1 on a surface level, one more per level below.
extern std::int32_t Depth;
extern std::shared_ptr<TPlayer> Player;
extern std::unique_ptr<TLuaHandler> LuaHandler;

// A fresh Lua host, the scenario and start map loaded, the font, and the first frame. The previous
// game's state is closed first.
int StartGame();
// Closes the game's Lua state, if there is one, and drops its handler: the one place where a state
// closes. The close runs script code (__gc metamethods), so it comes while LuaHandler still refers
// to the closing handler and everything the script functions use still stands: before a new game
// replaces the state, and at the end of the program before the screen goes.
void CloseLuaHandler();
// Draws the hero's current level.
int RenderDungeon();

// Where the text font lives: WINDIR + "\Fonts\lucon.ttf", backslashes read as separators.
std::string FontPath();

} // namespace kelvra::dungeon
