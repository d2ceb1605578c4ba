// Finds the cell into which a block may go next.
#pragma once

#include "game/Namespace.h"
#include "game/framework/util/EDirection.h"

namespace Lumaris {

struct SlidingCheckerResult {
  bool IsSlidable = false;
  /// Taken relative to gravity.
  EDirection MovingDirection = EDirection::None;
  int DstIndex = -1;
};

class BlockSlidingChecker {
 public:
  explicit BlockSlidingChecker(int groupId) : _groupId(groupId) {}

  /// Straight on if it can; diagonally only into a cell that nothing will fall into.
  SlidingCheckerResult Check(int index) const;
  bool HasComingBlockTo(int index) const;

 private:
  int _groupId;
};

}  // namespace Lumaris
