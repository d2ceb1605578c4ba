/*
 * Keeps two things for the numbers on screen: a table of digit sprites for each set, and a pool of
 * glyph objects. Initialize fills the table once the sprites have loaded; until then GetSprite
 * gives null and GetSizeInfo the default size. GetRenderer and PushRenderer lend glyphs out and
 * take them back, and the pool grows with what is returned.
 */
#include "game/ui/SpriteAtlasFontManager.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tasks/Wait.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/board/IndexUtil.h"

namespace Lumaris {
namespace {

constexpr const char* Prefixes[] = {"NotoSans", "NotoSansGp", "NotoSansCri"};
constexpr Vec2 DefaultGlyphSize{64, 85};

}  // namespace

Task<> SpriteAtlasFontManager::Initialize() {
  const Ref<SpriteManager> sprites = SpriteManager::Instance();
  while (!sprites->SpriteLoaded()) co_await NextFrame();

  // The names run from "NotoSans_0" to "NotoSans_9", and likewise for the other sets.
  for (const char* prefix : Prefixes) {
    auto& digits = CachedSprites[prefix];
    for (size_t digit = 0; digit < digits.size(); ++digit) {
      digits[digit] = sprites->Get(fmt::format("{0}_{1}", prefix, digit));
    }
  }
}

Sprite SpriteAtlasFontManager::GetSprite(std::string_view prefix, char character) const {
  const auto digits = CachedSprites.find(prefix);
  if (digits == CachedSprites.end() || character < '0' || character > '9') return nullptr;
  return digits->second[character - '0'];
}

// The zero speaks for its whole set: 40.6 by 85.9 becomes 40 by 85.
Vec2 SpriteAtlasFontManager::GetSizeInfo(std::string_view prefix) const {
  const Sprite zero = GetSprite(prefix, '0');
  return zero ? Vec2(std::trunc(zero.Size().x), std::trunc(zero.Size().y)) : DefaultGlyphSize;
}

Ref<SpriteRenderer> SpriteAtlasFontManager::GetRenderer() {
  if (_pool.empty()) return Node::Create("renderer")->AddComponent<SpriteRenderer>();
  const Ref<SpriteRenderer> renderer = std::move(_pool.back());
  _pool.pop_back();
  renderer->SetActive(true);
  return renderer;
}

// Push a glyph once for each time it was taken: a second push would lend the same one to two
// numbers.
void SpriteAtlasFontManager::PushRenderer(Ref<SpriteRenderer> renderer) {
  if (!renderer) return;
  renderer->Recycle();
  renderer->GetNode()->SetParent(GetNode(), false);
  renderer->GetNode()->SetLocalPosition(IndexUtil::HidePos);
  _pool.push_back(std::move(renderer));
}

void SpriteAtlasFontManager::ReleasePool() { ExtensionMethod::DestroySceneObjectList(_pool); }

}  // namespace Lumaris
