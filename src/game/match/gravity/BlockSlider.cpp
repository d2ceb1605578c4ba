/*
 * Keeps a board's empty cells filled by choosing a source for each and handing the block to the
 * updater, which moves it. A request looks for a cell or spawner that can feed the empty cell; if
 * a block there may not start, the cell is remembered and asked for again when the updater is
 * idle. A block in flight is absent from the block layer and is known by its destination, which is
 * marked busy so that no second block is sent there. Landing leads back here and on to the search
 * for matches.
 */
#include "game/match/gravity/BlockSlider.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/Ranges.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BoardData.h"
#include "game/match/board/BoardLayerData.h"
#include "game/match/board/BoardWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleLayerData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/gravity/GravityController.h"
#include "game/match/gravity/GravityLayerData.h"
#include "game/match/removal/Match3Remover.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/presentation/board/BlockObject.h"

namespace Lumaris {
namespace {

bool MayStartSliding(const BlockDataPtr& block) {
  using enum EBlockStatus;
  // A block already in one of these states belongs to another process, and a second slide would
  // take it away from that process or move it twice.
  return block && !Holds(std::array{SWAPPING, GETTING_ATTACK, REMOVING, SLIDING}, block->Status);
}

}  // namespace

void BlockSlider::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  _updater.emplace(groupId);
}

void BlockSlider::StopGameByMapTool() {
  _updater->Reset();
  _unfilledIndexes.clear();
}

// The block layer takes back the views in flight.
void BlockSlider::Dispose() { _updater.reset(); }

void BlockSlider::OnUpdate() {
  if (!_updater) return;
  _updater->OnUpdate();
  if (!_updater->IsIdle()) return;
  // The set is emptied before the loop, because a request that fails again inserts its cell into
  // the member; the loop walks the old set and the new one waits for the next idle frame.
  for (const int index : std::exchange(_unfilledIndexes, {})) RequestSlidingAt(index, 0);
}

void BlockSlider::RequestSlidingAt(int index, float speed) {
  if (!IsSlidableTo(index)) return;
  // This may be -1, when nothing can feed the cell now or when it is better to wait for a block
  // that is about to come.
  const int source = GetSlidableBlockIndex(index);
  if (IndexUtil::IsSpawnerIndex(source)) {
    SlideFromSpawner(source, index, speed);
  } else if (!SlideBlockAt(source, index,
                           std::max(speed, Match3Config::BlockSlidingInitialSpeed))) {
    _unfilledIndexes.insert(index);
  }
}

void BlockSlider::SlideFromSpawner(int spawner, int index, float speed) {
  const auto block = Match3::Spawners[GroupId]->Block->CreateBlock(spawner, index, speed);
  // Without a block nothing is marked, and the cell is not put among the unfilled ones.
  if (!block) return;
  _updater->Add(block->Target, block->TargetData, block->Data);
  Match3::BusyIndex[GroupId]->SetAsBusy(index, EBusyBy::SlidingBlock);
}

bool BlockSlider::SlideBlockAt(int index, int destination, float speed) {
  const auto blocks = Match3::Blocks[GroupId];
  const BlockDataPtr block = blocks->DataAt(index);
  const Ref<BlockObject> view = blocks->ViewAt(index);
  if (!view || !MayStartSliding(block)) return false;
  // The checker answers with a destination of -1 if the block cannot move, and the next line
  // refuses that, as it is off the board.
  if (destination == -1) destination = GetSlidingCheckerResult(index).DstIndex;
  if (!IsSlidableTo(destination)) return false;

  // The updater takes hold of the view and record before the source cell is emptied. From here on
  // the destination counts as claimed, and the source can take a new block.
  _updater->Add(view, block, SlidingData::Start(index, destination, speed));
  Match3::BusyIndex[GroupId]->SetAsNormal(index, false);
  Match3::BusyIndex[GroupId]->SetAsBusy(destination, EBusyBy::SlidingBlock);
  blocks->SetNullAt(index);
  return true;
}

void BlockSlider::SlideSpawnerBlockTo(int destination, Ref<BlockObject> view, BlockDataPtr data) {
  // The record is copied, not moved, because the same call reads its index and the order in which
  // arguments are evaluated is not fixed.
  _updater->Add(std::move(view), data, SlidingData::Start(data->Index, destination, 0));
}

void BlockSlider::RequestStop(int index, SlidingObject::StopHandler callback) {
  if (SlidingObject* slider = GetObjectMovingTo(index)) {
    slider->StopCallback.push_back(std::move(callback));
  } else {
    // With nothing on its way the callback runs at once with null, so callers have to handle both
    // a slider and null.
    callback(nullptr);
  }
}

void BlockSlider::SlideCompleteAt(int index) { Match3::Removers[GroupId]->FindAndRemoveAt(index); }

SlidingObject* BlockSlider::GetObjectMovingTo(int index) const {
  return _updater ? _updater->GetObjectMovingTo(index) : nullptr;
}

Ref<BlockObject> BlockSlider::GetBlockMovingTo(int index) const {
  const SlidingObject* slider = GetObjectMovingTo(index);
  return slider ? slider->Target : nullptr;
}

BlockDataPtr BlockSlider::GetBlockDataMovingTo(int index) const {
  const SlidingObject* slider = GetObjectMovingTo(index);
  return slider ? slider->TargetData : nullptr;
}

EBlockType BlockSlider::GetBlockTypeMovingTo(int index) const {
  const BlockDataPtr block = GetBlockDataMovingTo(index);
  return block ? block->Type : EBlockType::NotDefined;
}

SlidingCheckerResult BlockSlider::GetSlidingCheckerResult(int index) const {
  return _updater->CheckSlide(index);
}

bool BlockSlider::IsSlidableTo(int index) const {
  if (!IndexUtil::IsOnBoard(index)) return false;
  const BusyIndexController::BusyData mark = Match3::BusyIndex[GroupId]->GetData(index);
  // WaitForSliding lets a block in: the updater puts that mark on a cell which a passing block has
  // just left, and the cell needs refilling.
  if (mark.IsBusy && mark.BusyBy != EBusyBy::WaitForSliding) return false;
  return !Match3::Blocks[GroupId]->DataAt(index) && !HasBlockMovingTo(index);
}

bool BlockSlider::IsSlidable(int from, int to) const {
  if (!IsSlidableTo(to) || Match3::Obstacles[GroupId]->HasObstacleAt(from)) return false;
  // A spawner or an empty cell has no block here, so the question is left to gravity alone.
  const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(from);
  if (block && !EBlockTypeUtil::IsSlidable(block->Type)) return false;
  return Match3::GravityControllers[GroupId]->IsSlidable(from, to);
}

// Climbs the column while each step down is open. If the cell and the one above are empty and the
// next one up holds a block, the second round answers true. A closed step ends the climb with
// false, and running out of cells above counts as a block still to come.
bool BlockSlider::HasBlockComingTo(int index) const {
  const auto gravity = Match3::GravityControllers[GroupId];
  for (int cell = index, upper; (upper = gravity->GetUpperIndex(cell)) >= 0; cell = upper) {
    if (!EBoardTypeUtil::IsBlockLocatable(Match3::Boards[GroupId]->GetTypeAt(upper))) return false;
    if (!IsSlidable(upper, cell)) return false;
    if (Match3::Blocks[GroupId]->GetBlockDataAtOrMovingTo(upper)) return true;
  }
  return true;
}

int BlockSlider::GetSlidableBlockIndex(int index) const {
  std::vector<int> candidates = Match3::Gravities[GroupId]->Data->GetAdjacentSlidableIndexes(index);
  // A spawner is used when it is the sole neighbour that could feed the cell; among several
  // candidates it is dropped below.
  if (candidates.size() == 1 && IndexUtil::IsSpawnerIndex(candidates[0])) return candidates[0];
  std::erase_if(candidates, [&](int candidate) {
    return IndexUtil::IsSpawnerIndex(candidate) || !IsSlidable(candidate, index);
  });
  SortSlidableIndiceByPriority(index, candidates);
  return GetSlidableBlockIndexTo(index, candidates);
}

void BlockSlider::SortSlidableIndiceByPriority(int destination, std::vector<int>& candidates) {
  // The peer's copy settles the same falls itself, so the choice between two diagonals is the
  // board's own, never a draw: one of the game's stream, which the peer does not share, slid the
  // copy's blocks in from the other side, and it parted from the board for good. Alternating by
  // the cell, like the squares of a chessboard, keeps a stack of such cells from leaning one way.
  const bool lowerFirst =
      (IndexUtil::RowOf(destination) + IndexUtil::ColumnOf(destination)) % 2 != 0;
  // For a destination in row 2, column 3 the sum 5 is odd, so the lower index goes first; in
  // column 4 the sum is 6 and the higher one does. The straight neighbour precedes either, and
  // testing `rhs` first keeps the order strict when both are straight.
  InsertionSort(candidates, [destination, lowerFirst](int lhs, int rhs) {
    if (IndexUtil::IsCrossAdjacentIndex(rhs, destination)) return false;
    if (IndexUtil::IsCrossAdjacentIndex(lhs, destination)) return true;
    return lowerFirst ? lhs < rhs : lhs > rhs;
  });
}

// Goes through the candidates in order of priority. Returning -1 early means wait: a better source
// is busy or about to be filled, and taking a later one would let a diagonal block steal the cell.
// Going on to the next candidate means that this one has nothing to offer.
int BlockSlider::GetSlidableBlockIndexTo(int destination,
                                         const std::vector<int>& candidates) const {
  for (const int candidate : candidates) {
    if (Match3::Spawners[GroupId]->Block->HasBlockSpawnerAt(candidate)) return -1;
    if (Match3::BusyIndex[GroupId]->IsBusy(candidate)) return -1;

    const bool isStraight = IndexUtil::IsCrossAdjacentIndex(candidate, destination);
    const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(candidate);
    if (!block) {
      if (HasBlockMovingTo(candidate) || (isStraight && HasBlockComingTo(candidate))) return -1;
      continue;
    }
    if (block->Status == EBlockStatus::CREATE || block->Status == EBlockStatus::REMOVING) return -1;
    // A diagonal block that can drop straight down is left to do so, and the next candidate is
    // tried.
    if (isStraight || !WillFallStraight(candidate)) return candidate;
  }
  return -1;
}

bool BlockSlider::WillFallStraight(int index) const {
  const int next = Match3::GravityControllers[GroupId]->GetNextIndex(index);
  const BlockDataPtr below = Match3::Blocks[GroupId]->DataAt(next);
  // A block below that is being removed counts as room to fall, although its cell is not empty
  // yet.
  return below ? below->Status == EBlockStatus::REMOVING : IsSlidable(index, next);
}

}  // namespace Lumaris
