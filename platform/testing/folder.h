// Test fixture: a fresh folder of the test's own, removed at the end.
#pragma once

#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvra::platform::testing {

class FolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A folder per test suite and process: ctest runs the cases side by side.
    const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    Dir = std::filesystem::temp_directory_path() / ("kelvra_" + suite + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::string PathOf(const std::string& name) const { return (Dir / name).string(); }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const { return ListFolder(Dir.string()); }

  std::filesystem::path Dir;
};

} // namespace kelvra::platform::testing
