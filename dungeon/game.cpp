// The game's program-wide state and its start: key hits, depth, hero, Lua host.
#include "dungeon/game.h"

#include <cstdlib>

#include "dungeon/dungeon.h"
#include "dungeon/gameobject.h"
#include "dungeon/luahandler.h"
#include "dungeon/scenario.h"
#include "dungeon/screen.h"
#include "platform/fatal.h"

namespace kelvra::dungeon {

std::array<std::uint8_t, 256> KeyHits{};
std::int32_t Depth = 0;
std::shared_ptr<TPlayer> Player;
std::unique_ptr<TLuaHandler> LuaHandler;

std::string FontPath() {
  const char* const windir = std::getenv("WINDIR");
  std::string path = std::string(windir ? windir : "") + "\\Fonts\\lucon.ttf";
  for (char& c : path) {
    if (c == '\\') {
      c = '/';
    }
  }
  return path;
}

void CloseLuaHandler() {
  if (LuaHandler) {
    LuaHandler->Close();
    LuaHandler.reset();
  }
}

int StartGame() {
  Depth = 0;
  // The old state goes first: nothing of the previous game is used again.
  CloseLuaHandler();
  LuaHandler = std::make_unique<TLuaHandler>();
  const std::shared_ptr<TPlayer> previousHero = Player;
  TScenario::Load();
  if (!Player || Player == previousHero) {
    platform::EndWithError("The start map of the scenario holds no hero character.\n");
  }

  TScreen& screen = Screen();
  if (!screen.LoadFont(FontPath(), 14, 1)) {
    screen.UseDefaultFont(14);
  }
  const std::shared_ptr<TPlayer> hero = Player;
  hero->UpdateWorld();
  return 0;
}

int RenderDungeon() {
  if (Player && Player->Dungeon) {
    Player->Dungeon->Render();
  }
  return 0;
}

} // namespace kelvra::dungeon
