// Game objects mirrored into Lua tables, and the hero.
#include "dungeon/gameobject.h"

#include <algorithm>
#include <lua.hpp>
#include <vector>

#include "dungeon/conversions.h"
#include "dungeon/dungeon.h"
#include "dungeon/game.h"
#include "dungeon/luahandler.h"
#include "dungeon/scenario.h"
#include "dungeon/screen.h"
#include "platform/input.h"

namespace kelvra::dungeon {

TObjectList ObjectList;
std::map<std::string, std::shared_ptr<TGameObject>> ObjectMap;
std::int32_t ObjectCounter = 0;

namespace {

bool At(const TGameObject& obj, const std::array<std::int32_t, 2>& cell) {
  return obj.TileX == cell[0] && obj.TileY == cell[1];
}

// The replacement of the list, the map and the counter when the hero dies.
void ForgetAllObjects() {
  for (const auto& obj : ObjectList) {
    obj->Listed = false;
  }
  ObjectList.clear();
  ObjectMap.clear();
  ObjectCounter = 0;
}

} // namespace

void Unlist(const std::shared_ptr<TGameObject>& obj) {
  obj->Listed = false;
  ObjectList.remove(obj);
}

void UnlistAllButHero() {
  for (auto it = ObjectList.begin(); it != ObjectList.end();) {
    if (*it == Player) {
      ++it;
    } else {
      (*it)->Listed = false;
      it = ObjectList.erase(it);
    }
  }
}

std::shared_ptr<TGameObject> TGameObject::Construct() {
  // The constructor is protected; make_shared needs a public one.
  struct TConstructible final : TGameObject {};
  std::shared_ptr<TGameObject> obj = std::make_shared<TConstructible>();
  obj->Listed = true;
  ObjectList.push_front(obj);
  return obj;
}

std::shared_ptr<TGameObject> TGameObject::FindObject(const std::string& name) {
  const auto found = ObjectMap.find(name);
  return found == ObjectMap.end() ? nullptr : found->second;
}

std::shared_ptr<TGameObject> TGameObject::CreateFromLua(const std::string& prototype,
                                                        std::shared_ptr<TDungeon> level, lua_State* thread) {
  if (!level && Player) {
    level = Player->Dungeon;
  }
  const std::shared_ptr<TGameObject> obj = Construct();
  obj->Name = prototype + std::to_string(ObjectCounter);
  obj->Dungeon = std::move(level);
  ObjectCounter += 1;

  // The object's table is the scripts' copy of the prototype. When a Lua error comes on the way, its
  // message stays on the stack for the script function to raise, and no half-made object stays.
  if (LuaHandler->CopyPrototype(prototype, obj->Name, thread) != 0 ||
      LuaHandler->TrySyncObject(*obj, 0, thread) != 0 || LuaHandler->TrySyncObject(*obj, 1, thread) != 0) {
    Unlist(obj);
    return nullptr;
  }
  ObjectMap[obj->Name] = obj;
  return obj;
}

int TGameObject::Update() {
  if (!(HP > 0)) {
    Die();
    return 0;
  }
  if (IsLowerCaseGlyph(Char)) {
    return 0;
  }
  LuaHandler->CallObjectMethod(*this, "Update");
  if (Dungeon) {
    Dungeon->MoveObject(shared_from_this(), StepTarget(TileX, MoveX), StepTarget(TileY, MoveY));
  }
  LuaHandler->SyncObject(*this, 1);
  return 0;
}

void TGameObject::Die() {
  const std::shared_ptr<TGameObject> self = shared_from_this();
  Unlist(self);
  ObjectMap.erase(Name);
  if (Dungeon) {
    Dungeon->RemoveObject(*this);
  }
  const bool hero = self == Player;
  if (hero) {
    Screen().Cls();
  }
  LuaHandler->CallObjectMethod(*this, "Death");
  lua_pushnil(LuaHandler->LuaState);
  lua_setfield(LuaHandler->LuaState, LUA_GLOBALSINDEX, Name.c_str());
  if (!hero) {
    return;
  }

  // The death screen, then a new game.
  TScreen& screen = Screen();
  screen.Flip();
  screen.Pause(1000);
  screen.WaitKey();
  ForgetAllObjects();
  TDungeon::ReleaseTree(Dungeon);
  Dungeon = nullptr;
  StartGame();
}

int TGameObject::UpdateAll() {
  // A copy of the list: objects added during the walk wait for the next turn, and the walk
  // survives the list's replacement at a restart.
  const std::vector<std::shared_ptr<TGameObject>> walk(ObjectList.begin(), ObjectList.end());
  for (const auto& obj : walk) {
    const TDungeon* const heroLevel = Player ? Player->Dungeon.get() : nullptr;
    if (obj->Listed && heroLevel && obj->Dungeon.get() == heroLevel) {
      obj->Update();
    }
  }
  return 0;
}

int TGameObject::Render(std::int32_t column, std::int32_t row) {
  TScreen& screen = Screen();
  screen.SetColor(255, 0, 0);
  screen.DrawText(CellPixel(column, TILEWIDTH), CellPixel(row, TILESIZE), Char);
  screen.SetColor(0, 255, 0);
  screen.DrawText(CellPixel(TileX, TILEWIDTH), CellPixel(TileY, TILESIZE), Char);
  return 0;
}

std::shared_ptr<TPlayer> TPlayer::Create(std::int32_t column, std::int32_t row,
                                         std::shared_ptr<TDungeon> level) {
  // Exactly one hero acts: the one made last.
  if (Player) {
    Unlist(Player);
  }
  auto hero = std::make_shared<TPlayer>();
  hero->Listed = true;
  ObjectList.push_front(hero);
  hero->Char = std::string(1, static_cast<char>(HeroChar));
  hero->Name = "Hero";
  ObjectMap["Hero"] = hero;

  Player = hero;
  hero->TileX = column;
  hero->TileY = row;
  hero->Dungeon = std::move(level);
  hero->Dungeon->PlaceObject(hero);
  return hero;
}

int TPlayer::UserInput() {
  const int columns = KeyHits[platform::KEY_RIGHT] - KeyHits[platform::KEY_LEFT];
  const int rows = KeyHits[platform::KEY_DOWN] - KeyHits[platform::KEY_UP];
  if (Dungeon &&
      Dungeon->MoveObject(shared_from_this(), StepTarget(TileX, columns), StepTarget(TileY, rows)) == 0) {
    TakeStairs();
  }
  return UpdateWorld();
}

void TPlayer::TakeStairs() {
  const std::shared_ptr<TGameObject> self = shared_from_this();
  const std::shared_ptr<TDungeon> level = Dungeon;
  if (At(*this, level->UpStairs)) {
    const std::shared_ptr<TDungeon> up = level->MoveUp();
    if (!up) {
      return;
    }
    // Back onto the down stair the hero came through.
    const auto& landing = up->LeftChild == level ? up->LeftStairs : up->RightStairs;
    up->MoveObject(self, landing[0], landing[1]);
    Dungeon = up;
    Depth = Depth != 0 ? Depth - 1 : 1;
  } else if (At(*this, level->LeftStairs) || At(*this, level->RightStairs)) {
    const bool left = At(*this, level->LeftStairs);
    Dungeon = left ? level->MoveLeft() : level->MoveRight();
    Dungeon->MoveObject(self, Dungeon->UpStairs[0], Dungeon->UpStairs[1]);
    Depth += 1;
  }
}

int TPlayer::UpdateWorld() {
  // Holds the hero while a death inside the walk replaces every reference to it.
  const std::shared_ptr<TGameObject> self = shared_from_this();
  Screen().Cls();
  UpdateAll();
  if (Dungeon) {
    Dungeon->Render();
  }
  Screen().Flip();
  return 0;
}

} // namespace kelvra::dungeon
