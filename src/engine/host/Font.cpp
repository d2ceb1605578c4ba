/*
 * Finds a font file in the data folders, opens it with FreeType for shapes and HarfBuzz for
 * spacing, and turns single letters into advances and white bitmaps. Advances are shares of the
 * font size and cached per pair, while boxes and bitmaps are worked out anew at each call.
 * `Rasterize` takes its box from `Measure`, so picture and measurement agree. `_face` stays null
 * when the file cannot be opened, and the public methods test it or the empty box that follows
 * from it.
 */
#include "engine/host/Font.h"

#include <freetype/freetype.h>
#include <freetype/ftglyph.h>
#include <freetype/ftoutln.h>
#include <freetype/ftstroke.h>
#include <hb.h>

#include <sstream>

#include "base/Log.h"

namespace Velmora {
namespace {

constexpr const char* FontFolder = "fonts/opentype/noto";
constexpr const char* SystemDataFolders = "/usr/local/share:/usr/share";
/// Scripts from here on are set in squares and have no kerning.
constexpr char32_t FirstUnkerned = 0x1100;
constexpr float MissingAdvance = 0.5f;
constexpr uint32_t ClearWhite = 0x00ffffff;
/// FreeType counts in 64ths of a pixel.
constexpr int SubPixels = 64;

template <typename T, auto Release>
using Handle = std::unique_ptr<T, decltype([](T* handle) { Release(handle); })>;
using Glyph = Handle<FT_GlyphRec, FT_Done_Glyph>;

// Folders from the environment come before the system's, and the first match wins. The
// `error_code` overload makes an unreadable folder count as a miss instead of throwing. An empty
// path means that nothing was found.
std::filesystem::path FindFontFile(const char* file) {
  const char* chosen = std::getenv("XDG_DATA_DIRS");
  std::istringstream folders(fmt::format("{}:{}", chosen ? chosen : "", SystemDataFolders));
  for (std::string folder; std::getline(folders, folder, ':');) {
    const auto path = std::filesystem::path(folder) / FontFolder / file;
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) return path;
  }
  return {};
}

FT_Outline& OutlineOf(const Glyph& glyph) {
  return reinterpret_cast<FT_OutlineGlyph>(glyph.get())->outline;
}

// FreeType's y points up, so the top edge is `-yMax`. A box of x 1 to 9 and y -2 to 10 with an
// outline of 1.5 has a margin of 2 + 1 = 3, which gives corner (-2, -13) and size (14, 18).
GlyphBox BoxOf(const Glyph& glyph, float outline) {
  if (!glyph || OutlineOf(glyph).n_points == 0) return {};
  FT_BBox box;
  FT_Glyph_Get_CBox(glyph.get(), FT_GLYPH_BBOX_PIXELS, &box);
  const int margin = static_cast<int>(std::ceil(outline)) + 1;
  return {glm::ivec2(box.xMin, -box.yMax) - margin,
          glm::ivec2(box.xMax - box.xMin, box.yMax - box.yMin) + 2 * margin};
}

void AddCoverage(const Glyph& glyph, const GlyphBox& box, Bitmap& bitmap) {
  std::vector<uint8_t> coverage(static_cast<size_t>(box.size.x) * box.size.y);
  const FT_Bitmap target{.rows = static_cast<unsigned>(box.size.y),
                         .width = static_cast<unsigned>(box.size.x),
                         .pitch = box.size.x,
                         .buffer = coverage.data(),
                         .num_grays = 256,
                         .pixel_mode = FT_PIXEL_MODE_GRAY};
  // Moves the outline in place so that the box's bottom left lands on the origin. In the example
  // above y shifts by -13 + 18 = 5, so the lowest point goes from -2 to 3, just above the margin.
  // A glyph that has been through here is displaced and must not be added again.
  FT_Outline_Translate(&OutlineOf(glyph), FT_Pos{-box.corner.x} * SubPixels,
                       FT_Pos{box.corner.y + box.size.y} * SubPixels);
  FT_Outline_Get_Bitmap(glyph->library, &OutlineOf(glyph), &target);
  uint32_t* pixel = &bitmap.At(0, 0);
  // The lower 24 bits are equal everywhere, so the larger number is the one with more alpha. Fill
  // and stroke thus merge without darkening where they overlap.
  for (const uint32_t alpha : coverage) {
    *pixel = std::max(*pixel, alpha << 24 | ClearWhite);
    ++pixel;
  }
}

}  // namespace

struct Font::Face {
  /// Unhinted, so that letters keep their shape and place at every size.
  Glyph Load(char32_t code, float pixelSize) const {
    FT_Glyph glyph = nullptr;
    // With no resolution given FreeType assumes 72 dpi, where a point is a pixel: 20.5 pixels
    // become 1312. Each call returns nonzero on failure, which ends the chain. Bitmaps are refused
    // because `OutlineOf` casts to an outline glyph.
    if (FT_Set_Char_Size(outlines, 0, std::lround(pixelSize * SubPixels), 0, 0) ||
        FT_Load_Char(outlines, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ||
        FT_Get_Glyph(outlines->glyph, &glyph)) {
      return nullptr;
    }
    return Glyph(glyph);
  }

  // Gives a band reaching `radius` to both sides of the contour, not a filled shape. FreeType
  // leaves the source alone here, so `glyph` still owns it and is handed back when stroking fails.
  Glyph Stroke(Glyph glyph, float radius) const {
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(library.get(), &stroker)) return glyph;
    FT_Stroker_Set(stroker, std::lround(radius * SubPixels), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph stroked = glyph.get();
    const FT_Error error = FT_Glyph_Stroke(&stroked, stroker, false);
    FT_Stroker_Done(stroker);
    return error ? std::move(glyph) : Glyph(stroked);
  }

  // The advance is that of the first glyph, with its kerning towards `next` included; a `next` of
  // 0 shapes `code` alone. HarfBuzz answers in font units by default, so 600 in a face of 1000
  // units per em becomes 0.6.
  float Shape(char32_t code, char32_t next) const {
    const Handle<hb_buffer_t, hb_buffer_destroy> buffer(hb_buffer_create());
    const hb_codepoint_t codes[] = {code, next};
    hb_buffer_add_codepoints(buffer.get(), codes, next ? 2 : 1, 0, -1);
    hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer.get(), HB_SCRIPT_LATIN);
    // Letters are drawn one by one, so a pair must stay two glyphs.
    const hb_feature_t features[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, HB_FEATURE_GLOBAL_END},
                                     {HB_TAG('c', 'c', 'm', 'p'), 0, 0, HB_FEATURE_GLOBAL_END},
                                     {HB_TAG('l', 'o', 'c', 'l'), 0, 0, HB_FEATURE_GLOBAL_END}};
    hb_shape(shaper.get(), buffer.get(), features, std::size(features));
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
    return count > 0 ? static_cast<float>(positions[0].x_advance) / outlines->units_per_EM : 0;
  }

  // Members die in reverse order, so the library must stay declared before `shaper`, whose blob
  // may point into memory that FreeType holds.
  Handle<FT_LibraryRec_, FT_Done_FreeType> library;
  /// Owned by the library.
  FT_Face outlines = nullptr;
  Handle<hb_font_t, hb_font_destroy> shaper;
};

Font& Font::Get(bool bold) {
  if (bold) {
    static Font boldFont("NotoSansCJK-Bold.ttc");
    return boldFont;
  }
  static Font regularFont("NotoSansCJK-Regular.ttc");
  return regularFont;
}

Font::Font(const char* file) {
  const std::filesystem::path path = FindFontFile(file);
  auto face = std::make_unique<Face>();
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  face->library.reset(library);
  if (FT_New_Face(library, path.c_str(), 0, &face->outlines)) {
    Log::Error("[Font] Cannot open {}: install fonts-noto-cjk", file);
    return;
  }
  // The shaper reads the file that FreeType has already mapped, where it has, rather than mapping
  // it again: the pages that both read would be resident twice. FreeType outlives the shaper.
  const FT_Stream stream = face->outlines->stream;
  const Handle<hb_blob_t, hb_blob_destroy> blob(
      stream->base ? hb_blob_create(reinterpret_cast<const char*>(stream->base),
                                    static_cast<unsigned>(stream->size), HB_MEMORY_MODE_READONLY,
                                    nullptr, nullptr)
                   : hb_blob_create_from_file(path.c_str()));
  // Face 0, as in `FT_New_Face`: both libraries must read the same face of the collection. The
  // local handles drop only their own references, since the shaper keeps the tables and they keep
  // the blob.
  const Handle<hb_face_t, hb_face_destroy> tables(hb_face_create(blob.get(), 0));
  face->shaper.reset(hb_font_create(tables.get()));
  _face = std::move(face);
}

Font::~Font() = default;

float Font::Advance(char32_t code, char32_t next) {
  if (!_face) return MissingAdvance;
  // Clearing `next` lets all pairs that cannot kern share one cache entry: a letter before a
  // Hangul syllable uses the same key as that letter alone.
  if (code >= FirstUnkerned || next >= FirstUnkerned) next = 0;
  const auto [entry, isNew] = _advances.try_emplace(uint64_t{code} << 32 | next);
  if (isNew) entry->second = _face->Shape(code, next);
  return entry->second;
}

GlyphBox Font::Measure(char32_t code, float pixelSize, float outline) {
  return _face ? BoxOf(_face->Load(code, pixelSize), outline) : GlyphBox{};
}

Bitmap Font::Rasterize(char32_t code, float pixelSize, float outline) {
  const GlyphBox box = Measure(code, pixelSize, outline);
  // A failed load and a blank such as a space both end here, before `AddCoverage` would
  // dereference the glyph.
  if (box.size.x == 0) return {};
  Bitmap bitmap(box.size.x, box.size.y, ClearWhite);
  AddCoverage(_face->Load(code, pixelSize), box, bitmap);
  // Loads the glyph afresh because the first `AddCoverage` moved its copy. The fill is still
  // needed, as the stroke can leave the middle of a thick letter open.
  if (outline > 0) AddCoverage(_face->Stroke(_face->Load(code, pixelSize), outline), box, bitmap);
  return bitmap;
}

}  // namespace Velmora
