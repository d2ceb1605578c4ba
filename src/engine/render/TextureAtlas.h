// Hands out room on shared textures. It only books the room and notes how to paint it: pixels are
// made when a display first needs them, so a run without pictures never makes any.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "engine/host/Bitmap.h"

namespace Velmora {

/// The screen on which one unit is one pixel.
constexpr Vec2 ReferenceScreen{720, 1280};

struct Texture {
  struct Patch {
    glm::ivec2 corner, size;
    std::function<Bitmap()> paint;
  };

  glm::ivec2 size;
  std::vector<Patch> patches;
};

struct AtlasRegion {
  Texture* texture = nullptr;
  Vec2 uvTopLeft{}, uvSize{};
};

class TextureAtlas {
 public:
  static TextureAtlas& Instance() {
    static TextureAtlas atlas;
    return atlas;
  }

  /// Starts afresh when the screen has settled on another size, or too much has piled up.
  void BeginFrame(Vec2 screenSize);
  /// Regions are good for as long as this stays the same.
  int Generation() const { return _generation; }
  /// Pixels a unit for things shown at their own size.
  float BaseScale() const { return _baseScale; }

  /// `paint` answers `size` pixels and `margin` more on every side.
  AtlasRegion Add(glm::ivec2 size, int margin, std::function<Bitmap()> paint);
  /// For plain colour.
  const AtlasRegion& White();
  const std::vector<std::unique_ptr<Texture>>& Textures() const { return _textures; }

 private:
  struct Shelf {
    Texture* page;
    int top, height, used;
  };

  void Clear();
  Texture* AddTexture(glm::ivec2 size);
  Shelf& ShelfFor(glm::ivec2 size);

  std::vector<std::unique_ptr<Texture>> _textures;
  std::vector<Shelf> _shelves;
  AtlasRegion _white;
  int64_t _pixelCount = 0;
  int _generation = 1;
  float _baseScale = 1;
  float _lastScale = 1;
};

}  // namespace Velmora
