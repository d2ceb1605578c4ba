// The skill whose towers are born with one of four marks, and strike like the sun with all four.
#pragma once

#include "game/skills/gauges/GaugeSkill.h"

namespace Lumaris {

class SkillSolar final : public GaugeSkill {
 public:
  static constexpr uint8_t MaxGauge = 0b1111;

  void PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) override;
  std::string GetTowerInfo(const BlockData& block) const override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  uint8_t GetNextGauge(const BlockData& tower,
                       const std::vector<BlockDataPtr>& merged) const override;

  /// In percent.
  std::vector<int> _fullGaugeAdditionalAmount;
  /// In units, not cells: the splash reaches only enemies that overlap the target's centre.
  int _fullGaugeAttackRange = 0;
};

}  // namespace Lumaris
