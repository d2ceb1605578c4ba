// One cell of a recycling list: see ScrollViewController.h.
#pragma once

#include "engine/ui/RectTransform.h"
#include "game/Namespace.h"

namespace Lumaris {

class RecyclingList;

/// What a cell is whatever it shows. Edges are measured from its anchors in the content.
class RecyclingCell : public Widget {
 public:
  /// The list that made it.
  Ref<RecyclingList> ScrollViewController;
  int dataIndex = -1;

  /// The size along the list that the bound record needs; 0 for the list's default.
  virtual float GetCellSize() const { return 0; }

  float Width() const { return OwnRect().SizeDelta().x; }
  float Height() const { return OwnRect().SizeDelta().y; }
  void SetWidth(float width) { OwnRect().SetSizeDelta({width, Height()}); }
  void SetHeight(float height) { OwnRect().SetSizeDelta({Width(), height}); }

  float Left() const { return Edges().Min().x; }
  float Bottom() const { return Edges().Min().y; }
  float Right() const { return Edges().Max().x; }
  float Top() const { return Edges().Max().y; }
  // These also zero the position on the other axis.
  void SetLeft(float left);
  void SetBottom(float bottom);
  void SetRight(float right);
  void SetTop(float top);

  void SetAnchors(Vec2 min, Vec2 max) { OwnRect().SetAnchors(min, max); }
  void SetOffsetVertical(float top, float bottom);
  void SetOffsetHorizontal(float left, float right);

 private:
  Rect Edges() const;
};

template <typename T>
class ScrollViewBaseCell : public RecyclingCell {
 public:
  virtual void UpdateContent(const T& data) = 0;
};

}  // namespace Lumaris
