// Tests of TStream: byte layout, the read and write errors, and replacing writes.
#include "platform/stream.h"
#include "platform/testing/filebytes.h"
#include "platform/testing/filesizelimit.h"
#include "platform/testing/folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::WriteFileBytes;

using StreamTest = testing::FolderTest;

// Expected are 17 bytes: 0xAB, then 320 as 40 01 00 00 right after it with no padding, then -2 as
// FE FF FF FF, 60.0f as 00 00 70 42 and 1.0f as 00 00 80 3F. A single name afterwards shows that
// Close leaves no new file behind.
TEST_F(StreamTest, WritesLittleEndianWithoutAlignment) {
  const std::string path = PathOf("a.bin");
  auto stream = TStream::Open(path, false, true);
  ASSERT_TRUE(stream);
  stream->WriteByte(0xAB);
  stream->WriteInt(320);
  stream->WriteInt(-2);
  stream->WriteFloat(60.0f);
  stream->WriteFloat(1.0f);
  stream->Close();
  const std::vector<unsigned char> expected = {0xAB, 0x40, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,
                                               0x00, 0x00, 0x70, 0x42, 0x00, 0x00, 0x80, 0x3F};
  EXPECT_EQ(FileBytes(path), expected);
  EXPECT_EQ(Names(), std::vector<std::string>{"a.bin"});
}

TEST_F(StreamTest, ReadsBackEveryValueUnchanged) {
  const std::string path = PathOf("a.bin");
  // These values need more than a plain comparison: NaN equals nothing, so isnan tests it, and
  // -0.0f equals 0.0f, so signbit tests it. INT32_MIN and 255 sit at the ends of their ranges.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  {
    auto stream = TStream::Open(path, false, true);
    ASSERT_TRUE(stream);
    stream->WriteByte(2);
    for (const float f : {0.003f, -inf, nan, -0.0f}) {
      stream->WriteFloat(f);
    }
    stream->WriteInt(std::numeric_limits<std::int32_t>::min());
    stream->WriteByte(255);
    stream->Close();
  }
  auto stream = TStream::Open(path, true, false);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->ReadByte(), 2);
  EXPECT_EQ(stream->ReadFloat(), 0.003f);
  EXPECT_EQ(stream->ReadFloat(), -inf);
  EXPECT_TRUE(std::isnan(stream->ReadFloat()));
  EXPECT_TRUE(std::signbit(stream->ReadFloat()));
  EXPECT_EQ(stream->ReadInt(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(stream->ReadByte(), 255);
  try {
    stream->ReadByte();
    FAIL() << "read past the end did not raise";
  } catch (const TStreamError& error) {
    EXPECT_STREQ(error.what(), "Error reading from stream");
  }
}

// Three bytes cannot fill a 4-byte int, and an empty file cannot fill a float.
TEST_F(StreamTest, IncompleteFieldRaisesReadError) {
  const std::string path = PathOf("short.bin");
  WriteFileBytes(path, {1, 2, 3});
  auto stream = TStream::Open(path, true, false);
  ASSERT_TRUE(stream);
  EXPECT_THROW(stream->ReadInt(), TStreamError);
  // The file is rewritten while the first stream is still open; assigning the new stream drops the
  // old one.
  WriteFileBytes(path, {});
  stream = TStream::Open(path, true, false);
  ASSERT_TRUE(stream);
  EXPECT_THROW(stream->ReadFloat(), TStreamError);
}

// The cases are a missing file for reading, a missing parent folder for writing, a folder both
// ways (refused before fopen), and an existing file with neither flag.
TEST_F(StreamTest, UnopenablePathsYieldNoStream) {
  fs::create_directories(Dir / "folder");
  EXPECT_FALSE(TStream::Open(PathOf("missing.bin"), true, false));
  EXPECT_FALSE(TStream::Open(PathOf("nofolder/a.bin"), false, true));
  EXPECT_FALSE(TStream::Open(PathOf("folder"), true, false));
  EXPECT_FALSE(TStream::Open(PathOf("folder"), false, true));
  WriteFileBytes(PathOf("a.bin"), {1});
  EXPECT_FALSE(TStream::Open(PathOf("a.bin"), false, false));
}

TEST_F(StreamTest, ReplacingWriteKeepsOldFileUntilClosed) {
  const std::string path = PathOf("a.bin");
  WriteFileBytes(path, {9, 9, 9, 9, 9, 9});
  // Each pass drops the stream without Close, once right after writing and once after Finish. Both
  // passes must leave the old six bytes and no extra file.
  for (const bool finish : {false, true}) {
    auto stream = TStream::Open(path, false, true);
    ASSERT_TRUE(stream);
    stream->WriteInt(7);
    if (finish) {
      stream->Finish();
      EXPECT_THROW(stream->WriteInt(8), TStreamError) << "a finished stream takes no more bytes";
    }
    EXPECT_EQ(Names().size(), 2u) << "the new file stands beside the old one";
    // Dropped without Close: the old file stays.
  }
  EXPECT_EQ(FileBytes(path), (std::vector<unsigned char>{9, 9, 9, 9, 9, 9}));
  EXPECT_EQ(Names(), std::vector<std::string>{"a.bin"});

  auto stream = TStream::Open(path, false, true);
  ASSERT_TRUE(stream);
  stream->WriteInt(7);
  stream->Finish();
  // Finish alone does not move the new file into place, so the old six bytes still show.
  EXPECT_EQ(FileBytes(path).size(), 6u);
  stream->Close();
  // Only the four written bytes remain; nothing of the old file's longer tail is kept.
  EXPECT_EQ(FileBytes(path), (std::vector<unsigned char>{7, 0, 0, 0}));
  EXPECT_EQ(Names(), std::vector<std::string>{"a.bin"});
}

// A write through a symbolic link must replace the target, leave the link a link, and carry over
// the target's permissions, including the less usual group write bit.
TEST_F(StreamTest, ReplacingWriteKeepsLinksAndPermissions) {
  const std::string real = PathOf("real.bin");
  const std::string link = PathOf("link.bin");
  WriteFileBytes(real, {1});
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
  fs::create_symlink(real, link);
  auto stream = TStream::Open(link, false, true);
  ASSERT_TRUE(stream);
  stream->WriteByte(5);
  stream->Close();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(FileBytes(real), (std::vector<unsigned char>{5}));
  EXPECT_EQ(fs::status(real).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
}

// A file size limit makes the disk refuse the bytes, as a full disk would.
TEST_F(StreamTest, FailedWriteRaisesWriteErrorAndKeepsOldFile) {
  const std::string path = PathOf("a.bin");
  WriteFileBytes(path, {1, 2, 3, 4});
  bool raised = false;
  {
    // 100 bytes are allowed while 200 ints need 800, so some write must fail. The failure may
    // surface in a WriteInt or only in Close, which is why both share one try.
    const testing::TFileSizeLimit limit(100);
    ASSERT_TRUE(limit.Set);
    auto stream = TStream::Open(path, false, true);
    // If the stream fails to open, raised stays false and the test fails.
    if (stream) {
      try {
        for (int i = 0; i < 200; ++i) {
          stream->WriteInt(i);
        }
        stream->Close();
      } catch (const TStreamError& error) {
        raised = std::string(error.what()) == "Error writing to stream";
      }
    }
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(FileBytes(path), (std::vector<unsigned char>{1, 2, 3, 4}));
  EXPECT_EQ(Names(), std::vector<std::string>{"a.bin"});
}

} // namespace
} // namespace kelvra::platform
