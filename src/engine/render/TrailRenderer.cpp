#include "engine/render/TrailRenderer.h"

#include "engine/Time.h"
#include "engine/assets/Fields.h"

namespace Velmora {
namespace {

/// A node that has come less far than this leaves no new mark.
constexpr float ShortestStep = 2;

}  // namespace

void TrailRenderer::BindFields(Fields& fields) {
  _widthAlong = Curve({{0, PropertyValue(1)}, {1, PropertyValue(0)}});
  RibbonRenderer::BindFields(fields);
  fields.Optional("lifetime", Lifetime);
  fields.Optional("emitting", Emitting);
}

void TrailRenderer::OnAnimate() {
  for (Mark& mark : _marks) mark.age += Time::Delta();
  while (!_marks.empty() && _marks.back().age > Lifetime) _marks.pop_back();
  if (!Emitting) return;
  const Vec2 position = OwnNode().WorldTransform().origin;
  if (_marks.empty() || glm::distance(_marks.front().position, position) >= ShortestStep) {
    _marks.push_front({position, 0});
  }
}

void TrailRenderer::OnDisable() {
  RibbonRenderer::OnDisable();
  Clear();
}

void TrailRenderer::Draw(DrawList& list, float alpha) {
  if (_marks.size() < 2 || !(Lifetime > 0)) return;
  // A young trail is spread over the whole of its curves, so that it already ends in a point.
  const float oldest = std::max(_marks.back().age, 1e-4f);
  std::vector<Stop> stops;
  stops.reserve(_marks.size());
  for (const Mark& mark : _marks) stops.push_back({mark.position, mark.age / oldest});
  DrawRibbon(list, stops, alpha);
}

}  // namespace Velmora
