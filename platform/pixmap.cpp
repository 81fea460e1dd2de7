// TPixmap: pixel access, and PNG writing and reading through libpng.
#include "platform/pixmap.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>

namespace kelvra::platform {

namespace {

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

// Reads the header and sets the transforms that turn every colour type into 8-bit RGBA. The rows of
// an interlaced image then come pass by pass, each as wide as its pass.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32& width, png_uint_32& height,
                bool& interlaced) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, TPixmap::MAX_PNG_SIDE, TPixmap::MAX_PNG_SIDE);
  png_read_info(png, info);
  const png_byte type = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
  png_read_update_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  return png_get_rowbytes(png, info) == static_cast<std::size_t>(width) * 4;
}

bool ReadRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_row(png, row, nullptr);
  return true;
}

bool ReadEnd(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_end(png, info);
  return true;
}

// Makes room in bytes for end bytes, growing by doubling up to total, so that memory follows the
// rows that have come.
void Grow(std::vector<std::uint8_t>& bytes, std::size_t end, std::size_t total) {
  if (bytes.capacity() < end) {
    bytes.reserve(std::min(std::max(end, 2 * bytes.capacity()), total));
  }
  bytes.resize(end);
}

// Reads the rows of an image that is not interlaced into bytes as they come; false when libpng fails.
bool ReadRows(png_structp png, png_uint_32 width, png_uint_32 height, std::vector<std::uint8_t>& bytes) {
  const std::size_t pitch = static_cast<std::size_t>(width) * 4;
  for (png_uint_32 y = 0; y < height; ++y) {
    Grow(bytes, pitch * (y + 1), pitch * height);
    if (!ReadRow(png, bytes.data() + pitch * y)) {
      return false;
    }
  }
  return true;
}

// The last of the seven passes of an interlaced image holds the odd rows whole; the six before it
// hold the even rows between them.
constexpr int LAST_PASS = 6;

// Reads an interlaced image. libpng gives each row of a pass in a row as wide as the image, its
// pixels first. Each pass but the last goes into storage of its own that grows with its rows; once
// they are all complete, which makes half of the image, the image is made, they are put in their
// places, and the last pass is read straight into the odd rows. So a file that ends early costs
// memory for the rows it holds, not for the size its header claims, and a complete one at most one
// and a half times the image.
bool ReadInterlaced(png_structp png, png_uint_32 width, png_uint_32 height,
                    std::vector<std::uint8_t>& bytes) {
  const std::size_t pitch = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> passes[LAST_PASS];
  {
    std::vector<std::uint8_t> row(pitch);
    for (int pass = 0; pass < LAST_PASS; ++pass) {
      // libpng skips the passes that hold no pixel.
      const std::size_t length = static_cast<std::size_t>(PNG_PASS_COLS(width, pass)) * 4;
      const png_uint_32 rows = length > 0 ? PNG_PASS_ROWS(height, pass) : 0;
      for (png_uint_32 y = 0; y < rows; ++y) {
        if (!ReadRow(png, row.data())) {
          return false;
        }
        Grow(passes[pass], length * (y + 1), length * rows);
        std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(length),
                  passes[pass].end() - length);
      }
    }
  }
  bytes.assign(pitch * height, 0);
  for (int pass = 0; pass < LAST_PASS; ++pass) {
    const std::uint8_t* source = passes[pass].data();
    const std::uint8_t* const end = source + passes[pass].size();
    const png_uint_32 columns = PNG_PASS_COLS(width, pass);
    for (png_uint_32 y = 0; source != end; ++y) {
      std::uint8_t* const line = bytes.data() + pitch * PNG_ROW_FROM_PASS_ROW(y, pass);
      for (png_uint_32 x = 0; x < columns; ++x, source += 4) {
        std::copy(source, source + 4, line + static_cast<std::size_t>(PNG_COL_FROM_PASS_COL(x, pass)) * 4);
      }
    }
    passes[pass] = std::vector<std::uint8_t>();
  }
  const png_uint_32 rows = PNG_PASS_ROWS(height, LAST_PASS);
  for (png_uint_32 y = 0; y < rows; ++y) {
    if (!ReadRow(png, bytes.data() + pitch * PNG_ROW_FROM_PASS_ROW(y, LAST_PASS))) {
      return false;
    }
  }
  return true;
}

// Reads the pixels into bytes, as they come; false when libpng fails.
bool ReadPixels(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, bool interlaced,
                std::vector<std::uint8_t>& bytes) {
  const bool read =
      interlaced ? ReadInterlaced(png, width, height, bytes) : ReadRows(png, width, height, bytes);
  return read && ReadEnd(png, info);
}

// Bytes of width x height pixels, counted in 64 bits, which no two int sides overflow.
std::size_t ByteCount(int width, int height) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
  if (bytes > std::vector<std::uint8_t>().max_size()) {
    throw std::bad_alloc();
  }
  return static_cast<std::size_t>(bytes);
}

} // namespace

TPixmap::TPixmap(int width, int height)
    : PixelWidth(std::max(width, 0)), PixelHeight(std::max(height, 0)),
      Bytes(ByteCount(PixelWidth, PixelHeight), 0) {}

TPixmap::TPixmap(int width, int height, std::vector<std::uint8_t> bytes)
    : PixelWidth(width), PixelHeight(height), Bytes(std::move(bytes)) {}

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

bool TPixmap::WritePNG(std::FILE* file) const {
  // PNG holds no empty image.
  if (PixelWidth == 0 || PixelHeight == 0 || file == nullptr) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  const bool written = info != nullptr && WriteImage(png, info, file, *this);
  png_destroy_write_struct(&png, &info);
  // Errors of the buffered output show at the latest when it is flushed.
  return written && std::fflush(file) == 0 && std::ferror(file) == 0;
}

bool TPixmap::WritePNG(const std::string& path) const {
  if (PixelWidth == 0 || PixelHeight == 0) {
    return false;
  }
  TFile file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return false;
  }
  const bool written = WritePNG(file.get());
  return std::fclose(file.release()) == 0 && written;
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
  bool interlaced = false;
  if (info != nullptr && ReadHeader(png, info, file.get(), width, height, interlaced)) {
    try {
      std::vector<std::uint8_t> bytes;
      if (ReadPixels(png, info, width, height, interlaced, bytes)) {
        pixmap.reset(new TPixmap(static_cast<int>(width), static_cast<int>(height), std::move(bytes)));
      }
    } catch (const std::bad_alloc&) {
      // Too large to hold: no image.
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return pixmap;
}

} // namespace kelvra::platform
