/*
 * Turns sprites into textured quads on a draw list. The functions that fill a rectangle build a
 * `Painter`, which drops what cannot show, chooses the atlas region and packs the colour; they
 * then add quads through it, and they must ask `IsVisible` first. Sliced and filled images share
 * one nine-cell routine and differ in the window that clips it. A ribbon goes without the painter,
 * since its points are in the world and need just the list's view. That view is read at once, so
 * it has to be set before these calls.
 */
#include "engine/render/Paint.h"

#include "engine/render/Picture.h"

namespace Velmora::Paint {
namespace {

// A tiling of more cells is not drawn at all, which bounds the work when a tiny tile meets a big
// rectangle.
constexpr float MostTiles = 10'000;
constexpr float OctantDegrees = 45;
/// A sharp corner of a ribbon widens it by at most the inverse of this.
constexpr float SharpestMitre = 0.6f;

const AtlasRegion& RegionOf(const Sprite& sprite, float squaredScale) {
  Picture* picture = sprite.Source();
  return picture ? picture->RegionFor(squaredScale) : TextureAtlas::Instance().White();
}

// A null sprite counts as one unit square, which keeps the divisions by its size finite.
Vec2 SizeOf(const Sprite& sprite) { return sprite ? sprite.Source()->Size : Vec2(1); }

/// `share` counts from the sprite's bottom left.
Vec2 UvAt(const AtlasRegion& region, Vec2 share) {
  // Shares count upwards but the region is held by its top left, so y is flipped: share 0 lands at
  // the region's far end, share 1 at `uvTopLeft.y`.
  return {region.uvTopLeft.x + region.uvSize.x * share.x,
          region.uvTopLeft.y + region.uvSize.y * (1 - share.y)};
}

/// Paints parts of one sprite within one rectangle.
class Painter {
 public:
  /// `stretch` is how many local units one unit of the sprite covers.
  Painter(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
          const Brush& brush, Vec2 stretch)
      : _list(list), _toScreen(list.View() * toWorld), _blend(brush.blend) {
    // Returning early leaves `_region` null, which is what `IsVisible` reports. Written as a
    // negation, the alpha test also refuses NaN.
    if (!(brush.color.a > 0) || _toScreen.Determinant() * rect.width * rect.height == 0) return;
    const Vec2 center = _toScreen.Apply(rect.Center());
    // Half the size of the box around the rectangle on the screen. A 10 by 10 square turned by 45
    // degrees has axes of 0.707 in x and y, so it reaches 7.07 each way.
    const Vec2 reach =
        (glm::abs(_toScreen.xAxis * rect.width) + glm::abs(_toScreen.yAxis * rect.height)) * 0.5f;
    if (!list.Overlaps(center - reach, center + reach)) return;
    const Vec2 x = _toScreen.xAxis * stretch.x;
    const Vec2 y = _toScreen.yAxis * stretch.y;
    // The axis that is magnified more decides, so an uneven stretch does not blur the sprite along
    // it.
    _region = &RegionOf(sprite, std::max(glm::dot(x, x), glm::dot(y, y)));
    _color = PackColor(brush.color);
  }

  bool IsVisible() const { return _region != nullptr; }

  /// Puts the part of the sprite between two shares of its size between two local points.
  void Quad(Vec2 min, Vec2 max, Vec2 shareMin, Vec2 shareMax) const {
    Vertex* quad = Add();
    quad[0] = At(min, shareMin);
    quad[1] = At({max.x, min.y}, {shareMax.x, shareMin.y});
    quad[2] = At(max, shareMax);
    quad[3] = At({min.x, max.y}, {shareMin.x, shareMax.y});
  }

  /// Only what is inside `window` of a cell that shows `part` of the sprite.
  void Cell(const Rect& cell, const Rect& part, const Rect& window) const {
    const Vec2 min = glm::max(cell.Min(), window.Min());
    const Vec2 max = glm::min(cell.Max(), window.Max());
    if (min.x >= max.x || min.y >= max.y) return;
    // A clipped cell keeps its texture in place: if it spans 0 to 10, shows shares 0 to 1 and is
    // cut at 4, it starts at share 0.4. The return above has already ruled out a cell of no size,
    // so nothing is divided by zero.
    const Vec2 rate = part.Size() / cell.Size();
    Quad(min, max, part.Min() + (min - cell.Min()) * rate, part.Min() + (max - cell.Min()) * rate);
  }

  Vertex* Add() const { return _list.AddQuad(_region->texture, _blend); }
  Vertex At(Vec2 point, Vec2 share) const {
    return {_toScreen.Apply(point), _color, UvAt(*_region, share)};
  }

 private:
  DrawList& _list;
  Affine _toScreen;
  EBlend _blend;
  const AtlasRegion* _region = nullptr;
  uint32_t _color = 0;
};

void SlicedWindow(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
                  const Brush& brush, float borderScale, const Rect& window) {
  const SpriteBorder border = sprite.Border();
  const Vec2 size = SizeOf(sprite);
  const Vec2 low{border.left, border.bottom};
  const Vec2 high{border.right, border.top};
  // Both axes give way together, so that round corners stay round.
  float scale = borderScale;
  for (const int axis : {0, 1}) {
    const float fixed = low[axis] + high[axis];
    // The tighter axis decides. Borders of 10 and 10 in a rectangle 10 wide give 0.5, and the
    // middle column, now of no width, is dropped by `Cell`.
    if (fixed > 0) scale = std::min(scale, rect.Size()[axis] / fixed);
  }
  const Painter painter(list, sprite, toWorld, rect, brush,
                        sprite.HasBorder() ? Vec2(borderScale) : rect.Size() / size);
  if (!painter.IsVisible()) return;

  // Four lines on each axis bound three cells. With zero borders the outer lines coincide, and the
  // middle cell alone covers the rectangle, as `Plain` would.
  const Vec2 edges[] = {rect.Min(), rect.Min() + low * scale, rect.Max() - high * scale,
                        rect.Max()};
  const Vec2 shares[] = {Vec2(0), low / size, 1.f - high / size, Vec2(1)};
  const auto cellOf = [](const Vec2* lines, int column, int row) {
    return Rect::FromCorners({lines[column].x, lines[row].y},
                             {lines[column + 1].x, lines[row + 1].y});
  };
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      painter.Cell(cellOf(edges, column, row), cellOf(shares, column, row), window);
    }
  }
}

Vec2 NormalOf(Vec2 from, Vec2 to) {
  const Vec2 along = to - from;
  const float length = glm::length(along);
  // A quarter turn to the left: going along (1, 0) gives (0, 1). Points that coincide give zero,
  // which adds nothing to the sum of normals in `HalfWidthAt`.
  return length > 0 ? Vec2(-along.y, along.x) / length : Vec2(0);
}

/// From a point of a ribbon to its left edge.
Vec2 HalfWidthAt(std::span<const RibbonPoint> points, size_t i) {
  const Vec2 here = points[i].position;
  const Vec2 before = i > 0 ? NormalOf(points[i - 1].position, here) : Vec2(0);
  const Vec2 after = i + 1 < points.size() ? NormalOf(here, points[i + 1].position) : Vec2(0);
  const float length = glm::length(before + after);
  // The normals cancel where the band turns straight back, so the segment that arrives decides. If
  // there is no direction at all, the half width is zero.
  if (length < 1e-3f) return before * points[i].width * 0.5f;
  const Vec2 side = (before + after) / length;
  // The cosine of half the turn; dividing by it keeps the band as wide in the bend as beside it. A
  // right angle gives 0.707, so a half width of 4 becomes 5.66. At an end one normal is zero, and
  // the maximum takes the other, which gives 1.
  const float lean = std::max({glm::dot(side, before), glm::dot(side, after), SharpestMitre});
  return side * (points[i].width * 0.5f / lean);
}

}  // namespace

void Plain(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
           const Brush& brush) {
  const Painter painter(list, sprite, toWorld, rect, brush, rect.Size() / SizeOf(sprite));
  if (painter.IsVisible()) painter.Quad(rect.Min(), rect.Max(), Vec2(0), Vec2(1));
}

void Sliced(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
            const Brush& brush, float borderScale) {
  SlicedWindow(list, sprite, toWorld, rect, brush, borderScale, rect);
}

void Tiled(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
           const Brush& brush, Vec2 offset, Vec2 tileSize) {
  // A null sprite has size zero, by which the tile size would be divided below.
  if (!sprite) return Plain(list, sprite, toWorld, rect, brush);
  if (tileSize.x <= 0 || tileSize.y <= 0) tileSize = sprite.Size();
  const Painter painter(list, sprite, toWorld, rect, brush, tileSize / sprite.Size());
  // Only the fraction of the offset matters, so the first tile starts less than one tile before
  // the rectangle. With tiles of 40 and an offset of 0.25 it starts 10 early, and a width of 100
  // then needs 3 columns.
  const Vec2 start = rect.Min() - glm::fract(offset) * tileSize;
  const Vec2 counts = glm::ceil((rect.Max() - start) / tileSize);
  // NaN fails these comparisons too, so the counts are fit to be cast to int below.
  const bool isSensible = counts.x > 0 && counts.y > 0 && counts.x * counts.y <= MostTiles;
  if (!painter.IsVisible() || !isSensible) return;

  for (int row = 0; row < static_cast<int>(counts.y); ++row) {
    for (int column = 0; column < static_cast<int>(counts.x); ++column) {
      const Vec2 index(column, row);
      painter.Cell(Rect::FromCorners(start + index * tileSize, start + (index + 1.f) * tileSize),
                   {0, 0, 1, 1}, rect);
    }
  }
}

void Filled(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
            const Brush& brush, EFillOrigin origin, float amount) {
  if (!(amount > 0)) return;
  const Vec2 hidden = rect.Size() * (1 - std::min(amount, 1.f));
  Vec2 min = rect.Min();
  Vec2 max = rect.Max();
  switch (origin) {
    case EFillOrigin::Left: max.x -= hidden.x; break;
    case EFillOrigin::Bottom: max.y -= hidden.y; break;
    case EFillOrigin::Right: min.x += hidden.x; break;
    case EFillOrigin::Top: min.y += hidden.y; break;
  }
  // The cells are laid out for the whole rectangle and then cut by the window, so borders stay
  // where they are while the amount changes.
  SlicedWindow(list, sprite, toWorld, rect, brush, 1, Rect::FromCorners(min, max));
}

void Radial(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
            const Brush& brush, EFillOrigin origin, float amount, bool clockwise) {
  const Painter painter(list, sprite, toWorld, rect, brush, rect.Size() / SizeOf(sprite));
  if (!painter.IsVisible() || !(amount > 0)) return;
  // The origins are listed anticlockwise from the left.
  const float startDegrees = 180 + 90 * static_cast<float>(origin);
  const float sweep = 360 * std::min(amount, 1.f);
  const auto rimAt = [&](float degrees) {
    // Angles past the sweep are held at its end. For a sweep of 100 degrees the second quad has
    // its rim at 90, 100 and 100, and so shrinks to a triangle.
    const Vec2 ray = DirectionOf(startDegrees + std::min(degrees, sweep) * (clockwise ? -1 : 1));
    // Dividing by the larger component pushes the ray out to the edge of the unit square: 45
    // degrees gives the share (1, 1). As the start is a multiple of 90, steps of 45 degrees meet
    // each corner exactly.
    const Vec2 share = 0.5f + ray * (0.5f / std::max(std::abs(ray.x), std::abs(ray.y)));
    return painter.At(rect.Min() + share * rect.Size(), share);
  };
  for (float degrees = 0; degrees < sweep; degrees += 2 * OctantDegrees) {
    Vertex* quad = painter.Add();
    quad[0] = painter.At(rect.Center(), Vec2(0.5f));
    quad[1] = rimAt(degrees);
    quad[2] = rimAt(degrees + OctantDegrees);
    quad[3] = rimAt(degrees + 2 * OctantDegrees);
  }
}

void Ribbon(DrawList& list, const Sprite& sprite, std::span<const RibbonPoint> points, EBlend blend,
            const Rect& frame) {
  float length = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    length += glm::distance(points[i - 1].position, points[i].position);
  }
  // Refuses fewer than two points, points that all coincide and positions that are not finite;
  // `length` is a divisor below.
  if (!(length > 0) || !std::isfinite(length)) return;

  const Affine& view = list.View();
  const AtlasRegion& region = RegionOf(sprite, glm::dot(view.xAxis, view.xAxis));
  Vertex lastLeft{}, lastRight{};
  float travelled = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 position = points[i].position;
    if (i > 0) travelled += glm::distance(points[i - 1].position, position);
    const float along = frame.x + frame.width * travelled / length;
    const Vec2 half = HalfWidthAt(points, i);
    const uint32_t color = PackColor(points[i].color);
    const Vertex left{view.Apply(position + half), color, UvAt(region, {along, frame.Max().y})};
    const Vertex right{view.Apply(position - half), color, UvAt(region, {along, frame.y})};
    if (i > 0) {
      // The same way round as in `Painter::Quad`. Neighbouring quads share the two vertices
      // between them, so bends show no gap; the first point adds no quad.
      const Vertex corners[] = {lastRight, right, left, lastLeft};
      std::ranges::copy(corners, list.AddQuad(region.texture, blend));
    }
    lastLeft = left;
    lastRight = right;
  }
}

}  // namespace Velmora::Paint
