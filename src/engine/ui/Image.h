// A sprite in a rectangle: stretched, sliced if it has a border, tiled, or partly filled.
#pragma once

#include "engine/render/Paint.h"
#include "engine/ui/Graphic.h"

namespace Velmora {

enum class EImageType { Sliced, Plain, Tiled, Radial };

class Image : public Graphic {
 public:
  const Sprite& GetSprite() const { return _sprite; }
  /// An image that is given a null sprite shows nothing. One that never had any is plain colour.
  void SetSprite(Sprite sprite);
  /// Shown in place of the sprite until set to null.
  void SetOverrideSprite(Sprite sprite) { _overrideSprite = std::move(sprite); }
  /// Takes the sprite's own size.
  void SetNativeSize();

  /// From 0 to 1.
  float FillAmount() const { return _fill; }
  void SetFillAmount(float amount);
  void SetType(EImageType type) { _type = type; }
  void SetKeepAspect(bool keep) { _keepAspect = keep; }

  void BindFields(Fields& fields) override;
  std::optional<PropertyValue> GetProperty(EProperty property) const override;
  void SetProperty(EProperty property, PropertyValue value) override;
  void Draw(DrawList& list, const Affine& toWorld, const Rect& rect, Color color) override;

 private:
  Rect FitAspect(const Rect& rect, Vec2 spriteSize) const;
  Rect FilledPart(Rect rect) const;

  Sprite _sprite, _overrideSprite;
  EImageType _type = EImageType::Sliced;
  EBlend _blend = EBlend::Alpha;
  float _fill = 1;
  EFillOrigin _fillFrom = EFillOrigin::Left;
  bool _clockwise = true;
  bool _keepAspect = false;
  bool _isPlainColor = true;
  float _borderScale = 1;
  Vec2 _tileSize{}, _textureOffset{};
};

}  // namespace Velmora
