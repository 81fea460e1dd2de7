#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kelvra::platform {

TEST(Files, PathPieces) {
  struct Case {
    const char* Path;
    const char* Extension;
    const char* BaseName;
  };
  const Case cases[] = {{"Fractals/a.fractal", "fractal", "a"},
                        {"A.FRACTAL", "FRACTAL", "A"},
                        {"C.fractal.bak", "bak", "C.fractal"},
                        {"D", "", "D"},
                        {"dir.x/D", "", "D"},
                        {"C:\\x\\K.fractal", "fractal", "K"},
                        {".fractal", "fractal", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Extension(c.Path), c.Extension) << c.Path;
    EXPECT_EQ(BaseName(c.Path), c.BaseName) << c.Path;
  }
}

TEST(Files, ListingIsSortedAndMissingFolderIsEmpty) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("kelvra_files_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "sub");
  std::ofstream(dir / "b.lua") << "x";
  std::ofstream(dir / "a.lua") << "x";
  const auto names = ListFolder(dir.string());
  EXPECT_EQ(names, (std::vector<std::string>{"a.lua", "b.lua", "sub"}));
  EXPECT_TRUE(IsFile((dir / "a.lua").string()));
  EXPECT_FALSE(IsFile((dir / "sub").string()));
  EXPECT_TRUE(IsFolder((dir / "sub").string()));
  EXPECT_TRUE(ListFolder((dir / "missing").string()).empty());
  std::filesystem::remove_all(dir);
}

} // namespace kelvra::platform
