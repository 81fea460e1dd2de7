// 2-D drawing on OpenGL: FreeType glyphs packed into one atlas texture, text batched as quads.
#include "platform/draw2d.h"

#include "platform/window.h"

#include <GL/gl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <strings.h>
#include <vector>

namespace kelvra::platform {

namespace {

// There is one glyph slot per byte value, and DrawText and TextWidth index it by unsigned char.
// GLYPH_PADDING blank pixels separate glyphs from each other and from the atlas edges.
constexpr int GLYPH_COUNT = 256;
constexpr int ATLAS_WIDTH = 512;
constexpr int GLYPH_PADDING = 1;

// U0 to V1 are set only once the glyph is packed. Left and Top place the bitmap relative to the
// pen and the baseline. The all-zero default makes a code that was never loaded draw nothing and
// advance nothing.
struct TGlyph {
  float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
  int Width = 0, Height = 0;
  int Left = 0, Top = 0;
  int Advance = 0;
  int AtlasX = 0, AtlasY = 0;
};

// Flush hands sizeof(TVertex) to OpenGL as the stride, with the addresses of X, U and R, so X and
// Y, U and V, and R to A must each stay adjacent and in this order.
struct TVertex {
  float X, Y, U, V;
  std::uint8_t R, G, B, A;
};

struct TLibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using TLibraryHandle = std::unique_ptr<FT_LibraryRec_, TLibraryDeleter>;

struct TFaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using TFaceHandle = std::unique_ptr<FT_FaceRec_, TFaceDeleter>;

struct TPatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using TPatternHandle = std::unique_ptr<FcPattern, TPatternDeleter>;

// An atlas texture with the metrics of every byte's glyph
class TFont {
public:
  // The texture name is made when the font is made, so a GL context must be current, and it is
  // deleted along with the font.
  TFont() { glGenTextures(1, &Texture); }
  ~TFont() { glDeleteTextures(1, &Texture); }
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  std::array<TGlyph, GLYPH_COUNT> Glyphs{};
  GLuint Texture = 0;
  int Ascender = 0;
};

// Backslashes become slashes, so "fonts\\a.ttf" opens as "fonts/a.ttf".
std::string NativePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// 300 becomes 255 and -5 becomes 0, so the later cast to uint8_t never wraps.
int Clamp(int channel) {
  return std::clamp(channel, 0, 255);
}

// This gives the smallest power of two at or above value: 100 gives 128, and any value up to 1
// gives 1.
int NextPowerOfTwo(int value) {
  int result = 1;
  while (result < value) {
    result *= 2;
  }
  return result;
}

// Shelf packing of the glyph boxes; returns the atlas height needed
int PackGlyphs(std::array<TGlyph, GLYPH_COUNT>& glyphs) {
  // Glyphs go left to right along a shelf, and a glyph that would cross the right edge starts a
  // new shelf below the tallest glyph of the current one. For example, at x = 480 a glyph 40 wide
  // needs 480 + 40 + 1 = 521 > 512, so it moves to x = 1. Every one of the 256 slots takes at
  // least one padding pixel, even one of width 0.
  int x = GLYPH_PADDING;
  int y = GLYPH_PADDING;
  int shelfHeight = 0;
  for (TGlyph& glyph : glyphs) {
    if (x + glyph.Width + GLYPH_PADDING > ATLAS_WIDTH) {
      x = GLYPH_PADDING;
      y += shelfHeight + GLYPH_PADDING;
      shelfHeight = 0;
    }
    glyph.AtlasX = x;
    glyph.AtlasY = y;
    x += glyph.Width + GLYPH_PADDING;
    shelfHeight = std::max(shelfHeight, glyph.Height);
  }
  // A shelf ending at 300 gives an atlas 512 high.
  return NextPowerOfTwo(y + shelfHeight + GLYPH_PADDING);
}

// Copies a rendered glyph bitmap into the atlas as 8-bit coverage
void CopyBitmap(const FT_Bitmap& bitmap, const TGlyph& glyph, std::vector<std::uint8_t>& atlas) {
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // Rows advance by pitch, the bytes per bitmap row, which can differ from width.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::uint8_t* target =
        atlas.data() + static_cast<std::size_t>(glyph.AtlasY + row) * ATLAS_WIDTH + glyph.AtlasX;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Monochrome bitmaps hold one bit per pixel, most significant bit first: column 10 reads
        // byte 1 under mask 0x80 >> 2 = 0x20. A set bit becomes full coverage, 255.
        target[column] = (source[column / 8] & (0x80 >> (column % 8))) != 0 ? 255 : 0;
      } else {
        target[column] = source[column];
      }
    }
  }
}

// Renders the 256 byte glyphs of a face into one atlas texture
std::unique_ptr<TFont> BuildFont(FT_Face face, bool filtered) {
  // A filtered font is rendered as anti-aliased grey, one byte per pixel; otherwise as one-bit
  // monochrome, which CopyBitmap widens.
  const FT_Int32 loadFlags = FT_LOAD_RENDER | (filtered ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  auto font = std::make_unique<TFont>();
  // FreeType metrics are 26.6 fixed point, and adding 63 before the shift rounds up: an ascender
  // of 1000 gives 1063 >> 6 = 16.
  font->Ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);

  // Metrics first, so the atlas can be sized
  for (int code = 32; code < GLYPH_COUNT; ++code) {
    if (code >= 127 && code < 160) {
      continue; // the C1 control range of Latin-1
    }
    // A code that fails to load keeps its zero metrics, and codes below 32 are never loaded.
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), loadFlags) != 0) {
      continue;
    }
    const FT_GlyphSlot slot = face->glyph;
    TGlyph& glyph = font->Glyphs[code];
    glyph.Width = static_cast<int>(slot->bitmap.width);
    glyph.Height = static_cast<int>(slot->bitmap.rows);
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    // Adding 32 rounds to the nearest pixel: 600 (9.375 px) gives 632 >> 6 = 9.
    glyph.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
  }
  // Packing needs every glyph's size, so the atlas can be allocated only after the whole first
  // pass.
  const int atlasHeight = PackGlyphs(font->Glyphs);
  std::vector<std::uint8_t> atlas(static_cast<std::size_t>(ATLAS_WIDTH) * atlasHeight, 0);

  // Then the images
  for (int code = 32; code < GLYPH_COUNT; ++code) {
    TGlyph& glyph = font->Glyphs[code];
    // face->glyph holds only the last glyph loaded, so each one is loaded again here. Zero-width
    // glyphs such as space get no image and keep UVs of 0.
    if (glyph.Width == 0 || FT_Load_Char(face, static_cast<FT_ULong>(code), loadFlags) != 0) {
      continue;
    }
    CopyBitmap(face->glyph->bitmap, glyph, atlas);
    // UVs are normalised by the fixed width and the power-of-two height: AtlasX 100 gives 100 /
    // 512.
    glyph.U0 = static_cast<float>(glyph.AtlasX) / ATLAS_WIDTH;
    glyph.V0 = static_cast<float>(glyph.AtlasY) / atlasHeight;
    glyph.U1 = static_cast<float>(glyph.AtlasX + glyph.Width) / ATLAS_WIDTH;
    glyph.V1 = static_cast<float>(glyph.AtlasY + glyph.Height) / atlasHeight;
  }

  const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
  glBindTexture(GL_TEXTURE_2D, font->Texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // The atlas rows are tightly packed single bytes, so unpack alignment 1 keeps OpenGL from
  // expecting row padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Coverage is stored as alpha, and with GL_MODULATE in Flush the vertex colour supplies the RGB.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, ATLAS_WIDTH, atlasHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
               atlas.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return font;
}

// The file fontconfig matches for a family; empty unless the match is that family (any for "monospace")
std::string MatchFontFile(const char* family, bool anyFamily) {
  const TPatternHandle pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family)));
  if (!pattern) {
    return {};
  }
  // The configuration and default substitutions fill in the pattern, as FcFontMatch expects.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // FcFontMatch returns its best match, which may be another family, so the caller checks the
  // family below.
  const TPatternHandle match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) {
    return {};
  }
  FcChar8* matchedFamily = nullptr;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    return {};
  }
  // strcasecmp compares case-insensitively, so "dejavu sans mono" would also count as that family.
  if (!anyFamily && (FcPatternGetString(match.get(), FC_FAMILY, 0, &matchedFamily) != FcResultMatch ||
                     strcasecmp(reinterpret_cast<const char*>(matchedFamily), family) != 0)) {
    return {};
  }
  // file points into match, and it is copied into the returned string before match is destroyed.
  return reinterpret_cast<const char*>(file);
}

} // namespace

std::string DefaultFontFile() {
  if (FcInit() == FcFalse) {
    return {};
  }
  // The exact family is tried first, then whatever fontconfig gives for "monospace"; a failed
  // FcInit yields an empty path.
  std::string file = MatchFontFile("DejaVu Sans Mono", false);
  if (file.empty()) {
    file = MatchFontFile("monospace", true);
  }
  return file;
}

// Library stays null where FreeType could not start, and then every LoadFont fails. Font stays
// null until a load succeeds. Batch holds four vertices for each visible glyph, and Color starts
// white.
struct TDraw2D::TImpl {
  TLibraryHandle Library;
  std::unique_ptr<TFont> Font;
  std::vector<TVertex> Batch;
  std::array<std::uint8_t, 3> Color{255, 255, 255};
};

// Impl is built before UseDefaultFont, which writes into it. If no font loads, DrawText and
// TextWidth do nothing.
TDraw2D::TDraw2D(TGLWindow& window) : Impl(std::make_unique<TImpl>()), Window(window) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) {
    Impl->Library.reset(library);
  }
  // 88 * 40 = 3520 glyphs at four vertices each makes 14080, under the reserved 16384.
  Impl->Batch.reserve(16384); // a full 88 x 40 screen of characters
  UseDefaultFont(DEFAULT_FONT_HEIGHT);
}

TDraw2D::~TDraw2D() = default;

// Queued text is dropped without being drawn, and both colour and depth are cleared.
void TDraw2D::Cls() {
  Impl->Batch.clear();
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The colour applies only to text queued afterwards, since each vertex keeps the colour it was
// queued with.
void TDraw2D::SetColor(int red, int green, int blue) {
  Impl->Color = {static_cast<std::uint8_t>(Clamp(red)), static_cast<std::uint8_t>(Clamp(green)),
                 static_cast<std::uint8_t>(Clamp(blue))};
}

bool TDraw2D::LoadFont(const std::string& path, int pixelHeight, int flags) {
  // On any failure the current font is kept.
  if (!Impl->Library || pixelHeight <= 0) {
    return false;
  }
  FT_Face rawFace = nullptr;
  // The face is released on every return: BuildFont copies all it needs into the atlas and the
  // metrics.
  if (FT_New_Face(Impl->Library.get(), NativePath(path).c_str(), 0, &rawFace) != 0) {
    return false;
  }
  const TFaceHandle face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
    return false;
  }
  // Queued vertices carry UVs of the old atlas, so they are drawn with it before the assignment
  // below deletes its texture.
  Flush();
  Impl->Font = BuildFont(face.get(), (flags & FONT_FILTERED) != 0);
  return true;
}

bool TDraw2D::UseDefaultFont(int pixelHeight, int flags) {
  const std::string file = DefaultFontFile();
  return !file.empty() && LoadFont(file, pixelHeight, flags);
}

void TDraw2D::DrawText(int x, int y, const std::string& text) {
  if (!Impl->Font) {
    return;
  }
  const TFont& font = *Impl->Font;
  const auto [r, g, b] = Impl->Color;
  // In float, positions out at the ends of the int range cannot overflow.
  const float baseline = static_cast<float>(y) + static_cast<float>(font.Ascender);
  const float windowWidth = static_cast<float>(Window.Width());
  const float windowHeight = static_cast<float>(Window.Height());
  float penX = static_cast<float>(x);
  for (const char character : text) {
    // The cast maps bytes of 128 and above to slots 128 to 255 rather than to negative indices.
    const TGlyph& glyph = font.Glyphs[static_cast<unsigned char>(character)];
    const float left = penX + static_cast<float>(glyph.Left);
    // Top is the height above the baseline, and screen y grows downward, so it is subtracted.
    const float top = baseline - static_cast<float>(glyph.Top);
    const float right = left + static_cast<float>(glyph.Width);
    const float bottom = top + static_cast<float>(glyph.Height);
    // Only glyphs that reach into the window are queued.
    if (glyph.Width > 0 && right > 0 && bottom > 0 && left < windowWidth && top < windowHeight) {
      // The corners go top-left, top-right, bottom-right, bottom-left to form one GL_QUADS quad.
      // Alpha is 255, so the texture's coverage alone sets transparency.
      Impl->Batch.push_back({left, top, glyph.U0, glyph.V0, r, g, b, 255});
      Impl->Batch.push_back({right, top, glyph.U1, glyph.V0, r, g, b, 255});
      Impl->Batch.push_back({right, bottom, glyph.U1, glyph.V1, r, g, b, 255});
      Impl->Batch.push_back({left, bottom, glyph.U0, glyph.V1, r, g, b, 255});
    }
    // The pen advances even for culled or empty glyphs, so spaces and text that starts off-screen
    // keep their positions.
    penX += static_cast<float>(glyph.Advance);
  }
}

// Only advances are summed, so the width matches the pen movement in DrawText, not the inked
// extent.
int TDraw2D::TextWidth(const std::string& text) const {
  if (!Impl->Font) {
    return 0;
  }
  int width = 0;
  for (const char character : text) {
    width += Impl->Font->Glyphs[static_cast<unsigned char>(character)].Advance;
  }
  return width;
}

void TDraw2D::Flush() {
  // Without a font the quads cannot be textured, so the queue is dropped.
  if (Impl->Batch.empty() || !Impl->Font) {
    Impl->Batch.clear();
    return;
  }
  // Pixel coordinates with the origin at the top left, state restored afterwards
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_VIEWPORT_BIT);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glViewport(0, 0, Window.Width(), Window.Height());
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Passing bottom = Height and top = 0 flips y, which matches DrawText's top-left pixel
  // coordinates.
  glOrtho(0, Window.Width(), Window.Height(), 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  // Depth and lighting are off so that text lies over the scene in exactly its vertex colours.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, Impl->Font->Texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

  // The whole queue in one draw call
  const TVertex* vertices = Impl->Batch.data();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, sizeof(TVertex), &vertices->X);
  glTexCoordPointer(2, GL_FLOAT, sizeof(TVertex), &vertices->U);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TVertex), &vertices->R);
  glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(Impl->Batch.size()));

  // The matrix mode is not among the pushed attribute bits, so it is set back explicitly, and
  // modelview is left current.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopClientAttrib();
  glPopAttrib();
  Impl->Batch.clear();
}

void TDraw2D::Flip() {
  // Text still queued is drawn before the frame is presented.
  Flush();
  Window.Flip();
}

} // namespace kelvra::platform
