/*
 * Paints a sprite as quads placed by its node, then cuts the rectangles of enabled masks in its
 * group out of them. Drawing and bounds share one local rectangle and one placement, so they agree
 * on size, pivot and mirroring. Masks list themselves in `runningMasks` while enabled, and a
 * sprite that heeds masks reads that list at each draw.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/assets/Fields.h"

namespace Velmora {
namespace {

std::vector<SpriteMask*> runningMasks;

// Puts the pivot at the origin: size (100, 40) with pivot (0.5, 0) spans (-50, 0) to (50, 40).
Rect AroundPivot(Vec2 size, Vec2 pivot) {
  return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

}  // namespace

void SpriteRenderer::BindFields(Fields& fields) {
  TintedRenderer::BindFields(fields);
  BIND_OPTIONAL(_sprite, _size, _pivot, _solid);
  // Needs the sprite bound above, and precedes the reading of `drawMode` so that a template can
  // still choose another mode.
  if (_sprite.HasBorder()) DrawMode = ESpriteDrawMode::Sliced;
  fields.Optional("drawMode", DrawMode);
  fields.Optional("maskInteraction", MaskInteraction);
  fields.Optional("maskGroup", MaskGroup);
  fields.Optional("blend", Blend);
  fields.Optional("flipX", FlipX);
  fields.Optional("flipY", FlipY);
  fields.Optional("textureOffset", TextureOffset);
  fields.Optional("fill", FillAmount);
  fields.Optional("fillOrigin", FillOrigin);
  fields.Optional("radialFill", RadialFill);
}

std::optional<PropertyValue> SpriteRenderer::GetProperty(EProperty property) const {
  switch (property) {
    case EProperty::Size: return PropertyValue(Size(), 0, 0);
    case EProperty::TextureOffset: return PropertyValue(TextureOffset, 0, 0);
    case EProperty::Fill: return PropertyValue(FillAmount);
    default: return TintedRenderer::GetProperty(property);
  }
}

void SpriteRenderer::SetProperty(EProperty property, PropertyValue value) {
  switch (property) {
    case EProperty::Size: _size = Vec2(value); break;
    case EProperty::TextureOffset: TextureOffset = value; break;
    case EProperty::Fill: FillAmount = value.x; break;
    default: TintedRenderer::SetProperty(property, value);
  }
}

Rect SpriteRenderer::LocalRect() const {
  return AroundPivot(glm::abs(Size()), _pivot ? *_pivot : _sprite.Pivot());
}

Affine SpriteRenderer::Placement() const {
  Affine placement = OwnNode().WorldTransform();
  // A negative size mirrors, too.
  const Vec2 size = _size.value_or(Vec2(1));
  // A flip and a negative size cancel out: `FlipX` with a width of -50 leaves the axis alone.
  // `LocalRect` takes the absolute size, so mirroring happens only here.
  if (FlipX != (size.x < 0)) placement.xAxis = -placement.xAxis;
  if (FlipY != (size.y < 0)) placement.yAxis = -placement.yAxis;
  return placement;
}

Rect SpriteRenderer::Bounds() const { return Placement().Bounds(LocalRect()); }

void SpriteRenderer::Draw(DrawList& list, float alpha) {
  if (!_sprite && !_solid) return;
  const Affine toWorld = Placement();
  const Rect rect = LocalRect();
  const Brush brush{Tint(alpha), Blend};
  // Taken before painting, so that masks cut this sprite's quads and not those already in the
  // list.
  const int firstQuad = list.QuadCount();

  // Fill is tested first, so `DrawMode` has no say while `FillAmount` is below 1.
  if (FillAmount < 1 && RadialFill) {
    Paint::Radial(list, _sprite, toWorld, rect, brush, FillOrigin, FillAmount, true);
  } else if (FillAmount < 1) {
    Paint::Filled(list, _sprite, toWorld, rect, brush, FillOrigin, FillAmount);
  } else if (DrawMode == ESpriteDrawMode::Sliced) {
    Paint::Sliced(list, _sprite, toWorld, rect, brush);
  } else if (DrawMode == ESpriteDrawMode::Tiled) {
    Paint::Tiled(list, _sprite, toWorld, rect, brush, TextureOffset);
  } else {
    Paint::Plain(list, _sprite, toWorld, rect, brush);
  }

  if (MaskInteraction == EMaskInteraction::None) return;
  for (const SpriteMask* mask : runningMasks) {
    if (mask->Group() == MaskGroup) list.CutOut(firstQuad, mask->Bounds());
  }
}

void SpriteMask::BindFields(Fields& fields) {
  BIND_OPTIONAL(_sprite, _size);
  fields.Optional("group", _group);
}

Rect SpriteMask::Bounds() const {
  return OwnNode().WorldTransform().Bounds(AroundPivot(Size(), _sprite.Pivot()));
}

void SpriteMask::OnEnable() { runningMasks.push_back(this); }

// The list holds bare pointers, so a mask has to leave it before it is destroyed.
void SpriteMask::OnDisable() { std::erase(runningMasks, this); }

}  // namespace Velmora
