/*
 * Draws a sprite or a plain box of colour into its rectangle. BindFields reads the settings and
 * may give the rectangle a default size from the sprite. Draw prefers the override sprite to its
 * own, fits the box to the sprite's aspect if that is wanted, and hands it to one Paint function
 * chosen by type, border and fill.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/assets/Fields.h"

namespace Velmora {

void Image::BindFields(Fields& fields) {
  Graphic::BindFields(fields);
  BIND_OPTIONAL(_sprite, _blend, _fill, _keepAspect, _clockwise);
  BIND_OPTIONAL(_borderScale, _tileSize, _textureOffset);
  fields.Optional("mode", _type);
  // This default must come after the mode is read and before the fill origin, so that an origin
  // named in the fields still wins.
  if (_type == EImageType::Radial) _fillFrom = EFillOrigin::Top;
  BIND_OPTIONAL(_fillFrom);
  // One that waits for the game to give it a sprite must not show as a white box meanwhile.
  _isPlainColor = !_sprite && fields.Element().Find("color");
  if (!_sprite) return;
  const bool isBackground = _sprite.HasBorder() || _type == EImageType::Tiled;
  OwnRect().DefaultSizeTo(_sprite.Size(), isBackground);
}

void Image::SetSprite(Sprite sprite) {
  _sprite = std::move(sprite);
  // Setting an empty sprite therefore hides the image, even one that was a plain box, unless an
  // override sprite stands in.
  _isPlainColor = false;
}

void Image::SetNativeSize() {
  if (_sprite) OwnRect().SetSize(_sprite.Size());
}

// Written so that NaN fails the comparison and becomes 0, as negative amounts do.
void Image::SetFillAmount(float amount) { _fill = amount > 0 ? std::min(amount, 1.f) : 0; }

std::optional<PropertyValue> Image::GetProperty(EProperty property) const {
  if (property == EProperty::Fill) return PropertyValue(_fill);
  if (property == EProperty::TextureOffset) return PropertyValue(_textureOffset, 0, 0);
  return Graphic::GetProperty(property);
}

void Image::SetProperty(EProperty property, PropertyValue value) {
  if (property == EProperty::Fill) SetFillAmount(value.x);
  if (property == EProperty::TextureOffset) _textureOffset = value;
  Graphic::SetProperty(property, value);
}

Rect Image::FitAspect(const Rect& rect, Vec2 spriteSize) const {
  if (!_keepAspect || spriteSize.x <= 0 || spriteSize.y <= 0) return rect;
  const Vec2 size = spriteSize * std::min(rect.width / spriteSize.x, rect.height / spriteSize.y);
  // The pivot shares out the spare room. A 100 by 50 sprite in a 200 by 200 box grows to 200 by
  // 100, and a pivot of 0.5 puts 50 of the spare 100 below it.
  const Vec2 min = rect.Min() + (rect.Size() - size) * OwnRect().Pivot();
  return Rect::FromCorners(min, min + size);
}

void Image::Draw(DrawList& list, const Affine& toWorld, const Rect& rect, Color color) {
  const Sprite& sprite = _overrideSprite ? _overrideSprite : _sprite;
  if ((!sprite && !_isPlainColor) || _fill <= 0 || rect.width <= 0 || rect.height <= 0) return;
  const Rect box = FitAspect(rect, sprite.Size());
  const Brush brush{color, _blend};

  if (_type == EImageType::Radial) {
    Paint::Radial(list, sprite, toWorld, box, brush, _fillFrom, _fill, _clockwise);
  } else if (_type == EImageType::Tiled) {
    Paint::Tiled(list, sprite, toWorld, box, brush, _textureOffset, _tileSize);
  } else if (_type == EImageType::Sliced && sprite.HasBorder()) {
    // A bar gets shorter rather than cut off, and so keeps its round end.
    Paint::Sliced(list, sprite, toWorld, FilledPart(box), brush, _borderScale);
  } else if (_fill < 1) {
    // A sliced image whose sprite has no border also ends up here, or in the plain case when full.
    Paint::Filled(list, sprite, toWorld, box, brush, _fillFrom, _fill);
  } else {
    Paint::Plain(list, sprite, toWorld, box, brush);
  }
}

Rect Image::FilledPart(Rect rect) const {
  // With a fill of 0.25 and a width of 200, 150 is missing. From the right, x moves by 150 and the
  // width becomes 50; from the left, only the width changes.
  const Vec2 missing = rect.Size() * (1 - _fill);
  if (_fillFrom == EFillOrigin::Right) rect.x += missing.x;
  if (_fillFrom == EFillOrigin::Top) rect.y += missing.y;
  if (_fillFrom == EFillOrigin::Left || _fillFrom == EFillOrigin::Right) {
    rect.width -= missing.x;
  } else {
    rect.height -= missing.y;
  }
  return rect;
}

}  // namespace Velmora
