// The game's typeface, Noto Sans CJK, which has Latin, Hangul and Japanese in one face.
#pragma once

#include <glm/vec2.hpp>

#include <memory>
#include <unordered_map>

#include "engine/host/Bitmap.h"

namespace Velmora {

/// The pixels that a glyph covers, measured from the pen; y points down.
struct GlyphBox {
  glm::ivec2 corner{}, size{};
};

class Font {
 public:
  /// A font whose file is missing logs that once, and measures but draws nothing.
  static Font& Get(bool bold);
  ~Font();

  /// How far the pen moves after `code` when `next` follows, as a share of the font size.
  float Advance(char32_t code, char32_t next);
  /// Includes a clear margin for filtering. Empty for a glyph without ink.
  GlyphBox Measure(char32_t code, float pixelSize, float outline);
  /// White, as large as `Measure` says. `outline` widens the shape by that many pixels.
  Bitmap Rasterize(char32_t code, float pixelSize, float outline);

 private:
  struct Face;

  explicit Font(const char* file);

  std::unique_ptr<Face> _face;
  std::unordered_map<uint64_t, float> _advances;
};

}  // namespace Velmora
