/*
 * Converts between a cell's anchored position and its edges, using the rect's extent around its
 * pivot. The edge setters reset the other axis, so offsets for that axis have to be set after
 * them.
 */
#include "game/ui/ScrollViewBaseCell.h"

namespace Lumaris {

Rect RecyclingCell::Edges() const {
  const Rect local = OwnRect().LocalRect();
  const Vec2 position = OwnRect().AnchoredPosition();
  return Rect::FromCorners(position + local.Min(), position + local.Max());
}

void RecyclingCell::SetLeft(float left) {
  // With a centred pivot and a width of 100, Min().x is -50, so a left edge of 20 needs position
  // 70.
  OwnRect().SetAnchoredPosition({left - OwnRect().LocalRect().Min().x, 0});
}

void RecyclingCell::SetBottom(float bottom) {
  OwnRect().SetAnchoredPosition({0, bottom - OwnRect().LocalRect().Min().y});
}

void RecyclingCell::SetRight(float right) {
  OwnRect().SetAnchoredPosition({right - OwnRect().LocalRect().Max().x, 0});
}

void RecyclingCell::SetTop(float top) {
  OwnRect().SetAnchoredPosition({0, top - OwnRect().LocalRect().Max().y});
}

void RecyclingCell::SetOffsetVertical(float top, float bottom) {
  // Both arguments are insets; the upper one is negated because offsets point up from the anchor.
  OwnRect().SetOffsets({OwnRect().OffsetMin().x, bottom}, {OwnRect().OffsetMax().x, -top});
}

void RecyclingCell::SetOffsetHorizontal(float left, float right) {
  OwnRect().SetOffsets({left, OwnRect().OffsetMin().y}, {-right, OwnRect().OffsetMax().y});
}

}  // namespace Lumaris
