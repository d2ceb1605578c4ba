// Explains the tower that the player holds a finger on.
#pragma once

#include "game/match/Match3ControllerBase.h"
#include "game/presentation/hud/ITowerInfoFocusable.h"

namespace Lumaris {

class BlockObject;

// TODO(#8): show the overlay.
class TowerInfoController : public Match3ControllerBase {
 public:
  void DisplayTowerInfo(int blockIndex) {}
  void HideTowerInfo() {}
  /// A target is an `ITowerInfoFocusable`.
  void AddTarget(Ref<Component> target) {}
  void RemoveTarget(Ref<Component> target) {}
  bool IsDisplayingBlock(Ref<BlockObject> block) const { return false; }
  bool IsDisplayingBlock(int blockObjectId) const { return false; }

  bool IsDisplaying = false;
};

}  // namespace Lumaris
