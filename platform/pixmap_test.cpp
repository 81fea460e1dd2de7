// Tests of TPixmap: pixel layout, PNG round trip, other colour types, and damaged files.
#include "platform/pixmap.h"
#include "platform/testing/pngfile.h"

#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;

// Each test works in a temporary folder that SetUp makes and TearDown removes with everything in
// it, so a file written by one test never reaches the next.
class Pixmap : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the name keeps two test processes that run at once from sharing the
    // folder.
    Dir = fs::temp_directory_path() / ("kelvra_pixmap_test_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string File(const std::string& name) const { return (Dir / name).string(); }

  // Reads the whole file in binary mode, so any byte, including zero, comes back as it is.
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // A 2 x 1 PNG of the given colour type (with a two-entry palette when given) written with libpng's
  // own simple API.
  static void WriteTwoPixels(const std::string& path, png_uint_32 format, const void* pixels,
                             const void* palette) {
    // The simple API wants the structure zeroed apart from the fields it is given.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = format;
    image.colormap_entries = palette != nullptr ? 2 : 0;
    // A row stride of 0 means the rows are packed, width times the format's channels in bytes; a
    // failed ASSERT here ends only this helper, and the caller's check of the header byte then
    // fails.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, palette));
  }

  fs::path Dir;
};

TEST_F(Pixmap, PixelsAreStoredAsRgbaBytes) {
  TPixmap p(3, 2);
  EXPECT_EQ(p.Width(), 3);
  EXPECT_EQ(p.Height(), 2);
  // Pitch is width times 4 bytes: 3 x 4 = 12.
  EXPECT_EQ(p.Pitch(), 12u);
  EXPECT_EQ(p.GetPixel(2, 1), 0u);
  p.SetPixel(2, 1, 0x80112233);
  // Pixel (2, 1) begins at 1 x 12 + 2 x 4 = byte 20, and 0x80112233 lands there as R 0x11, G 0x22,
  // B 0x33, A 0x80.
  const std::uint8_t* px = p.Data() + 1 * p.Pitch() + 2 * 4;
  EXPECT_EQ(px[0], 0x11);
  EXPECT_EQ(px[1], 0x22);
  EXPECT_EQ(px[2], 0x33);
  EXPECT_EQ(px[3], 0x80);
  EXPECT_EQ(p.GetPixel(2, 1), 0x80112233u);

  // Outside the pixmap nothing is written.
  for (const auto& [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
    p.SetPixel(x, y, 0xFFFFFFFF);
    EXPECT_EQ(p.GetPixel(x, y), 0u);
  }
  // A negative side counts as 0.
  EXPECT_EQ(TPixmap(-4, 5).Width(), 0);

  // Sizes beyond int: a row of 2^29 pixels is 2^31 bytes, and a buffer that cannot exist is refused
  // like any allocation that fails.
  EXPECT_EQ(TPixmap(1 << 29, 0).Pitch(), std::size_t{1} << 31);
  // INT_MAX x INT_MAX pixels of 4 bytes come to almost 2^64 bytes, more than any allocation can
  // give.
  EXPECT_THROW(TPixmap(INT_MAX, INT_MAX), std::bad_alloc);
}

TEST_F(Pixmap, PngRoundTripIsExact) {
  // Sides that are not multiples of 2, 4 or 8.
  TPixmap p(37, 23); // odd sizes
  for (int y = 0; y < p.Height(); ++y) {
    for (int x = 0; x < p.Width(); ++x) {
      // The product wraps in 32 bits and spreads the values over all four channels, alpha
      // included, so a reader that dropped or premultiplied alpha would not round-trip.
      p.SetPixel(x, y, static_cast<std::uint32_t>(x * 7919 + y * 104729) * 2654435761u);
    }
  }
  const std::string path = File("round.png");
  ASSERT_TRUE(p.WritePNG(path));

  // IHDR: 8 bits, colour type 6 (RGBA), not interlaced.
  const std::string bytes = ReadBytes(path);
  // The signature takes 8 bytes, and the IHDR chunk's length and type take 8 more, so width and
  // height take bytes 16 to 23, bit depth byte 24, colour type byte 25, and the interlace method
  // byte 28.
  ASSERT_GT(bytes.size(), 29u);
  EXPECT_EQ(bytes[24], 8);
  EXPECT_EQ(bytes[25], 6);
  EXPECT_EQ(bytes[28], 0);

  const auto back = TPixmap::ReadPNG(path);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Width(), p.Width());
  ASSERT_EQ(back->Height(), p.Height());
  // Every byte of every row is compared, alpha included.
  EXPECT_TRUE(std::equal(p.Data(), p.Data() + p.Pitch() * p.Height(), back->Data()));
}

TEST_F(Pixmap, OtherColourTypesBecomeRgba) {
  const std::uint8_t rgb[] = {10, 20, 30, 40, 50, 60};
  const std::uint8_t grey[] = {7, 200};
  const std::uint8_t greyAlpha[] = {7, 100, 200, 50};
  const std::uint8_t indices[] = {1, 0};
  const std::uint8_t palette[] = {1, 2, 3, 250, 251, 252};
  const struct {
    const char* Name;
    png_uint_32 Format;
    const void* Pixels;
    const void* Palette;
    char ColourType; // as stored in the file's header
    std::uint32_t First, Second;
  } cases[] = {{"rgb.png", PNG_FORMAT_RGB, rgb, nullptr, 2, 0xFF0A141E, 0xFF28323C},
               {"grey.png", PNG_FORMAT_GRAY, grey, nullptr, 0, 0xFF070707, 0xFFC8C8C8},
               {"greyalpha.png", PNG_FORMAT_GA, greyAlpha, nullptr, 4, 0x64070707, 0x32C8C8C8},
               {"palette.png", PNG_FORMAT_RGB_COLORMAP, indices, palette, 3, 0xFFFAFBFC, 0xFF010203}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteTwoPixels(File(c.Name), c.Format, c.Pixels, c.Palette);
    // at() throws rather than reading past the end when the file is shorter than its header.
    ASSERT_EQ(ReadBytes(File(c.Name)).at(25), c.ColourType);
    const auto p = TPixmap::ReadPNG(File(c.Name));
    ASSERT_TRUE(p);
    // Worked values: grey 7 becomes 0xFF070707, grey 7 with alpha 100 (0x64) becomes 0x64070707,
    // and palette index 1 picks 250, 251, 252, giving 0xFFFAFBFC.
    EXPECT_EQ(p->GetPixel(0, 0), c.First);
    EXPECT_EQ(p->GetPixel(1, 0), c.Second);
  }
}

// Adam7 splits an image into seven passes over sub-grids, so small sides leave some passes empty:
// a 1 x 1 image has pixels in the first pass alone.
TEST_F(Pixmap, InterlacedRowsComeBackInPlace) {
  // Sizes whose passes are partly or wholly empty, and one of a pass's full size.
  const std::pair<png_uint_32, png_uint_32> sizes[] = {{13, 11}, {1, 1}, {1, 9},  {9, 1},
                                                       {2, 3},   {5, 6}, {16, 16}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    // height rows are written, so the whole image is present.
    ASSERT_TRUE(testing::WritePng(File("interlaced.png"), width, height, height, true));
    const auto interlaced = TPixmap::ReadPNG(File("interlaced.png"));
    ASSERT_TRUE(interlaced);
    ASSERT_EQ(interlaced->Width(), static_cast<int>(width));
    ASSERT_EQ(interlaced->Height(), static_cast<int>(height));
    for (png_uint_32 y = 0; y < height; ++y) {
      for (png_uint_32 x = 0; x < width; ++x) {
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        ASSERT_EQ(interlaced->GetPixel(px, py), testing::PatternPixel(px, py)) << x << ", " << y;
      }
    }
  }

  // One bit a pixel: the passes' rows end within bytes.
  ASSERT_TRUE(testing::WriteBitPng(File("plain.png"), 21, 19, false));
  ASSERT_TRUE(testing::WriteBitPng(File("interlaced.png"), 21, 19, true));
  const auto plain = TPixmap::ReadPNG(File("plain.png"));
  const auto interlaced = TPixmap::ReadPNG(File("interlaced.png"));
  ASSERT_TRUE(plain && interlaced);
  ASSERT_EQ(interlaced->Height(), 19);
  // The interlaced file must decode byte for byte as the same image stored without interlacing.
  EXPECT_TRUE(std::equal(plain->Data(), plain->Data() + plain->Pitch() * 19, interlaced->Data()));
  // A one-bit grey pixel becomes opaque white for 1 and opaque black for 0.
  EXPECT_EQ(interlaced->GetPixel(4, 1), testing::PatternBit(4, 1) ? 0xFFFFFFFFu : 0xFF000000u);
}

// The limit is inclusive: 16384 loads and 16385 is refused, in either direction.
TEST_F(Pixmap, SidesUpTo16384Load) {
  const struct {
    png_uint_32 Width, Height;
    bool Loads;
  } cases[] = {{16384, 2, true}, {2, 16384, true}, {16385, 1, false}, {32768, 2, false}, {1, 32768, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    ASSERT_TRUE(testing::WritePng(File("side.png"), c.Width, c.Height, c.Height));
    const auto p = TPixmap::ReadPNG(File("side.png"));
    EXPECT_EQ(p != nullptr, c.Loads);
    if (p) {
      EXPECT_EQ(p->Width(), static_cast<int>(c.Width));
      EXPECT_EQ(p->GetPixel(1, 1), testing::PatternPixel(1, 1));
    }
  }
}

// Peak memory of the process in KiB.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(Pixmap, TruncatedFileCostsMemoryForWhatItHoldsNotForItsClaim) {
  // A header claiming 16384 x 16384 (1 GiB of pixels) followed by eight rows.
  ASSERT_TRUE(testing::WritePng(File("claim.png"), 16384, 16384, 8));
  EXPECT_LT(fs::file_size(File("claim.png")), 4096u);
  const long before = PeakKilobytes();
  // The rows stop early, so the read fails.
  EXPECT_FALSE(TPixmap::ReadPNG(File("claim.png")));
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
}

TEST_F(Pixmap, TruncatedInterlacedFileCostsMemoryForWhatItHoldsNotForItsClaim) {
  // A one-bit image claiming 16384 x 16384 (1 GiB once RGBA) with its first pass alone: 2048 x 2048
  // pixels.
  ASSERT_TRUE(testing::WriteFirstPass(File("claim.png"), 16384));
  EXPECT_LT(fs::file_size(File("claim.png")), 1024u);
  const long before = PeakKilobytes();
  EXPECT_FALSE(TPixmap::ReadPNG(File("claim.png")));
  EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
}

TEST_F(Pixmap, DamagedOrMissingFilesAreCleanFailures) {
  TPixmap p(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      p.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * y * 977));
    }
  }
  ASSERT_TRUE(p.WritePNG(File("good.png")));
  const std::string good = ReadBytes(File("good.png"));

  std::string flipped = good;
  // Every seventh byte is inverted from byte 60, past the signature and IHDR, to 20 bytes before
  // the end, so the damage falls on the compressed data and its checksums.
  for (std::size_t i = 60; i < flipped.size() - 20; i += 7) {
    flipped[i] = static_cast<char>(~flipped[i]);
  }
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {{"empty.png", ""},
               {"text.png", "this is not a picture"},
               {"signature.png", good.substr(0, 8)},
               {"header.png", good.substr(0, 30)},
               {"truncated.png", good.substr(0, good.size() / 2)},
               {"flipped.png", flipped}};
  for (const auto& c : cases) {
    WriteBytes(File(c.Name), c.Bytes);
    EXPECT_FALSE(TPixmap::ReadPNG(File(c.Name))) << c.Name;
  }
  EXPECT_FALSE(TPixmap::ReadPNG(File("missing.png")));
  // Opening a folder as a PNG must fail rather than read nothing as an image.
  EXPECT_FALSE(TPixmap::ReadPNG(Dir.string())); // a folder
}

TEST_F(Pixmap, FailedWritesReportFailure) {
  const TPixmap p(16, 16);
  EXPECT_FALSE(p.WritePNG(File("no/such/folder/a.png")));
  // The path names the test folder itself.
  EXPECT_FALSE(p.WritePNG(Dir.string()));
  if (fs::exists("/dev/full")) {
    // Writes to /dev/full fail with ENOSPC, which tests that a failing write or flush is reported.
    EXPECT_FALSE(p.WritePNG("/dev/full")); // the device refuses every byte
  }
  // A PNG must have sides of at least 1, so a zero-width pixmap cannot be written.
  EXPECT_FALSE(TPixmap(0, 5).WritePNG(File("empty.png")));
}

} // namespace
} // namespace kelvra::platform
