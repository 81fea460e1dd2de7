// One level of the game: map cells with visibility and colour, objects, stairs, the level tree.
#include "dungeon/dungeon.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "dungeon/game.h"
#include "dungeon/gameobject.h"
#include "dungeon/guard.h"
#include "dungeon/luahandler.h"
#include "dungeon/scenario.h"
#include "dungeon/screen.h"
#include "platform/fatal.h"

namespace kelvra::dungeon {

namespace {

// Rows of a map text: every "\r" removed, split at every "\n".
std::vector<std::string> SplitRows(std::string text) {
  // Removing every "\r" before splitting makes "\r\n" a single break. A lone "\r" joins its
  // neighbours, so "a\rb" is the one row "ab".
  std::erase(text, '\r');
  // Starting with one empty row means an empty text still yields one row, and a trailing "\n"
  // yields an empty last row. Parse can therefore always read rows.front().
  std::vector<std::string> rows(1);
  for (const char c : text) {
    if (c == '\n') {
      rows.emplace_back();
    } else {
      rows.back() += c;
    }
  }
  return rows;
}

// A value held to the 32-bit range.
std::int32_t Saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::int32_t StepTarget(std::int32_t from, std::int32_t by) {
  // The sum is formed in 64 bits, so it cannot overflow. A from of 2147483647 with a by of 1 stays
  // 2147483647 instead of wrapping to a negative column that could land on the map.
  return Saturated(std::int64_t{from} + by);
}

int CellPixel(std::int32_t cell, int size) {
  // Cell 477218589 at size 9 is 4294967301 in 64 bits. Clamped, it becomes INT_MAX rather than
  // wrapping round to pixel 5.
  return Saturated(std::int64_t{cell} * size);
}

bool TDungeon::Contains(std::int32_t column, std::int32_t row) const {
  // This checks the map size in Width and Height, while InGrid checks the object grid size. The
  // two differ only for prepared levels.
  return column >= 0 && row >= 0 && column < Width && row < Height;
}

std::size_t TDungeon::Index(std::int32_t column, std::int32_t row) const {
  // The index is row-major by GridWidth and computed in size_t, so a large row times width does
  // not wrap in 32 bits.
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(GridWidth) +
         static_cast<std::size_t>(column);
}

std::uint8_t& TDungeon::Cell(std::int32_t column, std::int32_t row, int layer) {
  // Each cell owns CELL_LAYERS consecutive bytes, so cell index times 5 plus layer picks the byte.
  // Nothing is bounds-checked here.
  return MapData[Index(column, row) * CELL_LAYERS + static_cast<std::size_t>(layer)];
}

std::uint8_t TDungeon::Cell(std::int32_t column, std::int32_t row, int layer) const {
  return MapData[Index(column, row) * CELL_LAYERS + static_cast<std::size_t>(layer)];
}

bool TDungeon::InGrid(std::int32_t column, std::int32_t row) const {
  return column >= 0 && row >= 0 && column < GridWidth && row < GridHeight;
}

std::shared_ptr<TGameObject> TDungeon::ObjectAt(std::int32_t column, std::int32_t row) const {
  // The slots hold weak links. Once an object is destroyed, lock gives nullptr, so its cell reads
  // as empty even without RemoveObject.
  return InGrid(column, row) ? MapObjects[Index(column, row)].lock() : nullptr;
}

int TDungeon::IsWall(std::int32_t column, std::int32_t row) const {
  if (!Contains(column, row)) {
    return 1;
  }
  const std::uint8_t c = Cell(column, row, 0);
  // The cell is a wall only if its layer-0 character is listed in WallChars. An emptied WallChars
  // therefore makes no cell a wall.
  return std::find(WallChars.begin(), WallChars.end(), c) != WallChars.end() ? 1 : 0;
}

int TDungeon::PlaceObject(const std::shared_ptr<TGameObject>& obj) {
  if (InGrid(obj->TileX, obj->TileY)) {
    // This overwrites whatever link the cell held. An earlier occupant keeps its TileX and TileY
    // but is no longer found there.
    MapObjects[Index(obj->TileX, obj->TileY)] = obj;
  }
  return 0;
}

int TDungeon::RemoveObject(const TGameObject& obj) {
  if (InGrid(obj.TileX, obj.TileY)) {
    MapObjects[Index(obj.TileX, obj.TileY)].reset();
  }
  return 0;
}

int TDungeon::MoveObject(const std::shared_ptr<TGameObject>& obj, std::int32_t column, std::int32_t row) {
  // Occupancy is tested before walls and off-map cells. A mover stepping onto its own cell finds
  // itself, and only the Player's bump calls the occupant's BumpInto.
  if (const auto occupant = ObjectAt(column, row)) {
    if (obj == Player) {
      LuaHandler->CallObjectMethod(*occupant, "BumpInto");
    }
    return 1;
  }
  // Walls and cells off the map block.
  if (IsWall(column, row) == 1) {
    return 1;
  }
  // RemoveObject clears the cell named by the object's current tile. The tile must therefore
  // change only after this call, or the old cell would keep its link.
  RemoveObject(*obj);
  obj->TileX = column;
  obj->TileY = row;
  PlaceObject(obj);
  const std::uint8_t c = Cell(column, row, 0);
  return c == StairUpChar || c == StairDownChar ? 0 : 1;
}

std::shared_ptr<TDungeon> TDungeon::MoveUp() {
  // Depth 0 loads the levels afresh through TScenario instead of walking the tree.
  if (Depth == 0) {
    return TScenario::LoadLevels(3);
  }
  // A surface level has nothing above it: the hero stays.
  const std::shared_ptr<TDungeon> parent = Parent.lock();
  if (!parent) {
    return nullptr;
  }
  // The hero leaves this level's object grid before the caller switches to the parent.
  RemoveObject(*Player);
  return parent;
}

std::shared_ptr<TDungeon> TDungeon::Descend(std::shared_ptr<TDungeon>& child, int levelList) {
  if (Depth == 0) {
    return TScenario::LoadLevels(levelList);
  }
  // A child level is made on the first descent and stored through the reference, so a later
  // descent returns the same level. At depth 1 the first description, entry 0, is used. A depth
  // beyond the list ends the program.
  if (!child) {
    const std::size_t entry = static_cast<std::size_t>(Depth - 1);
    if (entry >= LevelList.size()) {
      platform::EndWithError("The scenario has no level description for depth " + std::to_string(Depth + 1) +
                             ".\n");
    }
    child = LevelList[entry]->CreateDungeon();
  }
  RemoveObject(*Player);
  return child;
}

std::shared_ptr<TDungeon> TDungeon::MoveLeft() {
  return Descend(LeftChild, 2);
}

std::shared_ptr<TDungeon> TDungeon::MoveRight() {
  return Descend(RightChild, 1);
}

int TDungeon::Render() {
  TScreen& screen = Screen();
  for (std::int32_t row = 0; row < Height; ++row) {
    for (std::int32_t column = 0; column < Width; ++column) {
      const auto obj = ObjectAt(column, row);
      // An object is drawn only on a visible cell. Anywhere else the cell's character is drawn in
      // its layer colours, so objects on unknown or occluded cells stay hidden.
      if (obj && Cell(column, row, 1) == VISIBLE) {
        obj->Render(column, row);
      } else {
        screen.SetColor(Cell(column, row, 2), Cell(column, row, 3), Cell(column, row, 4));
        // Cell (1, 1) draws at pixel (9, 15), because columns step by TILEWIDTH and rows by
        // TILESIZE.
        screen.DrawText(CellPixel(column, TILEWIDTH), CellPixel(row, TILESIZE),
                        std::string(1, static_cast<char>(Cell(column, row, 0))));
      }
    }
  }
  return 0;
}

std::shared_ptr<TDungeon> TDungeon::Prepare(std::int32_t width, std::int32_t height) {
  return Guarded(
      [&] {
        auto level = std::make_shared<TDungeon>();
        // Negative sizes become 0, so Prepare(-2, 5) gets an empty grid instead of a huge size_t
        // product. Width, Height and MapData stay empty, and only the object grid exists.
        level->GridWidth = std::max(width, 0);
        level->GridHeight = std::max(height, 0);
        level->MapObjects.resize(static_cast<std::size_t>(level->GridWidth) *
                                 static_cast<std::size_t>(level->GridHeight));
        return level;
      },
      [&] { return "preparing a " + std::to_string(width) + " × " + std::to_string(height) + " map"; });
}

std::shared_ptr<TDungeon> TDungeon::Create(std::string text, const std::shared_ptr<TDungeon>& parent) {
  std::vector<std::string> rows;
  // rows lives outside both lambdas so the second one can report the split size. Before the split
  // it is empty, and the text stays generic.
  return Guarded(
      [&] {
        rows = SplitRows(std::move(text));
        return Parse(rows, parent);
      },
      [&] {
        return rows.empty() ? std::string("reading a map text")
                            : "reading a " + std::to_string(rows.front().size()) + " × " +
                                  std::to_string(rows.size()) + " map";
      });
}

std::shared_ptr<TDungeon> TDungeon::Parse(const std::vector<std::string>& rows,
                                          const std::shared_ptr<TDungeon>& parent) {
  // Both sides within the 32-bit range keep the byte count from wrapping.
  constexpr std::size_t limit = std::numeric_limits<std::int32_t>::max();
  // The width comes from the first row only. Later rows are padded with spaces or cut off at that
  // width.
  const std::size_t cells = rows.front().size() * rows.size();
  if (rows.front().size() > limit || rows.size() > limit ||
      cells > std::numeric_limits<std::size_t>::max() / CELL_LAYERS) {
    throw std::length_error("a map beyond the range of the grid");
  }
  auto level = std::make_shared<TDungeon>();
  level->Parent = parent;
  level->Width = static_cast<std::int32_t>(rows.front().size());
  level->Height = static_cast<std::int32_t>(rows.size());
  level->GridWidth = level->Width;
  level->GridHeight = level->Height;
  level->MapData.assign(cells * CELL_LAYERS, 0);
  level->MapObjects.resize(cells);

  for (std::int32_t row = 0; row < level->Height; ++row) {
    const std::string& line = rows[static_cast<std::size_t>(row)];
    for (std::int32_t column = 0; column < level->Width; ++column) {
      // Rows shorter than the first read as spaces where they end.
      const std::size_t at = static_cast<std::size_t>(column);
      const std::uint8_t c = at < line.size() ? static_cast<std::uint8_t>(line[at]) : ' ';
      // The hero character never stays in the map: TPlayer::Create gets the new level and the cell
      // becomes floor.
      if (c == HeroChar) {
        TPlayer::Create(column, row, level);
        level->Cell(column, row, 0) = '.';
      } else {
        level->Cell(column, row, 0) = c;
        if (c == StairUpChar) {
          level->UpStairs = {column, row};
        } else if (c == StairDownChar) {
          // The first down stair goes to LeftStairs and later ones overwrite RightStairs, so the
          // last one wins. The test reads column 0 as unset: in ">..>.>" the column-0 stair is
          // lost, Left becomes (3, 0) and Right becomes (5, 0).
          auto& stairs = level->LeftStairs[0] != 0 ? level->RightStairs : level->LeftStairs;
          stairs = {column, row};
        }
      }
      // Every cell starts UNKNOWN, and its colour layers stay 0 from the assign above.
      level->Cell(column, row, 1) = UNKNOWN;
    }
  }
  return level;
}

void TDungeon::TakeObjectGrid(const TDungeon& prepared) {
  // Only the overlap is copied. A 4 x 3 prepared grid taken by a 2 x 5 level copies 2 x 3 cells,
  // and Index uses each grid's own width so the rows line up.
  const std::int32_t width = std::min(GridWidth, prepared.GridWidth);
  const std::int32_t height = std::min(GridHeight, prepared.GridHeight);
  for (std::int32_t row = 0; row < height; ++row) {
    for (std::int32_t column = 0; column < width; ++column) {
      MapObjects[Index(column, row)] = prepared.MapObjects[prepared.Index(column, row)];
    }
  }
}

TDungeon::~TDungeon() {
  // A level whose last holder is the one going here gives up its own children before it goes, so
  // no destructor runs another one below it.
  std::vector<std::shared_ptr<TDungeon>> going;
  // Children are moved into a local list. A popped level whose use_count is 1 dies at the end of
  // its turn, so its children are moved out first and its own destructor finds none. A level held
  // elsewhere keeps its children.
  for (auto* child : {&LeftChild, &RightChild}) {
    if (*child) {
      going.push_back(std::move(*child));
    }
  }
  while (!going.empty()) {
    const std::shared_ptr<TDungeon> level = std::move(going.back());
    going.pop_back();
    if (level.use_count() == 1) {
      for (auto* child : {&level->LeftChild, &level->RightChild}) {
        if (*child) {
          going.push_back(std::move(*child));
        }
      }
    }
  }
}

void TDungeon::ReleaseTree(std::shared_ptr<TDungeon> level) {
  // Climbs through Parent to the top, stopping at a level whose parent has expired.
  while (level && !level->Parent.expired()) {
    level = level->Parent.lock();
  }
  // Each level's links are cut in turn, without a call per level.
  std::vector<std::shared_ptr<TDungeon>> pending;
  if (level) {
    pending.push_back(std::move(level));
  }
  while (!pending.empty()) {
    const std::shared_ptr<TDungeon> node = std::move(pending.back());
    pending.pop_back();
    for (auto* child : {&node->LeftChild, &node->RightChild}) {
      if (*child) {
        (*child)->Parent.reset();
        pending.push_back(std::move(*child));
      }
    }
  }
}

} // namespace kelvra::dungeon
