/*
 * Lays text out in a box centred on its node and draws it tinted. Drawing and measuring both bring
 * the layout up to date first, so neither depends on the other having run.
 */
#include "engine/render/WorldText.h"

#include "engine/render/TextFields.h"

namespace Velmora {

void WorldText::BindFields(Fields& fields) {
  TintedRenderer::BindFields(fields);
  BIND_OPTIONAL(_text, _size);
  BindTextStyle(fields, _style);
  fields.Optional("minFont", _style.minSize);
  fields.Optional("outline", _paint.outline);
  // Follows the outline's reading, since the gap copies its width: an outline of 3 widens each
  // space by 3.
  _style.wordGap = _paint.outline;
  fields.Optional("outlineColor", _paint.outlineColor);
  fields.Optional("shadow", _paint.shadow);
  fields.Optional("shadowColor", _paint.shadowColor);
}

void WorldText::Draw(DrawList& list, float alpha) {
  _layout.Set(_text, _style, _size);
  _paint.color = Tint(alpha);
  _layout.Draw(list, OwnNode().WorldTransform(), -_size / 2.f, _paint);
}

Rect WorldText::Bounds() {
  _layout.Set(_text, _style, _size);
  const Rect letters = _layout.Bounds();
  return (OwnNode().WorldTransform() * Affine{.origin = -_size / 2.f}).Bounds(letters);
}

}  // namespace Velmora
