// Describes a match by the runs that leave its source, and scores one by its towers.
#pragma once

#include <array>
#include <vector>

#include "game/framework/util/EDirection.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/finding/BlockRemovalData.h"

namespace Lumaris {

enum class EMatchInfo { NOT_DEFINED = -1, NOT_EXIST = 0, ONE_MATCH = 1, TWO_MATCH = 2 };

class MatchInfo {
 public:
  void Clear() { *this = {}; }
  void SetSrcIndex(int index);
  /// Notes the run in a straight direction, and lists as many of the two cells as it holds.
  void SetInfo(EDirection direction, EMatchInfo value, int index1, int index2);
  void Add(int index);
  void Remove(int index);

  int SrcIndex() const { return _srcIndex; }
  const std::vector<int>& MatchedIndice() const { return _matchedIndice; }
  /// At least one.
  bool IsOneMatchAt(EDirection direction) const { return At(direction) >= EMatchInfo::ONE_MATCH; }
  bool IsTwoMatchAt(EDirection direction) const { return At(direction) == EMatchInfo::TWO_MATCH; }
  bool IsMatchHorizontal() const;
  /// As many cells beside the source as above and below it.
  bool IsLT_5Match() const;
  int GetScore() const { return static_cast<int>(_matchedIndice.size()); }
  int GetSideIndex(EDirection direction, int distance) const;

  bool IsRectMatch = false;
  EBlockRemovalType RemovalType = EBlockRemovalType::NOT_DEFINED;

 private:
  EMatchInfo At(EDirection direction) const;
  bool IsBesideSource(int index) const;

  int _srcIndex = -1;
  std::array<EMatchInfo, 4> _dir{EMatchInfo::NOT_DEFINED, EMatchInfo::NOT_DEFINED,
                                 EMatchInfo::NOT_DEFINED, EMatchInfo::NOT_DEFINED};
  std::vector<int> _matchedIndice;
};

class MatchScoreController : public Match3ControllerBase {
 public:
  /// The sum of the levels that the match takes in once the block on `src` has moved to `dst`.
  int GetScoreByRemovingBlockLevel(const BlockRemovalData& data, int src, int dst) const;
};

}  // namespace Lumaris
