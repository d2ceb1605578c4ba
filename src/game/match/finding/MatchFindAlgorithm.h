// Looks from one cell in the four straight directions and names the match that it sees.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <vector>

#include "game/match/board/EBlockType.h"
#include "game/match/finding/BlockRemovalData.h"

namespace Lumaris {

enum class EFindReason { Swap = 0, Hint = 1, ByController = 2 };

/// A board that might be, with one type a cell. Empty stands for the live board.
using HypotheticalBoard = std::span<const EBlockType>;

class MatchFindAlgorithm {
 public:
  /// How near its cell a falling block must be to count as lying in it.
  static constexpr float MatchableDiff = 60;

  explicit MatchFindAlgorithm(int groupId = 0) : _groupId(groupId) {}

  /// The match whose source is `index`, without the cells of `checkedIndexes`; null if none.
  BlockRemovalData FindMatch(int index, HypotheticalBoard blockTypes,
                             const std::vector<int>& checkedIndexes, EFindReason reason,
                             bool isSecondCheck = false);
  /// Whether the cell continues a run of `srcType`, on the board of the last search.
  bool CheckSameType(EBlockType srcType, int targetIndex) const;
  /// Forgets the last search.
  void Clear();

 private:
  static constexpr int MaxArmLength = 3;

  /// An arm: the run of same-coloured cells that leaves the source in one direction.
  struct MatchCheckInfo {
    std::array<int, MaxArmLength> Indexes{};
    int MatchCount = 0;
  };
  /// The first cells of the arm in a direction.
  struct Take {
    int direction;
    int count = MaxArmLength;
  };

  static int GetOppositeSideIndex(int direction) { return (direction + 2) % 4; }
  static bool AreOpposite(int lhs, int rhs) { return GetOppositeSideIndex(lhs) == rhs; }

  EBlockType GetTypeAt(int index) const;
  bool IsComingToRestAt(int index) const;
  int MeasureArms();
  bool HasArmOpposite(int direction) const;

  BlockRemovalData GetRemovalDataByMatchCount2();
  BlockRemovalData GetRemovalDataByMatchCount3() const;
  BlockRemovalData GetRemovalDataByMatchCount4() const;
  BlockRemovalData GetRemovalDataByMatchCount5() const;
  BlockRemovalData GetRemovalDataByMatchCountOver6() const;
  BlockRemovalData Shape(EBlockRemovalType type, std::initializer_list<Take> arms) const;
  /// A straight shape, typed by its length and by the axis of its first arm.
  BlockRemovalData Line(std::initializer_list<Take> arms) const;
  void Append(std::vector<int>& cells, Take take) const;

  int _groupId;
  int _srcIndex = -1;
  HypotheticalBoard _blockTypes;
  const std::vector<int>* _checkedIndexes = nullptr;
  EFindReason _reason = EFindReason::Swap;
  bool _isSecondCheck = false;
  /// Top, right, bottom, left.
  std::array<MatchCheckInfo, 4> _matchCheckInfo{};
  /// The directions of the arms of each length.
  std::vector<int> _oneMatches, _twoMatches, _threeMatches;
};

}  // namespace Lumaris
