// The skill whose towers heat up at intervals, and shoot faster meanwhile.
#pragma once

#include <set>

#include "game/skills/periodic/PeriodicSkill.h"

namespace Lumaris {

class SkillHeat final : public PeriodicSkill {
 public:
  /// In percent; 0 while the block is not heated.
  int GetBuff(int blockId, int level) const;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  void StartTimer(const BlockData& tower) override;
  /// Ends the cool phase or the heated one, and times the other.
  void Act(int blockId, int level) override;

  std::vector<int> _activeTimes;
  std::vector<int> _attackSpeedBuffs;
  std::set<int> _heatedBlockIds;
};

}  // namespace Lumaris
