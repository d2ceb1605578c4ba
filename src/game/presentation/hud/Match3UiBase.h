// The bases of the HUD's panels: those that exist once in a match, and those of one board.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "engine/ui/Canvas.h"
#include "game/Namespace.h"
#include "game/match/Groupable.h"
#include "game/ui/UiItem.h"

namespace Lumaris {

/// The sorting order of a panel that is lifted above a dimmer.
inline constexpr int DimmedFocusSortingOrder = 10;

class Match3UiBase : public UiItem {
 public:
  virtual void Init() {}
  virtual void Rejoin() { Init(); }
  /// For the map tool, which replays a board.
  virtual void Clear() {}
  virtual void Dispose() {}

  // These need a canvas on the panel's own node.
  virtual void SetDimmedFocusOn();
  virtual void SetDimmedFocusOff();

  /// Where it draws over the match now, in the world.
  virtual void AddDrawnRects(std::vector<Rect>& rects) const {}

  /// -1 until the panel has been lifted.
  int LastSortingOrder = -1;

 protected:
  void Lift(Ref<Canvas> canvas);
  void Lower(Ref<Canvas> canvas) const;
};

/// Group 0's panels sit at the bottom of the screen, and group 1's at the top.
class Match3UiBaseGroupable : public GroupableComponent {
 public:
  static constexpr float DefaultUiYPos = 600;
  static constexpr float CoOpUiYPos = 530;

  virtual void Init(int groupId);
  virtual void Rejoin(int groupId) { Init(groupId); }
  virtual void Clear() {}
  virtual void Dispose() {}

  void SetDimmedFocusOn();
  void SetDimmedFocusOff();

  /// Where it draws over the match now, in the world.
  virtual void AddDrawnRects(std::vector<Rect>& rects) const {}

  Ref<RectTransform> Container() const { return container; }
  void BindFields(Fields& fields) override;

 protected:
  /// The solo events have one taller board, and their own place for each panel.
  void PlaceInSoloEvent(Vec2 anchoredPosition);

  Ref<RectTransform> container;

 private:
  int lastSortingOrder = -1;
};

}  // namespace Lumaris
