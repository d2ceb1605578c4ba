// The bases of a board's view layers. They draw what the rules decide, and decide nothing.
#pragma once

#include <vector>

#include "game/match/Groupable.h"
#include "game/match/board/IndexUtil.h"

namespace Lumaris {

class Match3LayerBase : public GroupableComponent {
 public:
  virtual void Init(int groupId, bool rejoin) { SetGroup(groupId); }
  virtual void StopGameByMapTool() {}
  virtual void Dispose() {}

  /// Takes a view into this layer, upright on the screen however the board is turned.
  void Place(Ref<Component> view, Vec3 localPosition) const;
  void PlaceOnCell(Ref<Component> view, int index) const {
    Place(std::move(view), IndexUtil::ToPosition(index));
  }
};

/// A layer with at most one view a cell.
template <typename View>
class CellLayer : public Match3LayerBase {
 public:
  void Init(int groupId, bool rejoin) override {
    Match3LayerBase::Init(groupId, rejoin);
    _views.assign(IndexUtil::AllIndexes().size(), nullptr);
  }
  void StopGameByMapTool() override {
    Dispose();
    Init(GroupId, false);
  }

  /// Empty for an empty slot, and for an index that is no cell.
  Ref<View> Item(int index) const { return HasSlot(index) ? _views[index] : nullptr; }
  void SetNullAt(int index) {
    if (HasSlot(index)) _views[index] = nullptr;
  }

 protected:
  bool HasSlot(int index) const { return index >= 0 && index < std::ssize(_views); }
  /// An occupied slot keeps its view, and the answer is false.
  bool Store(int index, Ref<View> view) {
    if (!HasSlot(index) || _views[index]) return false;
    _views[index] = std::move(view);
    return true;
  }

  std::vector<Ref<View>> _views;
};

}  // namespace Lumaris
