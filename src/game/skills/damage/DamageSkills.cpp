/*
 * Computes a bullet's damage for skills that alter it by a boss factor, a bonus from the board, a
 * random draw or a percentage against iced enemies. ParseSkillInfoData fills the tables, GetDamage
 * looks them up by the level of the tower that shot, and GetTowerInfo puts matching numbers into
 * the tower's text. Sums and products saturate, so huge values stop at the limit instead of
 * wrapping to negative damage.
 */
#include "game/skills/damage/DamageSkills.h"

#include "base/Numbers.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/points/Match3PointController.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void SkillPower::ParseSkillInfoData(const Json& info, const Json&) {
  _bossBuff = info.GetInt("boss_buff", 2);
}

int SkillPower::GetDamage(Ref<EnemyObject> target, const BulletData& bullet) {
  return SaturatingMultiply(bullet.SrcBlockData->AttackDamage,
                            target->IsBoss(true) ? _bossBuff : 1);
}

// Shared by the board skills, which differ only in GetBonus. The galaxy power is not multiplied in
// here, whereas GetTowerInfo does so for its text.
int BoardBonusSkill::GetDamage(Ref<EnemyObject>, const BulletData& bullet) {
  return SaturatingAdd(bullet.SrcBlockData->AttackDamage, GetBonus(*bullet.SrcBlockData));
}

std::string BoardBonusSkill::GetTowerInfo(const BlockData& block) const {
  const int damage = SaturatingAdd(block.AttackDamage, GetBonus(block));
  // Slot 0 shows the damage with the bonus of this moment. The text that GetTowerInfoValue makes
  // for slot 0 moves to slot 1, so only its second half is taken.
  return FillTowerInfo(block, "",
                       {{0, std::to_string(SaturatingMultiply(damage, block.GalaxyPower))},
                        {1, GetTowerInfoValue(0, block.Level, block.GalaxyPower).second}});
}

void SkillSynergy::ParseSkillInfoData(const Json& info, const Json& delta) {
  _damages = ReadIntList(info, delta, "damage", "30,50,70,90,110,130,150");
}

int SkillSynergy::GetBonus(const BlockData& tower) const {
  // Four blocks of the type at 30 each give 120. The count is taken anew for each call, so the
  // bonus falls when blocks leave.
  return SaturatingMultiply(Match3::Blocks[GroupId]->GetBlockCountByType(tower.Type),
                            GetSkillDataByLevel(_damages, tower.Level));
}

void SkillEnergy::ParseSkillInfoData(const Json& info, const Json& delta) {
  _damagePercents = ReadFloatList(info, delta, "damage_percent", "5,10,15,20,25,30,35");
}

int SkillEnergy::GetBonus(const BlockData& tower) const {
  // Held as a double because a float would round large point totals in the product below. 5
  // percent of 1010 points is 50.5, floored to 50.
  const double percent = GetSkillDataByLevel(_damagePercents, tower.Level);
  return FloorToInt(percent * Match3::Points[GroupId]->Point / 100);
}

void SkillRandom::ParseSkillInfoData(const Json& info, const Json& delta) {
  const std::string text =
      info.GetString("random_damage", "0-100,0-250,0-400,0-550,0-700,0-850,0-1000");
  // Upgrades lift only the upper end, by the same amount for every level: a delta of 10 at
  // TowerLevel 3 turns 0-100 into 0-120.
  const int raise = SaturatingMultiply(delta.GetInt("random_damage", 0), TowerLevel - 1);
  for (const Vec2 range : ExtensionMethod::ToRandomValueList(text)) {
    _randomDamages.push_back(
        {TruncateToInt(range.x), SaturatingAdd(TruncateToInt(range.y), raise)});
  }
}

int SkillRandom::GetDamage(Ref<EnemyObject>, const BulletData& bullet) {
  const auto [lower, upper] = GetSkillDataByLevel(_randomDamages, bullet.SrcBlockData->Level);
  // The range 0-100 adds 0 to 99.
  return SaturatingAdd(bullet.SrcBlockData->AttackDamage, RandomUtil::GetInt(lower, upper));
}

std::string SkillRandom::GetTowerInfo(const BlockData& block) const {
  const auto [lower, upper] = GetSkillDataByLevel(_randomDamages, block.Level);
  const auto total = [&](int bonus) {
    // The bonus joins before the power multiplies: 20 damage with 0-100 at power 2 reads 40 ~ 240.
    return SaturatingMultiply(SaturatingAdd(GetAttackDamageByLevel(block.Level), bonus),
                              block.GalaxyPower);
  };
  return FillTowerInfo(block, "", {{0, fmt::format("{0} ~ {1}", total(lower), total(upper))}});
}

void SkillIceCrusher::ParseSkillInfoData(const Json& info, const Json& delta) {
  _additionalDamage =
      ReadFloatList(info, delta, "additional_damage", "0.4,0.5,0.6,0.7,0.8,0.9,1.0");
}

int SkillIceCrusher::GetDamage(Ref<EnemyObject> target, const BulletData& bullet) {
  const int damage = BlockDamage(bullet);
  // The ice effect on the enemy is itself the sign that it is iced, so the bonus ends when that
  // effect goes.
  if (!target->HasSkillEffectByType(EEffectType::SkillIce)) return damage;
  const float percent = GetSkillDataByLevel(_additionalDamage, bullet.SrcBlockData->Level);
  // A table value of 50 raises 200 to 300.
  return SaturatingAdd(damage, PercentOf(damage, percent));
}

std::string SkillIceCrusher::GetTowerInfo(const BlockData& block) const {
  const int damage = SaturatingMultiply(GetAttackDamageByLevel(block.Level), block.GalaxyPower);
  const int percent = TruncateToInt(GetSkillDataByLevel(_additionalDamage, block.Level));
  return FillTowerInfo(block, "", {{0, std::to_string(damage)}, {1, std::to_string(percent)}});
}

}  // namespace Lumaris
