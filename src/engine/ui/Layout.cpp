/*
 * Measures and places a widget's children in a row, a column or a grid, one axis per call.
 * ContentSide works out what the items need, and PlaceChildren hands each a start and a length,
 * counted from the left or the top. Both must treat spacing and padding alike, or a widget sized
 * to its content would not fit it. Setters place nothing themselves; they mark the layout stale.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/assets/Fields.h"

namespace Velmora {
namespace {

/// So that rounding does not cost a grid its last column.
constexpr float FitTolerance = 0.01f;

}  // namespace

void Layout::BindFields(Fields& fields) {
  BIND_OPTIONAL(_spacing, _padding);
  Anchors align;
  if (fields.Optional("align", align)) _align = align.Center();
}

void Layout::OnAttach() {
  OwnRect().roles.layout = this;
  OwnRect().MarkLayoutStale();
}

void Layout::OnEnable() { OwnRect().MarkLayoutStale(); }

void Layout::SetSpacing(Vec2 spacing) {
  _spacing = spacing;
  OwnRect().MarkLayoutStale();
}

void Layout::SetPadding(const Insets& padding) {
  _padding = padding;
  OwnRect().MarkLayoutStale();
}

std::vector<RectTransform*> Layout::Items() const {
  std::vector<RectTransform*> items;
  for (const Node* child : OwnNode().ChildList()) {
    RectTransform* rect = RectTransform::Of(*child);
    if (rect && rect->TakesPartInLayout()) items.push_back(rect);
  }
  return items;
}

float Layout::InnerSide(int axis) const { return (OwnRect().Size() - _padding.Total())[axis]; }

// With padding 10, an inner side of 200 and a share of 0.5, a length of 120 starts at 10 + 80 *
// 0.5 = 50. Something too long leaves a negative remainder and, unless its share is 0, starts
// before the padding.
float Layout::AlignedStart(int axis, float length) const {
  return (axis == 0 ? _padding.left : _padding.top) + (InnerSide(axis) - length) * AlignShare(axis);
}

void LineLayout::BindFields(Fields& fields) {
  Layout::BindFields(fields);
  BIND_OPTIONAL(_stretch);
}

float LineLayout::ContentSide(int axis) const {
  const std::vector<RectTransform*> items = Items();
  float side = 0;
  for (const RectTransform* item : items) {
    const float preferred = item->PreferredSide(axis);
    side = axis == _axis ? side + preferred : std::max(side, preferred);
  }
  // Without the check for no items, the unsigned size minus one would wrap round to a huge count.
  if (axis == _axis && !items.empty()) side += _spacing[axis] * (items.size() - 1);
  return side + _padding.Total()[axis];
}

void LineLayout::PlaceChildren(int axis) {
  const std::vector<RectTransform*> items = Items();
  if (axis != _axis) {
    for (RectTransform* item : items) {
      const float length = _stretch ? InnerSide(axis) : item->PreferredSide(axis);
      item->Place(axis, AlignedStart(axis, length), length);
    }
    return;
  }

  std::vector<float> lengths;
  // There is one gap fewer than there are items, so one is taken off in advance.
  float used = -_spacing[axis];
  float totalGrow = 0;
  for (const RectTransform* item : items) {
    lengths.push_back(item->Grow() > 0 ? 0 : item->PreferredSide(axis));
    used += lengths.back() + _spacing[axis];
    totalGrow += item->Grow();
  }
  // With 300 inside, spacing 15, one fixed item of 90 and growers of 1 and 2, used is 120 and the
  // spare 180 is shared as 60 and 120. Items that overflow leave zero, not a negative length.
  const float spare = totalGrow > 0 ? std::max(InnerSide(axis) - used, 0.f) : 0;
  float start = AlignedStart(axis, used + spare);
  for (size_t i = 0; i < items.size(); ++i) {
    const float length = items[i]->Grow() > 0 ? spare * items[i]->Grow() / totalGrow : lengths[i];
    items[i]->Place(axis, start, length);
    start += length + _spacing[axis];
  }
}

void GridLayout::BindFields(Fields& fields) {
  // Set before the base class binds, so that an align in the fields still wins.
  _align = {0.5f, 1};
  Layout::BindFields(fields);
  fields.Required("cell", _cellSize);
  BIND_OPTIONAL(_columns);
}

void GridLayout::SetCellSize(Vec2 size) {
  _cellSize = size;
  OwnRect().MarkLayoutStale();
}

void GridLayout::SetColumns(int columns) {
  _columns = columns;
  OwnRect().MarkLayoutStale();
}

int GridLayout::ColumnCount() const {
  if (_columns > 0) return _columns;
  // The last column needs no gap, so one is added to the room: 320 inside with cells of 100 and
  // spacing 10 makes 330.01 / 110, three columns. The result is also a divisor, hence at least 1.
  const float room = InnerSide(0) + _spacing.x + FitTolerance;
  return std::max(FloorToInt(room / (_cellSize.x + _spacing.x)), 1);
}

float GridLayout::SpanOf(int axis, int itemCount) const {
  if (itemCount == 0) return 0;
  const int cells =
      axis == 0 ? std::min(itemCount, ColumnCount()) : (itemCount - 1) / ColumnCount() + 1;
  return cells * (_cellSize[axis] + _spacing[axis]) - _spacing[axis];
}

float GridLayout::ContentSide(int axis) const {
  return SpanOf(axis, static_cast<int>(Items().size())) + _padding.Total()[axis];
}

void GridLayout::PlaceChildren(int axis) {
  const std::vector<RectTransform*> items = Items();
  const int count = static_cast<int>(items.size());
  const int columns = ColumnCount();
  // All rows share one start, so a short last row lines up with the first column.
  const float start = AlignedStart(axis, SpanOf(axis, count));
  for (int i = 0; i < count; ++i) {
    const int cell = axis == 0 ? i % columns : i / columns;
    items[i]->Place(axis, start + cell * (_cellSize[axis] + _spacing[axis]), _cellSize[axis]);
  }
}

void LayoutElement::BindFields(Fields& fields) {
  fields.Optional("preferredWidth", _preferred.x);
  fields.Optional("preferredHeight", _preferred.y);
}

void LayoutElement::OnAttach() {
  OwnRect().roles.element = this;
  OwnRect().MarkLayoutStale();
}

void LayoutElement::SetPreferred(Vec2 size) {
  if (std::exchange(_preferred, size) != size) OwnRect().MarkLayoutStale();
}

}  // namespace Velmora
