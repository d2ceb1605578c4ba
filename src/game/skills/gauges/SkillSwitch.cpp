/*
 * Uses the gauge as a mode: a tower either hits harder or shoots faster, and a raise normally
 * flips it. GetNextGauge picks the mode, and the damage, speed and info methods read it from the
 * block.
 */
#include "game/skills/gauges/SkillSwitch.h"

#include <algorithm>

#include "base/Numbers.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void SkillSwitch::ParseSkillInfoData(const Json& info, const Json& delta) {
  _additionalDamage = ReadFloatList(info, delta, "additional_damage", "4,6,8,10,12,14,16");
  _speedIncrement = ReadFloatList(info, delta, "speed_increment", "4,6,8,10,12,14,16");
}

uint8_t SkillSwitch::GetNextGauge(const BlockData& tower,
                                  const std::vector<BlockDataPtr>& merged) const {
  // The highest block decides; without a match that is the tower itself, so a plain raise flips
  // its mode.
  const BlockData& highest =
      merged.empty() ? tower : **std::ranges::max_element(merged, {}, &BlockData::Level);
  // Merging blocks of which none is a tower yet starts in attack mode.
  if (!highest.IsTower()) return AttackMode;
  const bool isDisputed = std::ranges::any_of(merged, [&](const BlockDataPtr& block) {
    return block->Level == highest.Level && block->GaugeInfo != highest.GaugeInfo;
  });
  // Two level 2 towers in different modes leave it to the shared draw. A level 2 in speed mode
  // beside a level 1 in attack mode is no dispute, and gives attack mode.
  if (isDisputed) return DrawGauge(tower);
  return highest.GaugeInfo == AttackMode ? SpeedMode : AttackMode;
}

int SkillSwitch::GetDamage(Ref<EnemyObject>, const BulletData& bullet) {
  const BlockData& tower = *bullet.SrcBlockData;
  if (tower.GaugeInfo == SpeedMode) return tower.AttackDamage;
  const float percent = GetSkillDataByLevel(_additionalDamage, tower.Level);
  // At 4 percent, 100 becomes 104.
  return SaturatingAdd(tower.AttackDamage, PercentOf(tower.AttackDamage, percent));
}

float SkillSwitch::GetAttackSpeedBuffAt(int index) const {
  const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(index);
  const bool isFast =
      block && block->SkillType == SkillType && block->IsTower() && block->GaugeInfo == SpeedMode;
  // Any other cell answers 1, which still enters the sum that BuffController builds.
  return isFast ? GetSkillDataByLevel(_speedIncrement, block->Level) : 1;
}

std::string SkillSwitch::GetTowerInfo(const BlockData& block) const {
  const bool attacks = block.GaugeInfo == AttackMode;
  // The mode picks both the wording and its figure, value 1 for damage or 2 for speed.
  return FillTowerInfo(block, attacks ? "_ATTACK_MODE" : "_SPEED_MODE",
                       {GetTowerInfoValue(0, block.Level, block.GalaxyPower),
                        GetTowerInfoValue(attacks ? 1 : 2, block.Level)});
}

}  // namespace Lumaris
