// Lists the swaps that would make a match on a board.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "game/match/Match3ControllerBase.h"
#include "game/match/finding/HintScore.h"

namespace Lumaris {

class MatchFinder;

class HintFinder : public Match3ControllerBase {
 public:
  /// The local account's level chooses the scoring, for both boards.
  void Init(int groupId, bool rejoin) override;
  void OnCreate(bool rejoin) override;
  void StopGameByMapTool() override { HintList.clear(); }
  void SetMatchFinder(Ref<MatchFinder> finder) { _matchFinderRef = std::move(finder); }

  /// The first move on the live board; null if there is none.
  HintInfo Find(bool checkExistOnly);
  /// The same for any types, which it leaves as it found them. With `isInit` no blocks exist yet.
  HintInfo Find(std::span<EBlockType> blockTypes, bool checkExistOnly, bool isInit);
  /// One of the `count` best moves at random, or the best when `count` is not above 0.
  HintInfo FindBest(int count);

  bool IsHintTargetable(int index, EBlockType blockType, bool isInit) const;

  /// The moves of the last search, each once for every block that it brings into a match.
  std::vector<HintInfo> HintList;

 private:
  void SetHintList(std::span<EBlockType> blockTypes, bool scoreRequired, bool checkExistOnly,
                   bool isInit);
  BlockRemovalData TrySwap(std::span<EBlockType> blockTypes, int from, int to) const;

  std::unique_ptr<HintScoreBase> _hintScoreCalc = std::make_unique<HintScoreCalcLv1>();
  Ref<MatchFinder> _matchFinderRef;
};

}  // namespace Lumaris
