/*
 * Chooses a block's next cell by trying straight down, then the two diagonals, and taking the
 * first that is open. A diagonal cell is passed over if its own column will fill it. When nothing
 * fits, the result keeps its destination of -1.
 */
#include "game/match/gravity/BlockSlidingChecker.h"

#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/gravity/GravityController.h"
#include "game/presentation/board/BlockLayer.h"

namespace Lumaris {

SlidingCheckerResult BlockSlidingChecker::Check(int index) const {
  using enum EDirection;
  const auto gravity = Match3::GravityControllers[_groupId];
  for (const EDirection direction : {Bottom, BottomLeft, BottomRight}) {
    const int next = gravity->GetNextIndex(index, direction);
    if (!Match3::BlockSliders[_groupId]->IsSlidable(index, next)) continue;
    if (direction == Bottom || !HasComingBlockTo(next)) return {true, direction, next};
  }
  return {};
}

bool BlockSlidingChecker::HasComingBlockTo(int index) const {
  const auto gravity = Match3::GravityControllers[_groupId];
  for (int cell = index, upper; (upper = gravity->GetUpperIndex(cell)) >= 0; cell = upper) {
    // The first closed step upwards cuts the cell off from whatever lies higher, so a diagonal
    // move into it is allowed.
    if (!Match3::BlockSliders[_groupId]->IsSlidable(upper, cell)) return false;
    if (Match3::Blocks[_groupId]->Layer->HasBlockAtOrComingTo(upper)) return true;
  }
  // The column is open up to its spawner.
  return true;
}

}  // namespace Lumaris
