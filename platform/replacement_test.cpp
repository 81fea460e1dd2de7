// Tests of TReplacement: unique new files that overwrite nothing, their mode, and the move.
#include "platform/replacement.h"
#include "platform/testing/filebytes.h"
#include "platform/testing/folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::WriteFileBytes;

using Replacement = testing::FolderTest;

TEST_F(Replacement, NewFilesHaveNamesOfTheirOwnAndOverwriteNothing) {
  const std::string path = PathOf("a.bin");
  WriteFileBytes(path, {1});
  WriteFileBytes(path + ".tmp", {2}); // the user's own file
  auto first = TReplacement::Open(path);
  auto second = TReplacement::Open(path);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->TemporaryPath(), second->TemporaryPath());
  for (const auto* replacement : {first.get(), second.get()}) {
    EXPECT_EQ(fs::path(replacement->TemporaryPath()).parent_path(), Dir);
    EXPECT_NE(replacement->TemporaryPath(), path + ".tmp");
  }
  EXPECT_EQ(Names().size(), 4u);

  std::fputc(3, first->File());
  ASSERT_TRUE(first->Finish());
  EXPECT_EQ(first->File(), nullptr);
  EXPECT_EQ(FileBytes(path), std::vector<unsigned char>{1}) << "finished, not yet in place";
  ASSERT_TRUE(first->Commit());
  EXPECT_EQ(FileBytes(path), std::vector<unsigned char>{3});
  second.reset();
  EXPECT_EQ(FileBytes(path + ".tmp"), std::vector<unsigned char>{2});
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.bin", "a.bin.tmp"}));
}

TEST_F(Replacement, NewTargetGetsTheModeOfAnyNewFile) {
  const mode_t old = ::umask(027);
  WriteFileBytes(PathOf("plain.bin"), {});
  auto replacement = TReplacement::Open(PathOf("new.bin"));
  ::umask(old);
  ASSERT_TRUE(replacement);
  ASSERT_TRUE(replacement->Commit());
  EXPECT_EQ(fs::status(PathOf("new.bin")).permissions(), fs::status(PathOf("plain.bin")).permissions());
  EXPECT_EQ(fs::status(PathOf("new.bin")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace
} // namespace kelvra::platform
