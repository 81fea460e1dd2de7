// TPixmap: an RGBA pixel buffer with PNG writing and reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::platform {

// Width x height pixels, four bytes each in the order R, G, B, A, rows one after another (a row is
// Pitch() bytes, a multiple of 4). A new pixmap is transparent black.
class TPixmap {
public:
  // The largest side that ReadPNG accepts.
  static constexpr int MAX_PNG_SIDE = 16384;

  // Negative sizes count as 0. Sizes and offsets are counted in std::size_t, so no side overflows
  // them; a buffer too large to hold raises std::bad_alloc.
  TPixmap(int width, int height);

  int Width() const { return PixelWidth; }
  int Height() const { return PixelHeight; }
  std::size_t Pitch() const { return static_cast<std::size_t>(PixelWidth) * 4; }
  std::uint8_t* Data() { return Bytes.data(); }
  const std::uint8_t* Data() const { return Bytes.data(); }

  // Pixels as 0xAARRGGBB. Writes outside the pixmap are ignored, reads there give 0.
  void SetPixel(int x, int y, std::uint32_t argb);
  std::uint32_t GetPixel(int x, int y) const;

  // 8-bit RGBA, not interlaced, zlib level 5, to the open file (flushed, not closed) or to a new file
  // at path; false on any failure.
  bool WritePNG(std::FILE* file) const;
  bool WritePNG(const std::string& path) const;
  // Any PNG, with palette, grey and RGB images made RGBA and 16-bit channels cut to 8; nullptr when
  // the file is missing, not a PNG, damaged, or a side is above MAX_PNG_SIDE. The rows are read one
  // by one into a buffer that grows with them (an interlaced image's pass by pass, each pass into a
  // buffer of its own), so a file that ends early costs memory for the rows it holds, not for the
  // size its header claims.
  static std::unique_ptr<TPixmap> ReadPNG(const std::string& path);

private:
  // Takes the bytes of width x height pixels as they are.
  TPixmap(int width, int height, std::vector<std::uint8_t> bytes);

  int PixelWidth;
  int PixelHeight;
  std::vector<std::uint8_t> Bytes;
};

} // namespace kelvra::platform
