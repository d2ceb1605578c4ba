/*
 * Looks a glyph up by letter, weight, size and outline, and has it rasterized onto the shared
 * atlas the first time. Entries point into that atlas, so they are dropped together once its
 * generation changes.
 */
#include "engine/render/GlyphCache.h"

#include "engine/host/Font.h"

namespace Velmora::GlyphCache {
namespace {

constexpr float StepsPerPixel = 4;

uint64_t ToSteps(float pixels) {
  // 12.3 pixels become 49 steps, which is 12.25.
  return pixels > 0 ? std::lround(std::min(pixels, LargestSize) * StepsPerPixel) : 0;
}

CachedGlyph Add(char32_t code, bool bold, float pixelSize, float outline) {
  const GlyphBox box = Font::Get(bold).Measure(code, pixelSize, outline);
  if (box.size.x == 0) return {};
  const AtlasRegion region = TextureAtlas::Instance().Add(
      box.size, 0, [=] { return Font::Get(bold).Rasterize(code, pixelSize, outline); });
  return {region, box.corner, box.size};
}

}  // namespace

const CachedGlyph& Get(char32_t code, bool bold, float pixelSize, float outline) {
  static std::unordered_map<uint64_t, CachedGlyph> glyphs;
  static int glyphsGeneration = 0;
  const int generation = TextureAtlas::Instance().Generation();
  if (std::exchange(glyphsGeneration, generation) != generation) glyphs.clear();

  const uint64_t sizeSteps = ToSteps(pixelSize);
  const uint64_t outlineSteps = ToSteps(outline);
  // The cap of 400 pixels, or 1600 steps, keeps each size within its own bits of the key.
  const auto [entry, isNew] =
      glyphs.try_emplace(uint64_t{code} << 32 | sizeSteps << 17 | outlineSteps << 1 | bold);
  if (isNew && sizeSteps > 0) {
    // Made from the rounded sizes, so that the glyph suits all requests sharing its key.
    entry->second = Add(code, bold, static_cast<float>(sizeSteps) / StepsPerPixel,
                        static_cast<float>(outlineSteps) / StepsPerPixel);
  }
  return entry->second;
}

}  // namespace Velmora::GlyphCache
