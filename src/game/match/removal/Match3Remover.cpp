/*
 * Takes removal requests for one board, hands them to the block remover and holds back a match
 * that blocks are still falling into. A search from one cell first waits out any shuffle or
 * switch, then asks the match finder, and the match found is removed at once or goes to a routine
 * that checks again each frame. Searches and waiting routines share a list of waiting cells, so a
 * new match that touches one of them is dropped, and the routine must take its cells out again
 * before it removes.
 */
#include "game/match/removal/Match3Remover.h"

#include <algorithm>

#include "base/Ranges.h"
#include "engine/tasks/Wait.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/finding/MatchFindAlgorithm.h"
#include "game/match/finding/MatchFinder.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/removal/BlockRemover.h"
#include "game/match/removal/ObstacleRemover.h"

namespace Lumaris {

void Match3Remover::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  BlockRemover = _controllers.AddController<Lumaris::BlockRemover>();
  Obstacle = _controllers.AddController<ObstacleRemover>();
  _controllers.Init(groupId, rejoin);
}

void Match3Remover::StopGameByMapTool() {
  StopRoutines();
  // The stopped routines no longer take their own cells out, and a cell left here would make
  // FindAndRemoveAt turn down each later match through it.
  _waitingIndexes.clear();
  _controllers.StopGameByMapTool();
}

void Match3Remover::Dispose() { _controllers.Dispose(); }

void Match3Remover::Remove(std::vector<BlockRemovalData> matches) {
  BlockRemover->Remove(std::move(matches));
}

void Match3Remover::Remove(int index, EBlockRemovalType removalType) {
  if (!IndexUtil::IsOnBoard(index)) return;
  BlockRemover->Remove(BlockRemovalData{
      .Type = removalType, .SrcIndex = index, .Indexes = GetRemovingIndexes(index, removalType)});
}

std::vector<int> Match3Remover::GetRemovingIndexes(int index, EBlockRemovalType) { return {index}; }

void Match3Remover::RemoveAtWithoutAction(int index, bool requestSliding) {
  BlockRemover->RemoveWithoutAction(index, requestSliding);
}

void Match3Remover::FindAndRemoveAt(int index) {
  // A box can open while a shuffle or a switch has blocks in the air.
  if (IsBeingRearranged()) {
    // Just the cell is kept: the search starts afresh later, on whatever blocks stand there by
    // then.
    FindAndRemoveOnceRearranged(index);
    return;
  }
  const auto isWaiting = [this](int cell) { return Holds(_waitingIndexes, cell); };
  if (isWaiting(index)) return;
  // The search takes its source on trust, and would raise a tower on a block that is going.
  if (Match3::Blocks[GroupId]->GetBlockStatusAtOrMovingTo(index) == EBlockStatus::REMOVING) return;

  const auto finder = Match3::MatchFinders[GroupId];
  finder->ClearMatchedIndexes();
  BlockRemovalData match = finder->Find(index, {}, EFindReason::ByController);
  // One shared cell is enough: while 8, 9 and 10 wait, a match of 10, 11 and 12 is given up whole.
  if (match.IsNull() || std::ranges::any_of(match.Indexes, isWaiting)) return;
  if (HasSlidingBlock(match)) {
    WaitSlidingAndRemoveData(std::move(match));
  } else {
    Remove(std::vector{std::move(match)});
  }
}

bool Match3Remover::IsBeingRearranged() const {
  const auto busy = Match3::BusyIndex[GroupId];
  return std::ranges::any_of(IndexUtil::AllIndexes(), [&](int cell) {
    const EBusyBy reason = busy->GetData(cell).BusyBy;
    return reason == EBusyBy::Shuffle || reason == EBusyBy::Switching;
  });
}

Routine Match3Remover::FindAndRemoveOnceRearranged(int index) {
  co_await WaitFor([this] { return !IsBeingRearranged(); });
  FindAndRemoveAt(index);
}

bool Match3Remover::HasSlidingBlock(const BlockRemovalData& data) const {
  const auto slider = Match3::BlockSliders[GroupId];
  return std::ranges::any_of(data.Indexes,
                             [&](int cell) { return slider->HasBlockMovingTo(cell); });
}

Routine Match3Remover::WaitSlidingAndRemoveData(BlockRemovalData data) {
  const auto busy = Match3::BusyIndex[GroupId];
  const auto slider = Match3::BlockSliders[GroupId];
  // A cell that a merge or a boss is working on keeps that mark, and so its block.
  for (const int cell : data.Indexes) {
    _waitingIndexes.push_back(cell);
    if (!busy->IsBusy(cell) || slider->HasBlockMovingTo(cell)) {
      busy->SetAsBusy(cell, EBusyBy::WaitForRemoving);
    }
  }

  while (HasSlidingBlock(data)) {
    for (const int cell : data.Indexes) {
      // The source moves to the highest cell still being fallen into, and never down: from 12,
      // blocks bound for 10 and 17 make it 17, while 10 alone leaves it at 12.
      if (slider->HasBlockMovingTo(cell)) data.SrcIndex = std::max(data.SrcIndex, cell);
    }
    co_await NextFrame();
  }

  for (const int cell : data.Indexes) {
    std::erase(_waitingIndexes, cell);
    // A mark that something else has put on the cell during the wait stays.
    if (busy->GetData(cell).BusyBy == EBusyBy::WaitForRemoving) busy->SetAsNormal(cell, false);
  }
  Remove(std::vector{std::move(data)});
}

}  // namespace Lumaris
