/*
 * Treats the gauge as four bits that towers collect by merging, and adds a solar strike to the
 * bullets of a tower that has all four. The strike hits the target first and then the enemies
 * around it, with the same damage.
 */
#include "game/skills/gauges/SkillSolar.h"

#include "base/Numbers.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void SkillSolar::ParseSkillInfoData(const Json& info, const Json& delta) {
  _fullGaugeAdditionalAmount = ReadIntList(info, delta, "damage", "100,225,350,475,600,725,850");
  _fullGaugeAttackRange = info.GetInt("range", 4);
}

uint8_t SkillSolar::GetNextGauge(const BlockData& tower,
                                 const std::vector<BlockDataPtr>& merged) const {
  uint8_t marks = tower.GaugeInfo;
  // Marks unite and equal ones do not add up: 0011, 0100 and 1000 give 1111, but 0001 with 0001
  // stays 0001.
  for (const BlockDataPtr& block : merged) marks |= block->GaugeInfo;
  // Draws only if no block brought a mark, so a tower that has one keeps it through a raise
  // without a match.
  return marks != 0 ? marks : DrawGauge(tower);
}

void SkillSolar::PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool) {
  if (bullet.SrcBlockData->GaugeInfo != MaxGauge) return;
  const int base = BlockDamage(bullet);
  const int bonus = GetSkillDataByLevel(_fullGaugeAdditionalAmount, bullet.SrcBlockData->Level);
  // The table holds a percentage: a base of 200 with 100 percent strikes for 400.
  const int damage = SaturatingAdd(base, PercentOf(base, bonus));

  Match3::Effects[GroupId]->DisplaySolarAttackEffect(target->Position());
  StrikeFromTower(GroupId, *target, damage, EEnemyHitBy::SkillSolar, bullet.ShootingBlockId);
  StrikeAround(GroupId, *target, _fullGaugeAttackRange, damage, EEnemyHitBy::SkillVolcano,
               bullet.ShootingBlockId);
  PlayBoardSfx(GroupId, "sfx_hit_type_sun");
}

std::string SkillSolar::GetTowerInfo(const BlockData& block) const {
  // The text with the strike's numbers is kept for towers that can perform it.
  if (block.GaugeInfo != MaxGauge) return GaugeSkill::GetTowerInfo(block);
  const int damage = SaturatingMultiply(GetAttackDamageByLevel(block.Level), block.GalaxyPower);
  const int bonus = GetSkillDataByLevel(_fullGaugeAdditionalAmount, block.Level);
  return FillTowerInfo(block, "_ON", {{0, std::to_string(damage)}, {1, std::to_string(bonus)}});
}

}  // namespace Lumaris
