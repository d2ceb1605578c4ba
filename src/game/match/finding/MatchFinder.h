// Finds a board's matches, on the live board or on one that might be.
//
// A match that has been found claims its cells, until the next scan or `ClearMatchedIndexes`.
#pragma once

#include <span>
#include <vector>

#include "game/framework/util/EDirection.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/finding/MatchFindAlgorithm.h"

namespace Lumaris {

class MatchFinder : public Match3ControllerBase {
 public:
  using EFindReason = Lumaris::EFindReason;

  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;

  /// The match through the cell; null if none. Other than for a hint, its source is whichever of
  /// its cells sees the most, such as the corner of an L.
  BlockRemovalData Find(int index, HypotheticalBoard blockTypes, EFindReason reason);
  void ClearMatchedIndexes() { _checkedIndexes.clear(); }

  std::vector<BlockRemovalData> GetMatchedBlockInfo();
  std::vector<BlockRemovalData> GetMatchedBlockInfo(std::span<const int> indexes);
  /// After the blocks of the two cells have changed places.
  std::vector<BlockRemovalData> GetMatchedBlockInfoBySwap(int lhs, int rhs);
  BlockRemovalData GetMatchedBlockInfoBySwapAt(int lhs, int rhs);
  /// Scans on from the cell at which it last found a match.
  bool HasMatchedBlockWithTypes(HypotheticalBoard types);

  bool IsMatchableIndex(int index) const;
  /// On the live board.
  bool CheckSameType(EBlockType type, int index);

  /// Whether the cells lie so that a move could exist among them, whatever their colours.
  static bool HasMatchable(std::span<const int> indexes);
  static bool CheckMatchableBySide(int target, std::span<const int> indexes, EDirection direction);
  /// Whether a neighbour across `refDirection` is among the cells.
  static bool CheckSide(int target, std::span<const int> indexes, EDirection refDirection);

  /// The last cell before the one at which `HasMatchedBlockWithTypes` last found a match.
  int LastSuccessInitIndex = -1;

 private:
  std::vector<BlockRemovalData> FindAll(std::span<const int> indexes, EFindReason reason);

  std::vector<int> _checkedIndexes;
  MatchFindAlgorithm _matchFindAlgorithm;
};

}  // namespace Lumaris
