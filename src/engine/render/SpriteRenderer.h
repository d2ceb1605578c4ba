// A sprite in the world, and the masks that it may choose to be hidden by.
#pragma once

#include "engine/render/Paint.h"
#include "engine/render/Renderer.h"

namespace Velmora {

enum class ESpriteDrawMode { Simple, Sliced, Tiled };
enum class EMaskInteraction { None, VisibleOutsideMask };

class SpriteRenderer : public TintedRenderer {
 public:
  void BindFields(Fields& fields) override;
  std::optional<PropertyValue> GetProperty(EProperty property) const override;
  void SetProperty(EProperty property, PropertyValue value) override;
  void Draw(DrawList& list, float alpha) override;

  const Sprite& GetSprite() const { return _sprite; }
  void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
  /// The sprite's own until one is set.
  Vec2 Size() const { return _size ? *_size : _sprite.Size(); }
  void SetSize(Vec2 size) { _size = size; }
  /// The upright rectangle around it, in the world.
  Rect Bounds() const;

  ESpriteDrawMode DrawMode = ESpriteDrawMode::Simple;
  EMaskInteraction MaskInteraction = EMaskInteraction::None;
  /// Only masks of the same group cut it, so that one overlay's holes stay its own.
  int MaskGroup = 0;
  EBlend Blend = EBlend::Alpha;
  /// Mirrors about the pivot.
  bool FlipX = false, FlipY = false;
  /// Of a tiled sprite, in tiles.
  Vec2 TextureOffset{};
  /// The share that shows: a sector when `RadialFill`, else the part next to `FillOrigin`.
  float FillAmount = 1;
  EFillOrigin FillOrigin = EFillOrigin::Left;
  bool RadialFill = false;

 private:
  Rect LocalRect() const;
  Affine Placement() const;

  Sprite _sprite;
  std::optional<Vec2> _size;
  std::optional<Vec2> _pivot;
  /// Without a sprite it paints plain colour.
  bool _solid = false;
};

/// An upright rectangle, of its sprite's size, that is cut out of the sprites which ask for it.
class SpriteMask : public Component {
 public:
  void BindFields(Fields& fields) override;

  const Sprite& GetSprite() const { return _sprite; }
  void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
  Vec2 Size() const { return _size ? *_size : _sprite.Size(); }
  void SetSize(Vec2 size) { _size = size; }
  /// In the world.
  Rect Bounds() const;
  int Group() const { return _group; }

 private:
  void OnEnable() override;
  void OnDisable() override;

  Sprite _sprite;
  std::optional<Vec2> _size;
  int _group = 0;
};

}  // namespace Velmora
