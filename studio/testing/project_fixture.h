// Test fixture of the project tests: a fresh working folder, collected failure messages, file bytes.
#pragma once

#include "platform/filecalls.h"
#include "platform/pixmap.h"
#include "platform/testing/filebytes.h"
#include "renderer/renderer.h"
#include "studio/project.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvra::studio {

class ProjectFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    renderer::InitRenderer();
    OldFolder = std::filesystem::current_path();
    Folder = std::filesystem::temp_directory_path() / ("kelvra_project_" + std::to_string(getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    std::filesystem::current_path(Folder);
    ProjectHooks().ShowError = [this](const wxString& text) { Errors.push_back(text); };
  }

  void TearDown() override {
    ProjectHooks() = TProjectHooks();
    platform::FileCalls() = platform::TFileCalls();
    std::filesystem::current_path(OldFolder);
    std::filesystem::remove_all(Folder);
  }

  // A project with the standard scene, saved to path unless path is empty.
  static std::unique_ptr<TProject> StandardProject(const wxString& name, const wxString& path = "") {
    auto project = TProject::Create(name);
    project->SetStandardValues();
    project->SetPath(path);
    return project;
  }

  // Saves project "a" with a 2 x 2 image: the old record "a.fractal" and PNG "Renderings/a.png"
  // that a later save replaces.
  static void SaveOldPair() {
    auto old = StandardProject("a", "a.fractal");
    old->Image = std::make_shared<platform::TPixmap>(2, 2);
    ASSERT_EQ(old->SaveToFile(), 0);
  }

  // A noise image whose PNG takes about 4 bytes a pixel.
  static std::shared_ptr<platform::TPixmap> NoiseImage(int side) {
    auto image = std::make_shared<platform::TPixmap>(side, side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        image->SetPixel(x, y, static_cast<std::uint32_t>(x * 7919 + y * 104729) * 2654435761u);
      }
    }
    return image;
  }

  // The little-endian float at offset.
  static float FloatAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    const std::uint32_t bits = std::uint32_t{bytes.at(offset)} | std::uint32_t{bytes.at(offset + 1)} << 8 |
                               std::uint32_t{bytes.at(offset + 2)} << 16 |
                               std::uint32_t{bytes.at(offset + 3)} << 24;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  std::filesystem::path OldFolder;
  std::filesystem::path Folder;
  std::vector<wxString> Errors;
};

} // namespace kelvra::studio
