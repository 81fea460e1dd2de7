// The scenario the scripts define, and the level descriptions that make levels below the surface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::dungeon {

class TDungeon;

class TLevel {
public:
  // A new level of this description, child of the hero's current level.
  std::shared_ptr<TDungeon> CreateDungeon();
  // A description from the Lua table of that name.
  static std::shared_ptr<TLevel> Create(const std::string& name);

  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::string> Descriptors;
  std::vector<float> Probability;
};

class TScenario {
public:
  // Runs the scripts and reads the table "Scenario"; parses the start map.
  static int Load();
  // Fills LevelList from the scenario's level list number index; a new surface level.
  static std::shared_ptr<TDungeon> LoadLevels(int index);
};

// Position chosen by the probability walk for r in [0, 1), or -1 when none is.
int ChooseDescriptor(double r, const std::vector<float>& probability);

extern std::vector<std::uint8_t> WallChars;
extern std::uint8_t StairUpChar;
extern std::uint8_t StairDownChar;
extern std::uint8_t HeroChar;
extern std::vector<std::shared_ptr<TLevel>> LevelList;
extern std::shared_ptr<TDungeon> DifficultyDungeon;
extern std::string SurfaceText;
// The surface level made when the hero leaves the start map: the root that holds the level tree.
extern std::shared_ptr<TDungeon> SurfaceDungeon;
extern std::shared_ptr<TDungeon> PreparedDungeon;

} // namespace kelvra::dungeon
