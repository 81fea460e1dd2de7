// Game objects mirrored into Lua tables, and the hero.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

struct lua_State;

namespace kelvra::dungeon {

class TDungeon;

class TGameObject : public std::enable_shared_from_this<TGameObject> {
public:
  virtual ~TGameObject() = default;

  // Draws Char in red at the grid cell where it was found, then in green at its own tile.
  virtual int Render(std::int32_t column, std::int32_t row);
  // One turn: act through Lua and step, or die when HP is not above 0.
  virtual int Update();

  // The object stored under the name in ObjectMap, or nullptr.
  static std::shared_ptr<TGameObject> FindObject(const std::string& name);
  // Updates every listed object on the hero's level, newest first.
  static int UpdateAll();
  // A new object from the Lua prototype of that name; on the hero's level when level is null. For
  // script functions, called on thread (nullptr: the game's state): nullptr, with Lua's message on
  // that thread's stack, when a Lua error comes on the way.
  static std::shared_ptr<TGameObject>
  CreateFromLua(const std::string& prototype, std::shared_ptr<TDungeon> level, lua_State* thread = nullptr);
  // Creates an object and puts it at the front of ObjectList.
  static std::shared_ptr<TGameObject> Construct();

  float HP = 10.0f;
  std::shared_ptr<TDungeon> Dungeon;
  std::string Name;
  std::string Char;
  std::int32_t TileX = 0;
  std::int32_t TileY = 0;
  std::int32_t MoveX = 0;
  std::int32_t MoveY = 0;

  // Whether the object is still in ObjectList (walks skip it once it is not).
  bool Listed = false;

protected:
  TGameObject() = default;
  void Die();
};

class TPlayer final : public TGameObject {
public:
  // The hero's key step, stairs and depth, then UpdateWorld.
  int UserInput();
  // Clears, updates the level's objects, draws the level and flips.
  int UpdateWorld();

  // A new hero at the cell of the level; it becomes Player, and the hero before it leaves ObjectList.
  static std::shared_ptr<TPlayer> Create(std::int32_t column, std::int32_t row,
                                         std::shared_ptr<TDungeon> level);

private:
  void TakeStairs();
};

using TObjectList = std::list<std::shared_ptr<TGameObject>>;

// Every live object, newest first.
extern TObjectList ObjectList;
extern std::map<std::string, std::shared_ptr<TGameObject>> ObjectMap;
extern std::int32_t ObjectCounter;

// Takes the object out of ObjectList.
void Unlist(const std::shared_ptr<TGameObject>& obj);
// Empties ObjectList except for the hero, who goes on acting on every level.
void UnlistAllButHero();

} // namespace kelvra::dungeon
