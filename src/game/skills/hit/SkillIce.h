// The skill whose hits slow an enemy for good.
#pragma once

#include "engine/tasks/Task.h"
#include "game/skills/hit/MarkingSkill.h"

namespace Lumaris {

class SkillIce final : public MarkingSkill {
 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  float GetPercent(const BlockData& tower) const override;
  void Apply(Ref<EnemyObject> target, float percent) override;
  Task<> DisplayMark(Ref<EnemyObject> target) override;

  std::vector<int> _slowPercents;
};

}  // namespace Lumaris
