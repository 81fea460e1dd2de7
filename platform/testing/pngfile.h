// Test helper: PNG files of any claimed size, complete or cut short after their first rows or passes.
#pragma once

#include <png.h>
#include <zlib.h>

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

// Pixel (x, y) of the one-bit pattern that WriteBitPng writes when asked: black or white.
inline bool PatternBit(png_uint_32 x, png_uint_32 y) {
  return (x * 3 + y * 5) % 7 < 3;
}

// The libpng steps of WriteBitPng and WriteFirstPass; row is a buffer of (width + 7) / 8 bytes. With
// idat set, the image data is that chunk, written as it is, and the file ends after it.
inline bool WriteBitPngSteps(png_structp png, png_infop info, std::FILE* file, png_uint_32 width,
                             png_uint_32 height, bool interlaced, png_bytep row,
                             const std::vector<png_byte>* idat) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (idat != nullptr) {
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), idat->data(), idat->size());
    return true;
  }
  const int passes = interlaced ? png_set_interlace_handling(png) : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      for (png_uint_32 x = 0; x < width; ++x) {
        const png_byte bit = static_cast<png_byte>(0x80 >> (x % 8));
        row[x / 8] = static_cast<png_byte>(PatternBit(x, y) ? row[x / 8] | bit : row[x / 8] & ~bit);
      }
      png_write_row(png, row);
    }
  }
  png_write_end(png, info);
  return true;
}

inline bool WriteBitPngFile(const std::string& path, png_uint_32 width, png_uint_32 height, bool interlaced,
                            const std::vector<png_byte>* idat) {
  std::FILE* const file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row((static_cast<std::size_t>(width) + 7) / 8, 0);
  const bool written = WriteBitPngSteps(png, info, file, width, height, interlaced, row.data(), idat);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

// Writes a complete one-bit grey PNG of width x height, interlaced when asked, whose pixels are the
// one-bit pattern. False when libpng fails.
inline bool WriteBitPng(const std::string& path, png_uint_32 width, png_uint_32 height, bool interlaced) {
  return WriteBitPngFile(path, width, height, interlaced, nullptr);
}

// Writes a one-bit grey interlaced PNG whose header claims side x side and that ends after the data
// of its first pass, all black, as a broken copy would: the rows of that pass (every eighth row and
// column) compressed and flushed, and nothing after them. False when libpng or zlib fails.
inline bool WriteFirstPass(const std::string& path, png_uint_32 side) {
  const png_uint_32 pass = (side + 7) / 8; // rows and columns of the first pass
  const std::vector<png_byte> rows(static_cast<std::size_t>(pass) * (1 + (pass + 7) / 8), 0); // filter 0
  z_stream stream{};
  if (deflateInit(&stream, 9) != Z_OK) {
    return false;
  }
  std::vector<png_byte> idat(deflateBound(&stream, static_cast<uLong>(rows.size())) + 64);
  stream.next_in = const_cast<png_bytep>(rows.data());
  stream.avail_in = static_cast<uInt>(rows.size());
  stream.next_out = idat.data();
  stream.avail_out = static_cast<uInt>(idat.size());
  const bool flushed = deflate(&stream, Z_SYNC_FLUSH) == Z_OK && stream.avail_in == 0;
  idat.resize(stream.total_out);
  deflateEnd(&stream);
  return flushed && WriteBitPngFile(path, side, side, true, &idat);
}

} // namespace kelvra::platform::testing
