/*
 * Finds matches on the board and keeps the cells already taken in `_checkedIndexes`, so that one
 * pass does not use a cell in two matches. Find is the core: it asks MatchFindAlgorithm for the
 * match at a cell, may replace it with a bigger one seen from another member, and claims the
 * cells. The other searches clear the claims, then call Find for a list of cells, the ends of a
 * swap or a hypothetical board. HasMatchable works apart from this and judges only the shape of a
 * set of cells, not the blocks in them.
 */
#include "game/match/finding/MatchFinder.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>

#include "base/Ranges.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/stage/StageData.h"

namespace Lumaris {
namespace {

using enum EDirection;

bool HoldsSide(std::span<const int> indexes, int target, EDirection direction, int distance = 1) {
  const int cell = IndexUtil::GetSideIndex(target, direction, distance);
  return cell >= 0 && Holds(indexes, cell);
}

/// Whether the cell is the middle of a line of three that has a fourth cell beside it.
bool IsMatchableMiddle(int target, std::span<const int> indexes, EDirection direction) {
  const EDirection opposite = EDirectionUtil::GetOppositeDirection(direction);
  if (!HoldsSide(indexes, target, direction) || !HoldsSide(indexes, target, opposite)) return false;
  const std::array line{target, IndexUtil::GetSideIndex(target, direction, 1),
                        IndexUtil::GetSideIndex(target, opposite, 1)};
  return std::ranges::any_of(
      line, [&](int cell) { return MatchFinder::CheckSide(cell, indexes, direction); });
}

}  // namespace

void MatchFinder::Init(int groupId, bool rejoin) {
  Match3ControllerBase::Init(groupId, rejoin);
  _matchFindAlgorithm = MatchFindAlgorithm(groupId);
}

void MatchFinder::StopGameByMapTool() {
  // Makes the next HasMatchedBlockWithTypes start from cell 0 again.
  LastSuccessInitIndex = -1;
  ClearMatchedIndexes();
  _matchFindAlgorithm.Clear();
}

BlockRemovalData MatchFinder::Find(int index, HypotheticalBoard blockTypes, EFindReason reason) {
  if (Holds(_checkedIndexes, index)) return {};
  BlockRemovalData best = _matchFindAlgorithm.FindMatch(index, blockTypes, _checkedIndexes, reason);
  // A cell in the arm of an L may see only a line of three while the corner sees all five, so the
  // other members are tried as source too. A tie keeps the earlier match.
  if (reason != EFindReason::Hint) {
    // Walks a copy, since `best` may be replaced inside the loop.
    for (const int member : std::vector(best.Indexes)) {
      if (member == index) continue;
      auto other = _matchFindAlgorithm.FindMatch(member, blockTypes, _checkedIndexes, reason);
      if (other.Indexes.size() > best.Indexes.size()) best = std::move(other);
    }
  }
  std::ranges::copy(best.Indexes, std::back_inserter(_checkedIndexes));
  return best;
}

std::vector<BlockRemovalData> MatchFinder::FindAll(std::span<const int> indexes,
                                                   EFindReason reason) {
  ClearMatchedIndexes();
  std::vector<BlockRemovalData> matches;
  for (const int index : indexes) {
    BlockRemovalData match = Find(index, {}, reason);
    if (match.IsNotNull()) matches.push_back(std::move(match));
  }
  return matches;
}

std::vector<BlockRemovalData> MatchFinder::GetMatchedBlockInfo() {
  auto matches = FindAll(IndexUtil::AllIndexes(), EFindReason::ByController);
  // Drops the claims, so they do not hold back a later Find.
  ClearMatchedIndexes();
  return matches;
}

std::vector<BlockRemovalData> MatchFinder::GetMatchedBlockInfo(std::span<const int> indexes) {
  return FindAll(indexes, EFindReason::Swap);
}

std::vector<BlockRemovalData> MatchFinder::GetMatchedBlockInfoBySwap(int lhs, int rhs) {
  // Each end clears the claims first, so neither result limits the other; the claims left
  // afterwards are those of `rhs`.
  std::vector matches{GetMatchedBlockInfoBySwapAt(lhs, rhs), GetMatchedBlockInfoBySwapAt(rhs, lhs)};
  std::erase_if(matches, std::mem_fn(&BlockRemovalData::IsNull));
  return matches;
}

BlockRemovalData MatchFinder::GetMatchedBlockInfoBySwapAt(int lhs, int rhs) {
  ClearMatchedIndexes();
  BlockRemovalData match = Find(lhs, {}, EFindReason::Swap);
  if (match.IsNotNull()) match.SetSwapInfo(lhs, rhs);
  return match;
}

bool MatchFinder::HasMatchedBlockWithTypes(HypotheticalBoard types) {
  ClearMatchedIndexes();
  for (int cell = std::max(LastSuccessInitIndex + 1, 0); cell < StageData::BlockTotal; ++cell) {
    if (Find(cell, types, EFindReason::Swap).IsNull()) continue;
    // One below the hit: a match at cell 12 stores 11, so the next call tests 12 again before it
    // goes on.
    LastSuccessInitIndex = cell - 1;
    return true;
  }
  return false;
}

bool MatchFinder::IsMatchableIndex(int index) const {
  const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(index);
  return block && EBlockTypeUtil::IsMatchableType(block->Type) &&
         ObstacleTypeExtensions::IsMatchable(Match3::Obstacles[GroupId]->GetObstacleTypeAt(index));
}

bool MatchFinder::CheckSameType(EBlockType type, int index) {
  // Drops the hypothetical board of the last search, so that the live one is read.
  _matchFindAlgorithm.Clear();
  return _matchFindAlgorithm.CheckSameType(type, index);
}

bool MatchFinder::HasMatchable(std::span<const int> indexes) {
  for (const int cell : indexes) {
    for (const EDirection direction : {Top, Right, Bottom, Left}) {
      if (CheckMatchableBySide(cell, indexes, direction)) return true;
    }
    // The test looks both ways along its axis, so Left and Top cover both axes.
    if (IsMatchableMiddle(cell, indexes, Left) || IsMatchableMiddle(cell, indexes, Top))
      return true;
  }
  return false;
}

// Looks for a row that starts at the target: three or four cells with one beside the last, or five
// in line. In the shortest case, a block from the side cell can move in to complete the three.
bool MatchFinder::CheckMatchableBySide(int target, std::span<const int> indexes,
                                       EDirection direction) {
  if (!HoldsSide(indexes, target, direction)) return false;
  for (const int distance : {2, 3}) {
    if (!HoldsSide(indexes, target, direction, distance)) return false;
    if (CheckSide(IndexUtil::GetSideIndex(target, direction, distance), indexes, direction)) {
      return true;
    }
  }
  return HoldsSide(indexes, target, direction, 4);
}

// The sides are above and below for a horizontal direction, left and right for a vertical one.
bool MatchFinder::CheckSide(int target, std::span<const int> indexes, EDirection refDirection) {
  const bool horizontal = EDirectionUtil::IsHorizontal(refDirection);
  return HoldsSide(indexes, target, horizontal ? Top : Left) ||
         HoldsSide(indexes, target, horizontal ? Bottom : Right);
}

}  // namespace Lumaris
