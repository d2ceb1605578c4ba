// Rows, columns and grids: they place and size their active children, and only when something
// that they depend on has changed.
#pragma once

#include <vector>

#include "engine/ui/RectTransform.h"

namespace Velmora {

/// An axis is 0 for x and 1 for y. Widths are settled before heights, which may depend on them.
class Layout : public Widget {
 public:
  Vec2 Spacing() const { return _spacing; }
  void SetSpacing(Vec2 spacing);
  const Insets& Padding() const { return _padding; }
  void SetPadding(const Insets& padding);

  /// What the children need, with the padding.
  virtual float ContentSide(int axis) const = 0;
  virtual void PlaceChildren(int axis) = 0;
  std::vector<RectTransform*> Items() const;

  void BindFields(Fields& fields) override;

 protected:
  void OnAttach() override;
  void OnEnable() override;

  float InnerSide(int axis) const;
  /// How far from the left or top edge something of that length starts once aligned.
  float AlignedStart(int axis, float length) const;
  float AlignShare(int axis) const { return axis == 0 ? _align.x : 1 - _align.y; }

  Vec2 _spacing{};
  Insets _padding;
  Vec2 _align{0.5f, 0.5f};
};

class LineLayout : public Layout {
 public:
  float ContentSide(int axis) const override;
  void PlaceChildren(int axis) override;
  void BindFields(Fields& fields) override;

 protected:
  explicit LineLayout(int axis) : _axis(axis) {}

 private:
  int _axis;
  /// The children take the whole extent across the line.
  bool _stretch = false;
};

class RowLayout : public LineLayout {
 public:
  RowLayout() : LineLayout(0) {}
};

class ColumnLayout : public LineLayout {
 public:
  ColumnLayout() : LineLayout(1) {}
};

/// Cells of one size, row by row from the top.
class GridLayout : public Layout {
 public:
  Vec2 CellSize() const { return _cellSize; }
  void SetCellSize(Vec2 size);
  /// Zero: as many as fit.
  void SetColumns(int columns);

  float ContentSide(int axis) const override;
  void PlaceChildren(int axis) override;
  void BindFields(Fields& fields) override;

 private:
  int ColumnCount() const;
  float SpanOf(int axis, int itemCount) const;

  Vec2 _cellSize{100, 100};
  int _columns = 0;
};

/// Asks the parent's layout for a size other than its own. A negative side asks nothing.
class LayoutElement : public Widget {
 public:
  Vec2 Preferred() const { return _preferred; }
  float PreferredWidth() const { return _preferred.x; }
  float PreferredHeight() const { return _preferred.y; }
  void SetPreferredWidth(float width) { SetPreferred({width, _preferred.y}); }
  void SetPreferredHeight(float height) { SetPreferred({_preferred.x, height}); }

  void BindFields(Fields& fields) override;

 private:
  void OnAttach() override;
  void SetPreferred(Vec2 size);

  Vec2 _preferred{-1, -1};
};

}  // namespace Velmora
