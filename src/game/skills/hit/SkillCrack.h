// The skill whose hits make an enemy take more damage.
#pragma once

#include "engine/tasks/Task.h"
#include "game/skills/hit/MarkingSkill.h"

namespace Lumaris {

class SkillCrack final : public MarkingSkill {
 public:
  float GetCrackPercentBySkillCrack(Ref<EnemyObject> enemy) const { return GetMark(*enemy); }

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  float GetPercent(const BlockData& tower) const override;
  void Apply(Ref<EnemyObject> target, float percent) override;
  Task<> DisplayMark(Ref<EnemyObject> target) override;

  std::vector<float> _crackPercents;
};

}  // namespace Lumaris
