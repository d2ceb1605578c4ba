// The part of `RectTransform` that decides when layouts are redone, and in which order.
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace Velmora {
namespace {

/// One layout can upset another that is anchored inside it. Any left over wait for the next frame.
constexpr int MaxPassesPerFrame = 8;

// Roots awaiting a rebuild, kept to one entry each by `_isQueued`. An entry may be null by the
// time its turn comes.
std::vector<Ref<RectTransform>> staleRoots;
int64_t layoutCount = 0;

}  // namespace

int64_t RectTransform::LayoutCount() { return layoutCount; }

void RectTransform::OnChildrenChanged() {
  if (ActiveLayout()) MarkLayoutStale();
}

Layout* RectTransform::ActiveLayout() const {
  Layout* layout = roles.layout.Get();
  return layout && layout->Enabled() ? layout : nullptr;
}

RectTransform* RectTransform::LayoutParent() const {
  RectTransform* parent = TakesPartInLayout() ? ParentRect() : nullptr;
  return parent && parent->ActiveLayout() ? parent : nullptr;
}

RectTransform& RectTransform::LayoutRoot() {
  RectTransform* parent = LayoutParent();
  return parent ? parent->LayoutRoot() : *this;
}

bool RectTransform::Fits(int axis) const {
  return _fit == EFit::Both || _fit == (axis == 0 ? EFit::Width : EFit::Height);
}

// The first source that applies wins: a wish of the element that is not negative, the set size on
// an axis that is not fitted, the layout's content, the graphic's content, and last the present
// size.
float RectTransform::PreferredSide(int axis) const {
  if (roles.element && roles.element->Preferred()[axis] >= 0) {
    return roles.element->Preferred()[axis];
  }
  if (_isSized[axis] && !Fits(axis)) return _size[axis];
  if (const Layout* layout = ActiveLayout()) return layout->ContentSide(axis);
  if (roles.graphic) return roles.graphic->ContentSide(axis).value_or(_size[axis]);
  return _size[axis];
}

void RectTransform::MarkLayoutStale() {
  RectTransform& root = LayoutRoot();
  if (root._isQueued || (!root.ActiveLayout() && root._fit == EFit::None)) return;
  root._isQueued = true;
  staleRoots.emplace_back(&root);
}

void RectTransform::RebuildLayout() {
  ++layoutCount;
  RectTransform& root = LayoutRoot();
  // Width goes first, because wrapped text measures its height at the width it has by then.
  for (const int axis : {0, 1}) {
    if (root.Fits(axis)) {
      // Adding the difference works whatever `_sizeDelta` held: a side of 100 that prefers 130
      // adds 30.
      root._sizeDelta[axis] += root.PreferredSide(axis) - root._size[axis];
      root.Apply(root.AnchoredPosition());
    }
    root.Arrange(axis);
  }
}

void RectTransform::RebuildStaleLayouts() {
  for (int pass = 0; pass < MaxPassesPerFrame && !staleRoots.empty(); ++pass) {
    // The queue is emptied before the loop, so roots marked during a rebuild join the next pass
    // and do not disturb this iteration.
    for (const Ref<RectTransform>& root : std::exchange(staleRoots, {})) {
      if (!root) continue;
      const bool isStillRoot = !root->LayoutParent();
      if (isStillRoot) root->RebuildLayout();
      // Cleared after the rebuild, so that a root marked by its own rebuild is not queued again,
      // but before `MarkLayoutStale`, which may have to queue the new root above it.
      root->_isQueued = false;
      if (!isStillRoot) root->MarkLayoutStale();
    }
  }
}

void RectTransform::Arrange(int axis) {
  if (Layout* layout = ActiveLayout()) layout->PlaceChildren(axis);
}

// `start` counts from the parent's left or top edge. With start 10, length 40 and a pivot of 0.5,
// x becomes 30 and y becomes -30.
void RectTransform::Place(int axis, float start, float length) {
  Vec2 anchored = AnchoredPosition();
  // Both anchors become one point below, so `_sizeDelta` must carry the whole size, on the other
  // axis too.
  _sizeDelta = _size;
  _sizeDelta[axis] = length;
  _anchors = {{0, 1}, {0, 1}};
  anchored[axis] = axis == 0 ? start + length * _pivot.x : -start - length * (1 - _pivot.y);
  Apply(anchored);
  Arrange(axis);
}

}  // namespace Velmora
