// The ways of putting a sprite on a draw list. Each fills `rect`, given in the local space of
// `toWorld`; a null sprite paints plain colour.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace Velmora {

struct Brush {
  Color color;
  EBlend blend = EBlend::Alpha;
};

/// Where a filled image starts: the side it grows from, or the direction its sweep starts in.
enum class EFillOrigin { Left, Bottom, Right, Top };

namespace Paint {

void Plain(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
           const Brush& brush);

/// Stretches the middle and keeps the border, which is `borderScale` times the sprite's and
/// shrinks where `rect` is too small for it.
void Sliced(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
            const Brush& brush, float borderScale = 1);

/// Repeats the sprite from the bottom left in tiles of `tileSize` (zero: the sprite's size).
/// `offset` counts tiles; as it grows the pattern scrolls left and down.
void Tiled(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
           const Brush& brush, Vec2 offset = {}, Vec2 tileSize = {});

/// Shows the share `amount` next to the side `origin`. A sprite with a border is sliced first.
void Filled(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
            const Brush& brush, EFillOrigin origin, float amount);

/// Shows a sector of `amount` turns about the centre.
void Radial(DrawList& list, const Sprite& sprite, const Affine& toWorld, const Rect& rect,
            const Brush& brush, EFillOrigin origin, float amount, bool clockwise);

struct RibbonPoint {
  /// In the world.
  Vec2 position;
  float width;
  Color color;
};

/// A band through `points`, with the sprite stretched along it from its left to its right.
/// `frame` is the part of the sprite to use, in shares of its size.
void Ribbon(DrawList& list, const Sprite& sprite, std::span<const RibbonPoint> points, EBlend blend,
            const Rect& frame = {0, 0, 1, 1});

}  // namespace Paint
}  // namespace Velmora
