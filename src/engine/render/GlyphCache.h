// Letters on the shared atlas, by font, pixel size and outline.
#pragma once

#include "engine/render/TextureAtlas.h"

namespace Velmora {

struct CachedGlyph {
  /// Without a texture for a glyph that has no ink.
  AtlasRegion region;
  /// In pixels from the pen; y points down.
  Vec2 corner{}, size{};
};

namespace GlyphCache {

/// Larger text is drawn enlarged.
constexpr float LargestSize = 400;

/// Sizes are rounded to quarters of a pixel.
const CachedGlyph& Get(char32_t code, bool bold, float pixelSize, float outline);

}  // namespace GlyphCache
}  // namespace Velmora
