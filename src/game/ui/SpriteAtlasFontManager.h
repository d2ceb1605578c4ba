// The digit sprites that numbers are written with, and the glyph objects that all numbers share.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Velmora {
class SpriteRenderer;
}

namespace Lumaris {

class SpriteAtlasFontManager : public SceneSingleton<SpriteAtlasFontManager> {
 public:
  /// Looks the digits up, once the atlases have loaded.
  Task<> Initialize();

  /// Null for an unknown set or for anything but a digit.
  Sprite GetSprite(std::string_view prefix, char character) const;
  /// The size of the set's zero, in whole pixels.
  Vec2 GetSizeInfo(std::string_view prefix) const;

  Ref<SpriteRenderer> GetRenderer();
  /// Parks a glyph out of sight, and ends its fade.
  void PushRenderer(Ref<SpriteRenderer> renderer);
  /// Destroys the glyphs that no number is using.
  void ReleasePool();

 private:
  std::map<std::string, std::array<Sprite, 10>, std::less<>> CachedSprites;
  std::vector<Ref<SpriteRenderer>> _pool;
};

}  // namespace Lumaris
