// TPixmap: pixel access, and PNG writing and reading through libpng.
#include "platform/pixmap.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>

namespace kelvra::platform {

namespace {

// Largest side accepted from a PNG file.
constexpr png_uint_32 MAX_PNG_SIDE = 32768;

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// libpng reports errors by a long jump back to the setjmp of the call in progress; its messages are
// not printed, the caller reports the failure itself.
void SilentError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void SilentWarning(png_structp, png_const_charp) {}

// The steps between setjmp and the jump hold only trivially destructible locals.
bool WriteImage(png_structp png, png_infop info, std::FILE* file, const TPixmap& pixmap) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 5);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixmap.Width()), static_cast<png_uint_32>(pixmap.Height()),
               8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < pixmap.Height(); ++y) {
    png_write_row(png, pixmap.Data() + static_cast<std::size_t>(y) * pixmap.Pitch());
  }
  png_write_end(png, info);
  return true;
}

// Reads the header and sets the transforms that turn every colour type into 8-bit RGBA.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32& width, png_uint_32& height) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, MAX_PNG_SIDE, MAX_PNG_SIDE);
  png_read_info(png, info);
  const png_byte type = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  return png_get_rowbytes(png, info) == static_cast<std::size_t>(width) * 4;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

} // namespace

TPixmap::TPixmap(int width, int height)
    : PixelWidth(std::max(width, 0)), PixelHeight(std::max(height, 0)),
      Bytes(static_cast<std::size_t>(PixelWidth) * PixelHeight * 4, 0) {}

void TPixmap::SetPixel(int x, int y, std::uint32_t argb) {
  if (x < 0 || y < 0 || x >= PixelWidth || y >= PixelHeight) {
    return;
  }
  std::uint8_t* p = Bytes.data() + static_cast<std::size_t>(y) * Pitch() + static_cast<std::size_t>(x) * 4;
  p[0] = static_cast<std::uint8_t>(argb >> 16);
  p[1] = static_cast<std::uint8_t>(argb >> 8);
  p[2] = static_cast<std::uint8_t>(argb);
  p[3] = static_cast<std::uint8_t>(argb >> 24);
}

std::uint32_t TPixmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= PixelWidth || y >= PixelHeight) {
    return 0;
  }
  const std::uint8_t* p =
      Bytes.data() + static_cast<std::size_t>(y) * Pitch() + static_cast<std::size_t>(x) * 4;
  return (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[0]) << 16) |
         (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}

bool TPixmap::WritePNG(const std::string& path) const {
  // PNG holds no empty image.
  if (PixelWidth == 0 || PixelHeight == 0) {
    return false;
  }
  TFile file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  const bool written = info != nullptr && WriteImage(png, info, file.get(), *this);
  png_destroy_write_struct(&png, &info);
  // Errors of the buffered output show at the latest when the file is closed.
  const bool flushed = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
  return std::fclose(file.release()) == 0 && written && flushed;
}

std::unique_ptr<TPixmap> TPixmap::ReadPNG(const std::string& path) {
  TFile file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    return nullptr;
  }
  png_byte signature[8];
  if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    return nullptr;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
  if (png == nullptr) {
    return nullptr;
  }
  png_infop info = png_create_info_struct(png);
  std::unique_ptr<TPixmap> pixmap;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  if (info != nullptr && ReadHeader(png, info, file.get(), width, height)) {
    try {
      pixmap = std::make_unique<TPixmap>(static_cast<int>(width), static_cast<int>(height));
      std::vector<png_bytep> rows(height);
      for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = pixmap->Data() + static_cast<std::size_t>(y) * pixmap->Pitch();
      }
      if (!ReadRows(png, info, rows.data())) {
        pixmap.reset();
      }
    } catch (const std::bad_alloc&) {
      pixmap.reset();
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return pixmap;
}

} // namespace kelvra::platform
