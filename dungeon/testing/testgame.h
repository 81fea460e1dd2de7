// Test helpers for the game rules: a recording screen, a fresh game state, Lua snippets.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <lua.hpp>
#include <string>
#include <vector>

#include "dungeon/conversions.h"
#include "dungeon/dungeon.h"
#include "dungeon/game.h"
#include "dungeon/gameobject.h"
#include "dungeon/luahandler.h"
#include "dungeon/scenario.h"
#include "dungeon/screen.h"

namespace kelvra::dungeon::testing {

// Whether a failed allocation reaches the game as std::bad_alloc. AddressSanitizer's operator new
// reports it and ends the process instead, so what the game does then cannot be seen under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool FAILED_ALLOCATIONS_THROW = false;
#elif defined(__has_feature)
constexpr bool FAILED_ALLOCATIONS_THROW = !__has_feature(address_sanitizer);
#else
constexpr bool FAILED_ALLOCATIONS_THROW = true;
#endif

// Remembers what the game draws.
class TRecordingScreen : public TScreen {
public:
  struct TText {
    int X, Y;
    std::string Text;
    int Red, Green, Blue;
  };
  void Cls() override {
    Texts.clear();
    ++Clears;
  }
  void SetColor(int red, int green, int blue) override { Color = {red, green, blue}; }
  void DrawText(int x, int y, const std::string& text) override {
    Texts.push_back({x, y, text, Color[0], Color[1], Color[2]});
  }
  void Flip() override { ++Flips; }
  bool LoadFont(const std::string&, int, int) override { return false; }
  void UseDefaultFont(int) override {}
  void Pause(int milliseconds) override { Paused += milliseconds; }
  void WaitKey() override { ++KeyWaits; }

  // The last text drawn at a pixel, or nullptr.
  const TText* At(int x, int y) const {
    for (auto it = Texts.rbegin(); it != Texts.rend(); ++it) {
      if (it->X == x && it->Y == y) {
        return &*it;
      }
    }
    return nullptr;
  }

  std::vector<TText> Texts;
  std::array<int, 3> Color{0, 0, 0};
  int Clears = 0, Flips = 0, Paused = 0, KeyWaits = 0;
};

// Makes a folder the working directory for the lifetime of the object.
class TWorkingDirectory {
public:
  explicit TWorkingDirectory(const std::filesystem::path& folder)
      : Previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~TWorkingDirectory() { std::filesystem::current_path(Previous); }

private:
  std::filesystem::path Previous;
};

inline std::filesystem::path TestData(const std::string& name) {
  return std::filesystem::path(KELVRA_TEST_DATA) / name;
}

// Runs a chunk in the game's state; its results are dropped.
inline void RunLua(const std::string& code) {
  lua_State* const state = LuaHandler->LuaState;
  if (luaL_dostring(state, code.c_str()) != 0) {
    ADD_FAILURE() << ValueText(state, -1);
    lua_pop(state, 1);
  }
}

// The value of a Lua expression as text.
inline std::string LuaText(const std::string& expression) {
  lua_State* const state = LuaHandler->LuaState;
  const int top = lua_gettop(state);
  if (luaL_dostring(state, ("return tostring(" + expression + ")").c_str()) != 0) {
    ADD_FAILURE() << ValueText(state, -1);
  }
  const std::string text = ValueText(state, -1);
  lua_settop(state, top);
  return text;
}

// Object prototypes are copied field by field.
constexpr const char* COPY_OBJECT = R"(
function CopyObject(prototype)
  local copy = {}
  for key, value in pairs(prototype) do copy[key] = value end
  return copy
end
)";

// A fresh game state with a new Lua host, the stair characters < >, hero @ and wall #.
class TGameTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetGlobals();
    LuaHandler = std::make_unique<TLuaHandler>();
    StairUpChar = '<';
    StairDownChar = '>';
    HeroChar = '@';
    WallChars = {'#'};
    SetScreen(&Recorder);
    RunLua(COPY_OBJECT);
  }
  void TearDown() override {
    SetScreen(nullptr);
    ResetGlobals();
  }
  static void ResetGlobals() {
    ObjectList.clear();
    ObjectMap.clear();
    ObjectCounter = 0;
    Player = nullptr;
    Depth = 0;
    KeyHits.fill(0);
    LevelList.clear();
    WallChars.clear();
    PreparedDungeon = nullptr;
    DifficultyDungeon = nullptr;
    SurfaceDungeon = nullptr;
    CloseLuaHandler();
  }
  // The Lua stack must be as it was after every host operation.
  int StackTop() const { return lua_gettop(LuaHandler->LuaState); }

  TRecordingScreen Recorder;
};

} // namespace kelvra::dungeon::testing
