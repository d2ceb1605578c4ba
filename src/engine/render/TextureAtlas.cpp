#include "engine/render/TextureAtlas.h"

namespace Velmora {
namespace {

// A match's boards, road, enemies and texts fit one page, so that its busiest frame stays in a few
// batches.
constexpr int PageSize = 4096;
/// Anything taller, or half a page wide, gets a texture of its own.
constexpr int TallestOnPage = 512;
/// Shelf heights are multiples of this, so that similar things share one.
constexpr int ShelfStep = 8;
constexpr int64_t PixelBudget = int64_t{5} * PageSize * PageSize;

}  // namespace

void TextureAtlas::BeginFrame(Vec2 screenSize) {
  const Vec2 scales = screenSize / ReferenceScreen;
  const float scale = std::min(scales.x, scales.y);
  // Rasterising everything anew for each step of a window's resize would make it stutter.
  const bool isSettled = std::exchange(_lastScale, scale) == scale || _textures.empty();
  if (isSettled && scale != _baseScale) {
    _baseScale = scale;
    Clear();
  }
  if (_pixelCount > PixelBudget) Clear();
}

void TextureAtlas::Clear() {
  _textures.clear();
  _shelves.clear();
  _white = {};
  _pixelCount = 0;
  ++_generation;
}

Texture* TextureAtlas::AddTexture(glm::ivec2 size) {
  _pixelCount += int64_t{size.x} * size.y;
  return _textures.emplace_back(std::make_unique<Texture>(size)).get();
}

TextureAtlas::Shelf& TextureAtlas::ShelfFor(glm::ivec2 size) {
  const int height = (size.y + ShelfStep - 1) / ShelfStep * ShelfStep;
  Texture* page = _shelves.empty() ? nullptr : _shelves.back().page;
  // Only the newest page is filled: what appears together then stays in one batch.
  for (auto shelf = _shelves.rbegin(); shelf != _shelves.rend() && shelf->page == page; ++shelf) {
    const bool suits = shelf->height >= height && shelf->height <= height + height / 3;
    if (suits && shelf->used + size.x <= PageSize) return *shelf;
  }
  const int top = page ? _shelves.back().top + _shelves.back().height : PageSize;
  if (top + height <= PageSize) return _shelves.emplace_back(page, top, height, 0);
  // A full page still has room beside the short rows on its taller shelves, and a page is costly.
  for (auto shelf = _shelves.rbegin(); shelf != _shelves.rend() && shelf->page == page; ++shelf) {
    if (shelf->height >= height && shelf->used + size.x <= PageSize) return *shelf;
  }
  return _shelves.emplace_back(AddTexture(glm::ivec2(PageSize)), 0, height, 0);
}

AtlasRegion TextureAtlas::Add(glm::ivec2 size, int margin, std::function<Bitmap()> paint) {
  const glm::ivec2 room = size + 2 * margin;
  Texture* texture = nullptr;
  glm::ivec2 corner{};
  if (room.y > TallestOnPage || room.x > PageSize / 2) {
    texture = AddTexture(room);
  } else {
    Shelf& shelf = ShelfFor(room);
    texture = shelf.page;
    corner = {shelf.used, shelf.top};
    shelf.used += room.x;
  }
  texture->patches.push_back({corner, room, std::move(paint)});
  const Vec2 extent(texture->size);
  return {texture, Vec2(corner + margin) / extent, Vec2(size) / extent};
}

const AtlasRegion& TextureAtlas::White() {
  if (!_white.texture) _white = Add({2, 2}, 1, [] { return Bitmap(4, 4, 0xffffffff); });
  return _white;
}

}  // namespace Velmora
