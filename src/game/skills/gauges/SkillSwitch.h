// The skill whose towers flip between hitting harder and shooting faster with every raise.
#pragma once

#include "game/skills/SkillCapabilities.h"
#include "game/skills/gauges/GaugeSkill.h"

namespace Lumaris {

class SkillSwitch final : public GaugeSkill,
                          public IBlockDamageUpgradable,
                          public IAttackSpeedBuffable {
 public:
  static constexpr uint8_t AttackMode = 0, SpeedMode = 1;

  int GetDamage(Ref<EnemyObject> target, const BulletData& bullet) override;
  /// 1, not 0, for a cell without a tower of its own in speed mode.
  float GetAttackSpeedBuffAt(int index) const override;
  std::string GetTowerInfo(const BlockData& block) const override;

 private:
  void ParseSkillInfoData(const Json& info, const Json& delta) override;
  uint8_t GetNextGauge(const BlockData& tower,
                       const std::vector<BlockDataPtr>& merged) const override;

  // In percent.
  std::vector<float> _additionalDamage;
  std::vector<float> _speedIncrement;
};

}  // namespace Lumaris
