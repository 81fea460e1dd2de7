// Test helper: PNG files of any claimed size, complete or cut short after their first rows.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kelvra::platform::testing {

// Byte i of row y of the pattern that WritePng writes.
inline png_byte PatternByte(std::size_t i, png_uint_32 y) {
  return static_cast<png_byte>((i * 7 + y * 13) & 0xFF);
}

// Pixel (x, y) of the pattern as 0xAARRGGBB.
inline std::uint32_t PatternPixel(int x, int y) {
  const auto byte = [&](int channel) {
    return std::uint32_t{PatternByte(static_cast<std::size_t>(x) * 4 + channel, static_cast<png_uint_32>(y))};
  };
  return byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2);
}

// The libpng steps of WritePng; row is a buffer of width * 4 bytes. Only trivially destructible
// locals live between setjmp and libpng's jump back.
inline bool WritePngSteps(png_structp png, png_infop info, std::FILE* file, png_uint_32 width,
                          png_uint_32 height, png_uint_32 rows, bool interlaced, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_init_io(png, file);
  // Small data chunks, so that the rows written before a cut reach the file.
  png_set_compression_buffer_size(png, 256);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int passes = interlaced ? png_set_interlace_handling(png) : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < rows && y < height; ++y) {
      for (std::size_t i = 0; i < static_cast<std::size_t>(width) * 4; ++i) {
        row[i] = PatternByte(i, y);
      }
      png_write_row(png, row);
    }
  }
  if (rows >= height) {
    png_write_end(png, info);
  } else {
    png_write_flush(png);
  }
  return true;
}

// Writes an 8-bit RGBA PNG whose header claims width x height (interlaced when asked), then the first
// rows rows of the pattern. With rows < height the file ends there, cut short as a broken copy is
// (the data written so far flushed); otherwise it is complete. False when libpng fails.
inline bool WritePng(const std::string& path, png_uint_32 width, png_uint_32 height, png_uint_32 rows,
                     bool interlaced = false) {
  std::FILE* const file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
  const bool written = WritePngSteps(png, info, file, width, height, rows, interlaced, row.data());
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

} // namespace kelvra::platform::testing
