/*
 * Turns anchors, pivot, size delta and anchored position into a size and a node position. Setters
 * end in Apply, which measures against the parent's area, moves the node and hands a changed
 * rectangle down to the children; through ApplyAndMark a changed size also marks layouts stale.
 * The node may be moved directly as well, so code that keeps the anchored position asks
 * AnchoredPosition, which looks at the node first.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/Fields.h"

namespace Velmora {

void RectTransform::BindFields(Fields& fields) {
  Anchors pivot;
  // A pin sets anchors and pivot alike: top-left puts the widget's own corner in its parent's. An
  // anchor or a pivot read later overrides its half.
  const bool isPinned = fields.Optional("pin", _anchors);
  if (isPinned) pivot = _anchors;
  const bool isAnchored = fields.Optional("anchor", _anchors);
  fields.Optional("pivot", pivot);
  _pivot = pivot.Center();

  _isSized.fill(fields.Optional("size", _sizeDelta));
  if (fields.Optional("width", _sizeDelta.x)) _isSized[0] = true;
  if (fields.Optional("height", _sizeDelta.y)) _isSized[1] = true;
  Insets margin;
  const bool hasMargin = fields.Optional("margin", margin);
  fields.Optional("fit", _fit);
  fields.Optional("grow", _grow);
  fields.Optional("ignoreLayout", _ignoresLayout);
  fields.Optional("blocks", _blocksPointer);
  fields.Optional("hitSlop", _hitSlop);
  // The node's position is read here as an offset from the anchors; Apply then replaces it by a
  // place in the parent.
  _anchored = OwnNode().LocalPosition();

  if (!isPinned && !isAnchored && !_isSized[0] && !_isSized[1] && !fields.Element().Find("at")) {
    _anchors = {{0, 0}, {1, 1}};
    _fillsByDefault = !hasMargin;
  }
  for (const int axis : {0, 1}) {
    // Between separate anchors the margins decide, whatever size was given. Margins of 10 and 30
    // with pivot 0.5 and the node at 0 give a size delta of -40 and an anchored position of 10 -
    // 20 = -10, so the edges lie 10 and 30 inside.
    if (_anchors.min[axis] == _anchors.max[axis]) continue;
    _sizeDelta[axis] = -margin.Total()[axis];
    _anchored[axis] += margin.Min()[axis] + _sizeDelta[axis] * _pivot[axis];
  }
  // A parent's Apply skips a child until this is set, since placing it earlier would overwrite the
  // position read above.
  _isPlaced = true;
  Apply(_anchored);
}

void RectTransform::DefaultSizeTo(Vec2 size, bool isBackground) {
  // Back to a point in the middle, so that the given size can take effect below.
  if (_fillsByDefault && !isBackground) _anchors = {};
  for (const int axis : {0, 1}) {
    if (_isSized[axis] || _anchors.min[axis] != _anchors.max[axis]) continue;
    _sizeDelta[axis] = size[axis];
  }
  Apply(_anchored);
}

void RectTransform::OnAttach() {
  _isPlaced = true;
  Apply(AnchoredPosition());
  MarkLayoutStale();
}

void RectTransform::OnParentChanged() { ApplyAndMark(AnchoredPosition()); }

Vec2 RectTransform::AnchoredPosition() const {
  const Vec2 position = OwnNode().LocalPosition();
  // The stored value is exact; the difference is rounded, and serves only once the node has moved.
  return position == _appliedPosition ? _anchored : position - _reference;
}

void RectTransform::SetAnchoredPosition(Vec2 position) { ApplyAndMark(position); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  _anchors = {min, max};
  ApplyAndMark(AnchoredPosition());
}

void RectTransform::SetPivot(Vec2 pivot) {
  _pivot = pivot;
  ApplyAndMark(AnchoredPosition());
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
  for (const int axis : {0, 1}) {
    // A side that really changes no longer takes a default size.
    if (sizeDelta[axis] != _sizeDelta[axis]) _isSized[axis] = true;
  }
  _sizeDelta = sizeDelta;
  ApplyAndMark(AnchoredPosition());
}

void RectTransform::SetOffsets(Vec2 min, Vec2 max) {
  _sizeDelta = max - min;
  ApplyAndMark(min + _sizeDelta * _pivot);
}

void RectTransform::Fill() {
  _anchors = {{0, 0}, {1, 1}};
  SetOffsets({0, 0}, {0, 0});
}

void RectTransform::SetSize(Vec2 size) {
  // Takes off the span between the anchors: 150 in a parent of 200 with anchors 0 and 1 is a delta
  // of -50.
  SetSizeDelta(size - ParentArea().Size() * (_anchors.max - _anchors.min));
}

void RectTransform::SetSide(int axis, float length) {
  Vec2 sizeDelta = _sizeDelta;
  sizeDelta[axis] = length - ParentArea().Size()[axis] * (_anchors.max - _anchors.min)[axis];
  SetSizeDelta(sizeDelta);
}

Rect RectTransform::HitRect() const {
  return Insets{-_hitSlop, -_hitSlop, -_hitSlop, -_hitSlop}.Shrink(LocalRect());
}

std::optional<PropertyValue> RectTransform::GetProperty(EProperty property) const {
  if (property == EProperty::Position) return PropertyValue(AnchoredPosition(), 0, 0);
  if (property == EProperty::Size) return PropertyValue(_sizeDelta, 0, 0);
  return {};
}

void RectTransform::SetProperty(EProperty property, PropertyValue value) {
  if (property == EProperty::Position) SetAnchoredPosition(value);
  if (property == EProperty::Size) SetSizeDelta(value);
}

RectTransform* RectTransform::ParentRect() const {
  const Ref<Node> parent = OwnNode().Parent();
  return parent ? Of(*parent) : nullptr;
}

Rect RectTransform::ParentArea() const {
  const RectTransform* parent = ParentRect();
  return parent ? parent->LocalRect() : Rect{};
}

bool RectTransform::Apply(Vec2 anchoredPosition) {
  const Rect area = ParentArea();
  const Vec2 span = area.Size() * (_anchors.max - _anchors.min);
  const Vec2 oldSize = std::exchange(_size, span + _sizeDelta);
  // For a parent of 400 by 300 around its centre, with anchors and pivot top-left, this is (-200,
  // 150); an anchored position of (10, -10) then puts the node at (-190, 140).
  _reference = area.Min() + area.Size() * _anchors.min + span * _pivot;
  _anchored = anchoredPosition;
  _appliedPosition = _reference + _anchored;
  if (Vec2(OwnNode().LocalPosition()) != _appliedPosition) OwnNode().SetLocalXY(_appliedPosition);

  // Children are placed in this rectangle's own coordinates, so a mere move stops here, while a
  // new size or pivot goes on to them.
  if (std::exchange(_appliedRect, LocalRect()) == LocalRect()) return false;
  for (const Node* child : OwnNode().ChildList()) {
    RectTransform* rect = Of(*child);
    if (rect && rect->_isPlaced) rect->ApplyAndMark(rect->AnchoredPosition());
  }
  return _size != oldSize;
}

void RectTransform::ApplyAndMark(Vec2 anchoredPosition) {
  if (Apply(anchoredPosition)) MarkLayoutStale();
}

RectTransform& Widget::OwnRect() const {
  if (!_rect) _rect = OwnNode().GetOrAddComponent<RectTransform>();
  return *_rect;
}

Ref<RectTransform> RectOf(Ref<Node> node) { return RectTransform::Of(*node); }
Ref<RectTransform> RectOf(Ref<Component> component) { return RectOf(component->GetNode()); }

}  // namespace Velmora
