// What a sprite points at: its source, and the atlas regions made from it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/TextureAtlas.h"

namespace Velmora {

class Picture : public std::enable_shared_from_this<Picture> {
 public:
  /// Null when the source is no such picture.
  static std::shared_ptr<Picture> FromSvg(std::string name, std::string svg);
  static std::shared_ptr<Picture> FromPng(std::string name, std::string_view bytes);

  /// A region that is sharp where one unit covers the root of `squaredScale` pixels.
  const AtlasRegion& RegionFor(float squaredScale);

  std::string Name;
  Vec2 Size{};
  Vec2 Pivot{0.5f, 0.5f};
  SpriteBorder Border;

 private:
  /// Each level has twice the pixels a unit of the one before.
  static constexpr int LevelCount = 5;

  void ChooseLevels();
  AtlasRegion AddToAtlas(int level);
  Bitmap Rasterize(glm::ivec2 size) const;

  std::string _svg;
  Bitmap _bitmap;
  bool _tiles = false;
  std::array<AtlasRegion, LevelCount> _regions;
  int _generation = 0;
  int _lowestLevel = 0, _highestLevel = 0;
  /// The largest squared scale that the lowest level serves.
  float _lowestReach = 0;
};

}  // namespace Velmora
