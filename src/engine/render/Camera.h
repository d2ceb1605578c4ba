// An orthographic view of the world, centred on its node. Cameras draw in order of depth.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/scene/Component.h"

namespace Velmora {

class Camera : public Component {
 public:
  /// The running cameras, in the order they were switched on.
  static const std::vector<Camera*>& All();

  void BindFields(Fields& fields) override;

  // Screen points are pixels from the bottom left.
  Vec2 ScreenToWorld(Vec2 point) const;
  Vec2 WorldToScreen(Vec2 point) const;
  Affine WorldToScreenTransform() const;
  /// The viewport in pixels.
  Rect PixelRect() const;
  /// How much of the world it sees.
  Vec2 ViewSize() const;
  bool Sees(int layer) const { return CullingMask >> layer & 1; }

  /// Half the height that it sees.
  float OrthographicSize = 640;
  /// A greater depth draws later, on top.
  int Depth = 0;
  /// One bit for each layer of `Scene::LayerIndex`.
  uint32_t CullingMask = ~0u;
  /// In shares of the screen.
  Rect Viewport{0, 0, 1, 1};
  /// Without one, what earlier cameras drew shows through.
  std::optional<Color> ClearColor;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Velmora
