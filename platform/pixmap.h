// TPixmap: an RGBA pixel buffer with PNG writing and reading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvra::platform {

// Width x height pixels, four bytes each in the order R, G, B, A, rows one after another (a row is
// Pitch() bytes, a multiple of 4). A new pixmap is transparent black.
class TPixmap {
public:
  // Negative sizes count as 0.
  TPixmap(int width, int height);

  int Width() const { return PixelWidth; }
  int Height() const { return PixelHeight; }
  int Pitch() const { return PixelWidth * 4; }
  std::uint8_t* Data() { return Bytes.data(); }
  const std::uint8_t* Data() const { return Bytes.data(); }

  // Pixels as 0xAARRGGBB. Writes outside the pixmap are ignored, reads there give 0.
  void SetPixel(int x, int y, std::uint32_t argb);
  std::uint32_t GetPixel(int x, int y) const;

  // 8-bit RGBA, not interlaced, zlib level 5; false on any failure.
  bool WritePNG(const std::string& path) const;
  // Any PNG, with palette, grey and RGB images made RGBA and 16-bit channels cut to 8; nullptr when
  // the file is missing, not a PNG or damaged.
  static std::unique_ptr<TPixmap> ReadPNG(const std::string& path);

private:
  int PixelWidth;
  int PixelHeight;
  std::vector<std::uint8_t> Bytes;
};

} // namespace kelvra::platform
