// One level of the game: map cells with visibility and colour, objects, stairs, the level tree.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::dungeon {

class TGameObject;

constexpr std::uint8_t UNKNOWN = 1;
constexpr std::uint8_t OCCLUDED = 2;
constexpr std::uint8_t VISIBLE = 3;
constexpr int TILESIZE = 15;
constexpr int TILEWIDTH = 9;

// Number of bytes a map cell holds: character, visibility, red, green, blue.
constexpr int CELL_LAYERS = 5;

// The column or row that a step of by cells from from reaches, held to the 32-bit range: a target
// beyond it lies outside every grid, so such a step stays blocked.
std::int32_t StepTarget(std::int32_t from, std::int32_t by);
// The pixel of a cell's column or row for cells of that size, held to the int range: that far out
// nothing is drawn in the window.
int CellPixel(std::int32_t cell, int size);

class TDungeon {
public:
  using TObjectGrid = std::vector<std::weak_ptr<TGameObject>>;

  TDungeon() = default;
  // Frees the levels below that nothing else holds one by one, so that a tree of any depth goes
  // without a call per level.
  ~TDungeon();
  TDungeon(const TDungeon&) = delete;
  TDungeon& operator=(const TDungeon&) = delete;

  int IsWall(std::int32_t column, std::int32_t row) const;
  std::shared_ptr<TDungeon> MoveUp();
  std::shared_ptr<TDungeon> MoveLeft();
  std::shared_ptr<TDungeon> MoveRight();
  int Render();
  int PlaceObject(const std::shared_ptr<TGameObject>& obj);
  // 0 when the object now stands on a stair character, else 1.
  int MoveObject(const std::shared_ptr<TGameObject>& obj, std::int32_t column, std::int32_t row);
  int RemoveObject(const TGameObject& obj);

  // Only an empty object grid of that size, for a level being made. Script values size these two
  // grids: when the memory cannot be had, the program ends with a message.
  static std::shared_ptr<TDungeon> Prepare(std::int32_t width, std::int32_t height);
  // Parses a map text; the hero character makes the hero.
  static std::shared_ptr<TDungeon> Create(std::string text, const std::shared_ptr<TDungeon>& parent);
  // Cuts the links of the level tree holding this level, so that its levels go as soon as no object
  // stands on them any more.
  static void ReleaseTree(std::shared_ptr<TDungeon> level);

  bool Contains(std::int32_t column, std::int32_t row) const;
  // Byte of a cell's layer; the cell must lie on the map.
  std::uint8_t& Cell(std::int32_t column, std::int32_t row, int layer);
  std::uint8_t Cell(std::int32_t column, std::int32_t row, int layer) const;
  // The object standing on a cell, or nullptr (also off the grid).
  std::shared_ptr<TGameObject> ObjectAt(std::int32_t column, std::int32_t row) const;
  // Takes over a prepared object grid of width x height cells, cell by cell where both overlap.
  void TakeObjectGrid(const TDungeon& prepared);

  // The level above; the tree holds its levels from the top down.
  std::weak_ptr<TDungeon> Parent;
  std::shared_ptr<TDungeon> LeftChild;
  std::shared_ptr<TDungeon> RightChild;
  std::array<std::int32_t, 2> UpStairs{0, 0};
  std::array<std::int32_t, 2> LeftStairs{0, 0};
  std::array<std::int32_t, 2> RightStairs{0, 0};
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> MapData;
  TObjectGrid MapObjects;

private:
  // Cell index of a grid of this level's width.
  std::size_t Index(std::int32_t column, std::int32_t row) const;
  // Whether the cell lies on the object grid.
  bool InGrid(std::int32_t column, std::int32_t row) const;
  std::shared_ptr<TDungeon> Descend(std::shared_ptr<TDungeon>& child, int levelList);
  // Parses the rows of a map text.
  static std::shared_ptr<TDungeon> Parse(const std::vector<std::string>& rows,
                                         const std::shared_ptr<TDungeon>& parent);
  // The width the object grid was made with (differs from Width only in prepared grids).
  std::int32_t GridWidth = 0;
  std::int32_t GridHeight = 0;
};

} // namespace kelvra::dungeon
