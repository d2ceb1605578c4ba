/*
 * Works out what one hit is worth and how its floating number looks. A bullet's hit rolls its
 * critical share here and then goes through the same sum as a skill's hit, whose caller brings
 * that share along. The look is chosen afterwards from the finished record, with the source tower
 * looked up by id on the attacker's board.
 */
#include "game/combat/enemies/EnemyHitData.h"

#include <algorithm>
#include <array>

#include "base/Numbers.h"
#include "game/combat/bullets/BulletData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/skills/buffs/BuffController.h"

namespace Lumaris {
namespace {

/// Whether a tower's galaxy power multiplies this kind of hit.
bool IsBoostable(EEnemyHitBy by) {
  using enum EEnemyHitBy;
  // A kind that is not listed, such as SkillPoison, never shows Rainbow, however high its tower's
  // galaxy power.
  constexpr std::array Boostable{Block,        SkillFire,     SkillElectric, SkillLightning,
                                 SkillVolcano, SkillSnowBall, SkillStorm,    SkillSolar,
                                 SkillRocket,  SkillWave};
  return std::ranges::find(Boostable, by) != Boostable.end();
}

// Returns the extra damage alone, 0 for no critical. The hacked check comes first, so it holds
// even against `forceCritical`.
int RollCriticalShare(int groupId, const BulletData& data, int damage, bool forceCritical) {
  const BlockDataPtr shooter = Match3::Blocks[groupId]->GetBlockDataById(data.ShootingBlockId);
  if (shooter && shooter->HasHacked) return 0;
  const Ref<BuffController> buffs = Match3::Buffs[groupId];
  if (forceCritical) return buffs->GetCriticalDamage(damage);
  return buffs->CheckCriticalDamageByBullet(damage, data.SrcBlockData->Index);
}

}  // namespace

EnemyHitData EnemyHitData::CreateByBullet(int groupId, const EnemyObject& target,
                                          const BulletData& data, int damage, bool forceCritical,
                                          EEnemyHitBy by) {
  const int critical = RollCriticalShare(groupId, data, damage, forceCritical);
  EnemyHitData hit = CreateBySkill(groupId, target, damage, critical, by, data.ShootingBlockId);
  // `CreateBySkill` leaves this at `None`; `EnemyObject::NotifyKiller` needs it to find the skill
  // of the tower that made the kill.
  hit.SrcBlockSkillType = data.SrcBlockData->SkillType;
  return hit;
}

EnemyHitData EnemyHitData::CreateBySkill(int groupId, const EnemyObject& target, int damage,
                                         int criticalDamage, EEnemyHitBy by, int srcBlockId) {
  const int total = SaturatingAdd(damage, criticalDamage);
  // The crack counts on the critical share too: damage 100, critical 50 and a crack of 0.2 give
  // 150 + 30 = 180.
  const int crackShare = RoundToInt(target.EnemyData.CrackPercent * static_cast<float>(total));
  return {.AttackDamage = SaturatingAdd(total, crackShare),
          .HitBy = by,
          .SrcBlockId = srcBlockId,
          .IsCritical = criticalDamage > 0,
          .GroupId = groupId};
}

EEnemyHpEffectType EnemyHitByExtension::ToHpEffectType(const EnemyHitData& hit) {
  if (hit.IsCritical) return EEnemyHpEffectType::Yellow;
  const BlockDataPtr source = Match3::Blocks[hit.GroupId]->GetBlockDataById(hit.SrcBlockId);
  const bool isBoosted = source && source->GalaxyPower > 1 && IsBoostable(hit.HitBy);
  return isBoosted ? EEnemyHpEffectType::Rainbow : EEnemyHpEffectType::White;
}

EEnemyHpEffectType EnemyHealByExtension::ToHpEffectType(const EnemyHealData& heal) {
  const bool isPotion = heal.SrcBlockSkillType == EBlockSkillType::Potion;
  return isPotion ? EEnemyHpEffectType::Green : EEnemyHpEffectType::White;
}

}  // namespace Lumaris
