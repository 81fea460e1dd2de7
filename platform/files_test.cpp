/*
 * Tests the path helpers against a table of paths, and the folder listing, the file kinds and file
 * identity against real files and links made in a temporary folder. Each test makes its own
 * folder, named with the process id, clears it before use and removes it at the end.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kelvra::platform {

namespace {

// A new, empty folder of the test's own under the system's temporary folder.
std::filesystem::path FreshFolder(const std::string& name) {
  // remove_all first clears anything that an earlier run with the same process id left behind.
  const auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

} // namespace

TEST(Files, PathPieces) {
  struct Case {
    const char* Path;
    const char* Extension;
    const char* BaseName;
  };
  // The dot in "dir.x" belongs to a folder and is ignored; a name that is only ".fractal" has the
  // extension "fractal" and an empty base name.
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
  const auto dir = FreshFolder("kelvra_files_test");
  std::filesystem::create_directories(dir / "sub");
  // Each temporary stream creates its file and closes it at the end of the statement.
  std::ofstream(dir / "b.lua") << "x";
  std::ofstream(dir / "a.lua") << "x";
  const auto names = ListFolder(dir.string());
  // Folders are listed too, and the order is by name, not by creation: b.lua was made first.
  EXPECT_EQ(names, (std::vector<std::string>{"a.lua", "b.lua", "sub"}));
  EXPECT_TRUE(IsFile((dir / "a.lua").string()));
  EXPECT_FALSE(IsFile((dir / "sub").string()));
  EXPECT_TRUE(IsFolder((dir / "sub").string()));
  EXPECT_TRUE(ListFolder((dir / "missing").string()).empty());
  std::filesystem::remove_all(dir);
}

TEST(Files, SameFileIsTheSameDeviceAndInode) {
  const auto dir = FreshFolder("kelvra_files_same");
  std::filesystem::create_directories(dir / "sub");
  std::ofstream(dir / "a") << "x";
  std::ofstream(dir / "copy") << "x";
  std::filesystem::create_hard_link(dir / "a", dir / "hard");
  std::filesystem::create_symlink(dir / "a", dir / "link");
  std::filesystem::create_symlink(dir / "missing", dir / "dangling");
  const std::string a = (dir / "a").string();
  EXPECT_TRUE(IsSameFile(a, a));
  EXPECT_TRUE(IsSameFile(a, (dir / "sub/../a").string()));
  EXPECT_TRUE(IsSameFile(a, (dir / "hard").string()));
  EXPECT_TRUE(IsSameFile((dir / "link").string(), a));
  EXPECT_FALSE(IsSameFile(a, (dir / "copy").string())) << "the same bytes are another file";
  // A path to no file is not the same as itself, because stat fails.
  EXPECT_FALSE(IsSameFile((dir / "missing").string(), (dir / "missing").string()));
  EXPECT_FALSE(IsSameFile((dir / "dangling").string(), (dir / "missing").string()));
  EXPECT_TRUE(HasEntry(a));
  EXPECT_TRUE(HasEntry((dir / "sub").string()));
  // HasEntry sees the link itself although it leads nowhere, unlike IsSameFile above.
  EXPECT_TRUE(HasEntry((dir / "dangling").string()));
  EXPECT_FALSE(HasEntry((dir / "missing").string()));
  std::filesystem::remove_all(dir);
}

} // namespace kelvra::platform
