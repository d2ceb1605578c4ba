// The rectangle of a widget, placed against its parent's. See docs/ui.md.
//
// The pivot sits at the node's position, so moving the node moves the rectangle and the other way
// round. Changes reach the children at once; rows, columns and grids follow in the layout phase.
#pragma once

#include <array>

#include "engine/scene/Node.h"
#include "engine/ui/Insets.h"

namespace Velmora {

class Canvas;
class CanvasGroup;
class Clip;
class Graphic;
class Layout;
class LayoutElement;

class RectTransform final : public Component {
 public:
  /// Null for a node without one.
  static RectTransform* Of(const Node& node) { return node.FindComponent<RectTransform>(); }

  Vec2 AnchorMin() const { return _anchors.min; }
  Vec2 AnchorMax() const { return _anchors.max; }
  /// Like `SetPivot`, keeps the anchored position and the size delta.
  void SetAnchors(Vec2 min, Vec2 max);
  void SetAnchorMin(Vec2 min) { SetAnchors(min, _anchors.max); }
  void SetAnchorMax(Vec2 max) { SetAnchors(_anchors.min, max); }
  Vec2 Pivot() const { return _pivot; }
  void SetPivot(Vec2 pivot);

  /// The pivot's offset from its place between the anchors.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  void SetAnchoredX(float x) { SetAnchoredPosition({x, AnchoredPosition().y}); }
  void SetAnchoredY(float y) { SetAnchoredPosition({AnchoredPosition().x, y}); }
  /// The size beyond the span between the anchors.
  Vec2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vec2 sizeDelta);

  /// The bottom left and top right corners' offsets from their anchors.
  Vec2 OffsetMin() const { return AnchoredPosition() - _sizeDelta * _pivot; }
  Vec2 OffsetMax() const { return AnchoredPosition() + _sizeDelta * (1.f - _pivot); }
  void SetOffsets(Vec2 min, Vec2 max);
  void SetOffsetMin(Vec2 min) { SetOffsets(min, OffsetMax()); }
  void SetOffsetMax(Vec2 max) { SetOffsets(OffsetMin(), max); }
  /// Covers the parent.
  void Fill();

  Vec2 Size() const { return _size; }
  float Width() const { return _size.x; }
  float Height() const { return _size.y; }
  /// Whatever the anchors are.
  void SetSize(Vec2 size);
  void SetWidth(float width) { SetSide(0, width); }
  void SetHeight(float height) { SetSide(1, height); }

  /// Around the pivot.
  Rect LocalRect() const { return {-_pivot.x * _size.x, -_pivot.y * _size.y, _size.x, _size.y}; }
  Rect WorldRect() const { return OwnNode().WorldTransform().Bounds(LocalRect()); }

  /// Stops the pointer from reaching what lies behind. A node with a pointer handler always does.
  bool BlocksPointer() const { return _blocksPointer; }
  void SetBlocksPointer(bool blocks) { _blocksPointer = blocks; }

  void BindFields(Fields& fields) override;
  std::optional<PropertyValue> GetProperty(EProperty property) const override;
  void SetProperty(EProperty property, PropertyValue value) override;

  // For the widgets. An axis is 0 for x and 1 for y.

  /// The widgets on this node, so that a walk of the canvas need not search for them.
  struct Roles {
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    Ref<CanvasGroup> group;
    Ref<Clip> clip;
    Ref<Layout> layout;
    Ref<LayoutElement> element;
  } roles;

  /// How the subtree is drawn, without touching what the game sets: a button's press and greying.
  float drawScale = 1;
  Color drawTint;

  Rect HitRect() const;
  /// Sizes the sides that the template left open. A background may still fill its parent.
  void DefaultSizeTo(Vec2 size, bool isBackground);
  /// The size that a row, a column or `fit` should give it.
  float PreferredSide(int axis) const;
  float Grow() const { return _grow; }
  bool TakesPartInLayout() const { return !_ignoresLayout && Enabled() && OwnNode().ActiveSelf(); }
  /// Puts it `start` from its parent's left or top edge.
  void Place(int axis, float start, float length);
  /// Has the layouts that depend on it redone in this frame.
  void MarkLayoutStale();
  /// The same at once, for code that needs the result.
  void RebuildLayout();
  static void RebuildStaleLayouts();
  /// How often this process has rebuilt a layout.
  static int64_t LayoutCount();

 private:
  enum class EFit { None, Width, Height, Both };

  void OnAttach() override;
  void OnParentChanged() override;
  void OnChildrenChanged() override;

  RectTransform* ParentRect() const;
  Rect ParentArea() const;
  Layout* ActiveLayout() const;
  RectTransform* LayoutParent() const;
  RectTransform& LayoutRoot();
  bool Fits(int axis) const;
  void SetSide(int axis, float length);
  void Arrange(int axis);
  /// Works out size and position anew. Answers whether the size changed.
  bool Apply(Vec2 anchoredPosition);
  void ApplyAndMark(Vec2 anchoredPosition);

  Anchors _anchors;
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _sizeDelta{};
  Vec2 _anchored{};

  Vec2 _size{};
  /// The anchors' point in the parent, and the node position that was last made of it.
  Vec2 _reference{}, _appliedPosition{};
  Rect _appliedRect;

  /// Sides that were given outright, rather than left to the content.
  std::array<bool, 2> _isSized{};
  bool _fillsByDefault = false;
  EFit _fit = EFit::None;
  float _grow = 0;
  bool _ignoresLayout = false;
  bool _isQueued = false;
  bool _isPlaced = false;
  bool _blocksPointer = false;
  float _hitSlop = 0;
};

/// A component that needs a rectangle, and adds one to its node if there is none.
class Widget : public Component {
 public:
  Ref<RectTransform> GetRect() const { return &OwnRect(); }

 protected:
  RectTransform& OwnRect() const;

 private:
  mutable Ref<RectTransform> _rect;
};

/// The rectangle of a node, or of a component's node. Empty when it has none.
Ref<RectTransform> RectOf(Ref<Node> node);
Ref<RectTransform> RectOf(Ref<Component> component);

}  // namespace Velmora
