// The skill whose merges send ghosts onto the other board: a burden to an opponent, and easy
// points for a partner. The authority spawns them.
#pragma once

#include "engine/tasks/Task.h"
#include "game/skills/merge/MergeSkills.h"

namespace Lumaris {

class SkillGhost final : public MergeSkill {
 public:
  std::string GetTowerInfo(const BlockData& block) const override;

  /// Multiplies the points of a co-op ghost.
  float CoOpPointMultiply = 2;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  Task<> OnMerged(Merge merge) override;
  void SpawnGhost(int level) const;

  // Of the hit points of the current wave's enemies.
  std::vector<int> _hpPercentPvp;
  std::vector<int> _hpPercentCoOp;
};

}  // namespace Lumaris
