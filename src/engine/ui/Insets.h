// Distances in from the four sides of a rectangle.
#pragma once

#include <string_view>

#include "base/Geometry.h"

namespace Velmora {

struct Insets {
  float left = 0, bottom = 0, right = 0, top = 0;

  Vec2 Min() const { return {left, bottom}; }
  Vec2 Max() const { return {right, top}; }
  Vec2 Total() const { return Min() + Max(); }
  Rect Shrink(const Rect& rect) const {
    return Rect::FromCorners(rect.Min() + Min(), rect.Max() - Max());
  }
};

/// "all", "x y" or "left bottom right top".
bool ParseValue(std::string_view text, Insets& value);

/// A point or a box in fractions of a rectangle, from (0, 0) at its bottom left.
struct Anchors {
  Vec2 min{0.5f, 0.5f}, max{0.5f, 0.5f};

  Vec2 Center() const { return (min + max) / 2.f; }
};

/// A name such as "top-left" or "fill-x", "x y", or "minX minY maxX maxY".
bool ParseValue(std::string_view text, Anchors& value);

}  // namespace Velmora
