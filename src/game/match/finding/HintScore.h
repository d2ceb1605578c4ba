// A possible move, and the ways of telling how good it is.
#pragma once

#include <vector>

#include "game/match/board/BlockData.h"
#include "game/match/finding/BlockRemovalData.h"

namespace Lumaris {

/// A default-made hint stands for "no move".
struct HintInfo {
  /// The block that moves.
  int SrcIndex = -1;
  /// Where it makes its match.
  int DstIndex = -1;
  int DamageScore = 0;
  int GalaxyScore = 0;
  int MatchScore = 0;

  static HintInfo Null() { return {}; }
  bool IsNull() const { return SrcIndex == -1 && DstIndex == -1; }
  bool IsNotNull() const { return !IsNull(); }
  bool IsSameTarget(int lhs, int rhs) const {
    return (SrcIndex == lhs && DstIndex == rhs) || (SrcIndex == rhs && DstIndex == lhs);
  }
};

/// Likes long matches of rare skills.
class HintScoreBase {
 public:
  static constexpr int MatchCountScoreLevel = 100;
  static constexpr int TowerLevelScoreLevel = 10;

  virtual ~HintScoreBase() = default;

  /// For the match that the block on `srcIndex` would make on `dstIndex`; 0 if it has no skill.
  int GetDamageScore(int groupId, const BlockRemovalData& data, int srcIndex, int dstIndex) const;
  virtual void SetMatchScore(std::vector<HintInfo>& hints) const;

 protected:
  struct Move {
    int groupId;
    EBlockSkillType skill;
    int rareness;
    int cellCount;
    /// The blocks that the match would take in.
    std::vector<BlockDataPtr> blocks;
    int highestLevel = 0;
  };

  virtual int Score(const Move& move) const;
};

class HintScoreCalcLv1 : public HintScoreBase {};

/// Likes what adds the most damage a second.
class HintScoreCalcLv2 : public HintScoreBase {
  int Score(const Move& move) const override;
};

/// Likes raising towers, but never melts two high ones into one.
class HintScoreCalcLv3 : public HintScoreBase {
 public:
  void SetMatchScore(std::vector<HintInfo>& hints) const override;

 private:
  int Score(const Move& move) const override;
};

}  // namespace Lumaris
