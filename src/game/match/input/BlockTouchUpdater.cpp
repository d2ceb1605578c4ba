/*
 * Turns one pointer sample per frame into a gesture by keeping a start cell and a target cell
 * between calls. A press sets the start, while a long enough drag or a release sets the target.
 * The final step compares the two: equal cells are a tap, cross neighbours a swap, and a press
 * without a target a hold. The cells stay set until the caller clears them or a new press begins,
 * so a result that has been acted on must be cleared.
 */
#include "game/match/input/BlockTouchUpdater.h"

#include "base/Numbers.h"
#include "engine/input/Input.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/util/EDirection.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/hud/Match3Camera.h"

namespace Lumaris {
namespace {

using EPhase = BlockTouchInfo::EPhase;

/// A tie counts as vertical.
EDirection DirectionOfDrag(Vec2 drag) {
  // Whole units are compared, so a drag of (10.9, 10.2) is a tie of 10 and 10 and counts as `Top`.
  // A drag of zero ends as `Bottom`.
  if (TruncateToInt(std::abs(drag.x)) > TruncateToInt(std::abs(drag.y))) {
    return drag.x > 0 ? EDirection::Right : EDirection::Left;
  }
  return drag.y > 0 ? EDirection::Top : EDirection::Bottom;
}

bool CheckSwappableIndexes(int lhs, int rhs) {
  // Judges by index alone, so the end of one row and the start of the next pass too;
  // `GetTouchResult` still asks for cross neighbours.
  const int difference = std::abs(lhs - rhs);
  return IndexUtil::IsOnBoard(lhs) && IndexUtil::IsOnBoard(rhs) &&
         (difference == 1 || difference == StageData::ColCount);
}

}  // namespace

BlockTouchInfo BlockTouchUpdater::GetMouseTouch() {
  const auto sample = [](EPhase phase) {
    return BlockTouchInfo{phase, Match3Camera::Main()->ScreenToWorld(Input::PointerPosition())};
  };
  // Press and release are asked before the held state, which would otherwise report a fresh press
  // as `Moved`.
  if (Input::PointerPressed()) return sample(EPhase::Began);
  if (Input::PointerReleased()) return sample(EPhase::Ended);
  return Input::PointerHeld() ? sample(EPhase::Moved) : BlockTouchInfo{};
}

void BlockTouchUpdater::Clear() {
  _oldTouchIndex = -1;
  _newTouchIndex = -1;
}

TouchResult BlockTouchUpdater::Detect(const BlockTouchInfo& touch) {
  if (touch.Phase == EPhase::Began) OnTouchBegan(touch.Position);
  if (touch.Phase == EPhase::Moved) OnTouchMoved(touch.Position);
  if (touch.Phase == EPhase::Ended && _touchedBlockData &&
      OnTouchEnded(touch.Position) == ETouchStatus::Touch) {
    // The old index is 0 here wherever the tap began; the tapped cell is in `NewIndex`.
    return {0, _newTouchIndex, ETouchStatus::Touch};
  }
  return GetTouchResult(touch);
}

bool BlockTouchUpdater::CheckTouch(Vec2 position) {
  const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(IndexUtil::ToBoardIndex(position));
  // A failed check leaves the block of an earlier touch in place, so `_touchedBlockData` is
  // current only after true.
  if (!block || block->Type == EBlockType::NotDefined) return false;
  _touchedBlockData = block;
  return true;
}

bool BlockTouchUpdater::CheckTouchOnDrag(Vec2 position) {
  const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(IndexUtil::ToBoardIndex(position));
  if (!block || block->Status == EBlockStatus::REMOVING) return false;
  _touchedBlockData = block;
  return true;
}

void BlockTouchUpdater::OnTouchBegan(Vec2 position) {
  // Clearing first means that a press on no block leaves the start at -1, and such a gesture
  // cannot become a swap.
  Clear();
  if (!CheckTouch(position)) return;
  _oldTouchIndex = _touchedBlockData->Index;
  _prevPoint = position;
}

void BlockTouchUpdater::OnTouchMoved(Vec2 position) {
  if (!CheckTouchOnDrag(position) || !CheckSwappableLength(position)) return;
  if (CheckSwappableIndexes(_oldTouchIndex, _touchedBlockData->Index)) {
    _newTouchIndex = _touchedBlockData->Index;
  } else {
    // The pointer may have run past the neighbour: two columns to the right differ by 2, so the
    // drag's direction picks the cell just right of the start.
    SetCurrTouchIndex(position);
  }
}

ETouchStatus BlockTouchUpdater::OnTouchEnded(Vec2 position) {
  if (!CheckTouchOnDrag(position)) return ETouchStatus::None;
  // A flick needs no distance: it is enough that it ends on another block.
  if (_touchedBlockData->Index == _oldTouchIndex) {
    _newTouchIndex = _oldTouchIndex;
  } else {
    SetCurrTouchIndex(position);
  }
  return _newTouchIndex == _oldTouchIndex ? ETouchStatus::Touch : ETouchStatus::None;
}

void BlockTouchUpdater::SetCurrTouchIndex(Vec2 position) {
  const int neighbour =
      IndexUtil::GetIndexByDirection(_oldTouchIndex, DirectionOfDrag(position - _prevPoint));
  // At the board's edge there is no neighbour, and the earlier target stays.
  if (neighbour >= 0) _newTouchIndex = neighbour;
}

bool BlockTouchUpdater::CheckSwappableLength(Vec2 position) const {
  // The way from the screen to the world is not exact.
  const Vec2 drag = glm::abs(position - _prevPoint) + 10 * GameConfig::FloatingTolerance;
  // One axis must reach the length by itself: (28, 0) is enough, but (20, 20) is not, though it is
  // about 28.3 long.
  return drag.x >= SwappableLength || drag.y >= SwappableLength;
}

TouchResult BlockTouchUpdater::GetTouchResult(const BlockTouchInfo& touch) const {
  const auto result = [this](ETouchStatus status) {
    return TouchResult{_oldTouchIndex, _newTouchIndex, status};
  };
  if (!IndexUtil::IsOnBoard(_oldTouchIndex) || !IndexUtil::IsOnBoard(_newTouchIndex)) {
    if (touch.IsNone()) return {};
    // Without two valid cells, a release counts as a tap that may carry -1, and a pointer still
    // down counts as a hold.
    return result(touch.Phase == EPhase::Ended ? ETouchStatus::Touch : ETouchStatus::Hold);
  }
  if (_oldTouchIndex == _newTouchIndex) return result(ETouchStatus::Touch);
  if (!IndexUtil::IsCrossAdjacentIndex(_oldTouchIndex, _newTouchIndex)) return {};
  return result(ETouchStatus::Swap);
}

}  // namespace Lumaris
