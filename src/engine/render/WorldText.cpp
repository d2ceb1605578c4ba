#include "engine/render/WorldText.h"

#include "engine/render/TextFields.h"

namespace Velmora {

void WorldText::BindFields(Fields& fields) {
  TintedRenderer::BindFields(fields);
  BIND_OPTIONAL(_text, _size);
  BindTextStyle(fields, _style);
  BindTextPaint(fields, _paint);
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
