/*
 * Draws a band along a chain of points. `LineRenderer` turns its points into stops, each with a
 * world position and its share of the total length; `DrawRibbon` gives every stop a width and a
 * colour and passes them to `Paint::Ribbon`. The curves are therefore sampled at the stops alone.
 */
#include "engine/render/LineRenderer.h"

#include "engine/assets/Fields.h"

namespace Velmora {
namespace {

/// Its edges fade, where those of a bare quad would show steps.
constexpr const char* BandSvg = R"svg(<svg width="4" height="32">
  <defs><linearGradient id="band" x2="0" y2="1">
    <stop offset="0" stop-color="#fff" stop-opacity="0"/>
    <stop offset="0.14" stop-color="#fff"/>
    <stop offset="0.86" stop-color="#fff"/>
    <stop offset="1" stop-color="#fff" stop-opacity="0"/>
  </linearGradient></defs>
  <rect width="4" height="32" fill="url(#band)"/>
</svg>)svg";

const Sprite& Band() {
  static const Sprite band = Sprite::FromSvg("band", BandSvg);
  return band;
}

}  // namespace

void RibbonRenderer::BindFields(Fields& fields) {
  TintedRenderer::BindFields(fields);
  BIND_OPTIONAL(_sprite, _blend, _widthAlong, _colorAlong);
  fields.Optional("width", Width);
}

void RibbonRenderer::DrawRibbon(DrawList& list, std::span<const Stop> stops, float alpha) const {
  // The root of the determinant is the mean scale: a node scaled 2 by 8 widens the band 4 times.
  // Mirroring makes the determinant negative, hence `abs`.
  const float width = Width * std::sqrt(std::abs(OwnNode().WorldTransform().Determinant()));
  std::vector<Paint::RibbonPoint> points;
  points.reserve(stops.size());
  for (const auto [position, along] : stops) {
    const float share = _widthAlong.IsEmpty() ? 1 : _widthAlong.Evaluate(along);
    const Color color = _colorAlong.IsEmpty() ? Color{} : ToColor(_colorAlong.Sample(along));
    points.push_back({position, width * share, color * Tint(alpha)});
  }
  const Vec2 min = glm::clamp(TextureOffset, 0.f, 1.f);
  // An offset of 0.25 with a scale of 0.5 shows the sprite from 0.25 to 0.75; the clamps keep
  // within it.
  const Vec2 max = glm::clamp(TextureOffset + TextureScale, 0.f, 1.f);
  Paint::Ribbon(list, _sprite ? _sprite : Band(), points, _blend, Rect::FromCorners(min, max));
}

void LineRenderer::BindFields(Fields& fields) {
  RibbonRenderer::BindFields(fields);
  // Listed points count from the node, unless the next line says otherwise; the order matters.
  if (fields.Optional("points", _points)) UseWorldSpace = false;
  fields.Optional("useWorldSpace", UseWorldSpace);
}

void LineRenderer::Draw(DrawList& list, float alpha) {
  if (_points.size() < 2) return;
  const Affine toWorld = UseWorldSpace ? Affine{} : OwnNode().WorldTransform();
  std::vector<Stop> stops;
  stops.reserve(_points.size());
  float length = 0;
  for (const Vec3 point : _points) {
    const Vec2 position = toWorld.Apply(point);
    if (!stops.empty()) length += glm::distance(stops.back().position, position);
    stops.push_back({position, length});
  }
  // Points that all coincide have no length to divide by.
  if (!(length > 0)) return;
  // Segments of 3 and 1 give the shares 0, 0.75 and 1.
  for (Stop& stop : stops) stop.along /= length;
  DrawRibbon(list, stops, alpha);
}

}  // namespace Velmora
