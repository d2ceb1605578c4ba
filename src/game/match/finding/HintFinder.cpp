/*
 * Tries swaps of neighbouring cells on a list of block types and records those that bring the
 * moved block into a match. The public searches fill HintList through SetHintList, which tests
 * each swap with TrySwap and, for FindBest, has the score calculator rate the results. Swaps are
 * made in the given types and undone at once, so the live board is not touched. A MatchFinder must
 * be set before the first search.
 */
#include "game/match/finding/HintFinder.h"

#include <algorithm>
#include <functional>

#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleLayerData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/finding/MatchFindAlgorithm.h"
#include "game/match/finding/MatchFinder.h"
#include "game/match/stage/StageData.h"
#include "game/server/ServerModel.h"

namespace Lumaris {

void HintFinder::Init(int groupId, bool rejoin) {
  Match3ControllerBase::Init(groupId, rejoin);
  // A level equal to the limit keeps the scoring already set.
  if (ServerModel::Instance()->UserInit.Attr.Currency.Lv() > Match3Config::UserClassForAiLevel1) {
    _hintScoreCalc = std::make_unique<HintScoreCalcLv3>();
  }
}

void HintFinder::OnCreate(bool rejoin) { SetMatchFinder(Match3::MatchFinders[GroupId]); }

HintInfo HintFinder::Find(bool checkExistOnly) {
  std::vector<EBlockType> types = Match3::Blocks[GroupId]->Data->GetCurrentBlockTypes();
  return Find(types, checkExistOnly, false);
}

HintInfo HintFinder::Find(std::span<EBlockType> blockTypes, bool checkExistOnly, bool isInit) {
  SetHintList(blockTypes, false, checkExistOnly, isInit);
  return HintList.empty() ? HintInfo::Null() : HintList.front();
}

HintInfo HintFinder::FindBest(int count) {
  std::vector<EBlockType> types = Match3::Blocks[GroupId]->Data->GetCurrentBlockTypes();
  SetHintList(types, true, false, false);
  if (HintList.empty()) return HintInfo::Null();
  // Stable, so moves of equal score keep the order in which the search met them.
  std::ranges::stable_sort(HintList, std::greater(), &HintInfo::MatchScore);
  if (count <= 0) return HintList.front();
  // The bound is cut to the size of the list: with a count of 3 and two hints it is 2.
  return HintList[RandomUtil::GetInt(0, std::min<int>(count, std::ssize(HintList)))];
}

bool HintFinder::IsHintTargetable(int index, EBlockType blockType, bool isInit) const {
  if (!EBlockTypeUtil::IsSwappable(blockType)) return false;
  // An arrangement can be tested before any board exists.
  const auto obstacles = Match3::Obstacles[GroupId];
  if (obstacles && obstacles->HasObstacleAt(index)) return false;
  // Without blocks, or on a cell that has none, only the type and the obstacle decide.
  const BlockDataPtr block = isInit ? nullptr : Match3::Blocks[GroupId]->DataAt(index);
  return !block || !block->IsBoxed();
}

void HintFinder::SetHintList(std::span<EBlockType> blockTypes, bool scoreRequired,
                             bool checkExistOnly, bool isInit) {
  const auto canMove = [&](int cell) {
    return cell < std::ssize(blockTypes) && blockTypes[cell] != EBlockType::NotDefined &&
           IsHintTargetable(cell, blockTypes[cell], isInit);
  };
  HintList.clear();
  for (int from = 0; from < StageData::BlockTotal; ++from) {
    if (!canMove(from)) continue;
    for (const int to : IndexUtil::GetCross4Indexes(from)) {
      // Swapping equal types would change nothing. Both ends of a pair get their turn as `from`,
      // and the match is sought at `to`, so a swap that matches on both sides is listed twice.
      if (!canMove(to) || blockTypes[from] == blockTypes[to]) continue;
      const BlockRemovalData match = TrySwap(blockTypes, from, to);
      if (match.IsNull()) continue;

      HintInfo& hint = HintList.emplace_back(from, to);
      if (checkExistOnly) return;
      if (!scoreRequired) continue;
      const int cellCount = static_cast<int>(match.Indexes.size());
      hint.DamageScore = _hintScoreCalc->GetDamageScore(GroupId, match, from, to);
      // Three cells add nothing, four add 4 and five add 5.
      hint.GalaxyScore = cellCount == 3 ? 0 : cellCount;
    }
  }
  if (scoreRequired) _hintScoreCalc->SetMatchScore(HintList);
}

BlockRemovalData HintFinder::TrySwap(std::span<EBlockType> blockTypes, int from, int to) const {
  std::swap(blockTypes[from], blockTypes[to]);
  // Cells matched in an earlier trial would otherwise be passed over.
  _matchFinderRef->ClearMatchedIndexes();
  BlockRemovalData match = _matchFinderRef->Find(to, blockTypes, EFindReason::Hint);
  std::swap(blockTypes[from], blockTypes[to]);
  return match;
}

}  // namespace Lumaris
