/*
 * Carries a bullet's hit along a chain of enemies, with one shared walk and two ways to strike.
 * PostBulletDestroy asks the enemy controller for the chain, draws the bolts and hands each link
 * to the subclass's StrikeLink, which deals the damage and shows the spark. The walk takes its
 * length from _chainCount, so ParseSkillInfoData must have filled it before a bullet lands.
 * Lightning strikes each link with the whole block damage, while electric scales it by the link's
 * place.
 */
#include "game/skills/hit/ChainSkills.h"

#include "base/Numbers.h"
#include "engine/tasks/Wait.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/BoltEffect.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {
namespace {

constexpr int PreloadedBolts = 4;
constexpr float BoltSeconds = 1;
constexpr float MaxSparkScale = 1.25f;
constexpr double ElectricSoundDelay = 0.05;

}  // namespace

void ChainSkill::Init(int groupId, EBlockSkillType skillType, const StaticBlockSkill& row) {
  BlockSkillControllerBase::Init(groupId, skillType, row);
  Match3Pool::BoltEffect()->Preload(_bolt, PreloadedBolts);
}

void ChainSkill::PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool) {
  const int count = GetSkillDataByLevel(_chainCount, bullet.SrcBlockData->Level);
  const EnemyList chain = Match3::Enemies[GroupId]->GetChainTarget(target, count);
  for (int link = 0; link < std::ssize(chain); ++link) {
    // The last link has no neighbour to draw to, so a chain of three gets two bolts and a chain of
    // one gets none.
    if (link + 1 < std::ssize(chain))
      BoltEffect::DisplayBoltEffect(_bolt, chain[link], chain[link + 1], BoltSeconds);
    StrikeLink(chain[link], link, bullet);
  }
  PlaySound();
}

void SkillLightning::ParseSkillInfoData(const Json& info, const Json&) {
  _chainCount = info.GetIntList("count", "1,2,3,4,5,6,7", ',');
}

void SkillLightning::StrikeLink(Ref<EnemyObject> enemy, int, const BulletData& bullet) const {
  StrikeFromTower(GroupId, *enemy, BlockDamage(bullet), EEnemyHitBy::SkillLightning,
                  bullet.ShootingBlockId);
  ShowOnEnemy(EEffectType::SkillLightning, enemy, 0, MaxSparkScale);
}

Task<> SkillLightning::PlaySound() { co_return PlayBoardSfx(GroupId, "sfx_hit_type_thunder"); }

void SkillElectric::ParseSkillInfoData(const Json& info, const Json&) {
  // One entry is enough for all levels, as a lookup past the end gives the last entry.
  _chainCount = {info.GetInt("count", 3)};
  _damagePercents = info.GetIntList("damage_percent", "100,80,60", ',');
}

int SkillElectric::GetLinkDamage(int damage, int link) const {
  // Links count from 0 but the lookup counts from 1, hence the + 1. The product is taken in 64
  // bits so that a large damage can't overflow before the division, which drops the fraction: 33
  // at 80 percent gives 26.
  return SaturateToInt(int64_t{damage} * GetSkillDataByLevel(_damagePercents, link + 1) / 100);
}

void SkillElectric::StrikeLink(Ref<EnemyObject> enemy, int link, const BulletData& bullet) const {
  ShowOnEnemy(EEffectType::SkillElectric, enemy, 0, MaxSparkScale);
  StrikeFromTower(GroupId, *enemy, GetLinkDamage(BlockDamage(bullet), link),
                  EEnemyHitBy::SkillElectric, bullet.ShootingBlockId);
}

Task<> SkillElectric::PlaySound() {
  co_await WaitSeconds(ElectricSoundDelay);
  PlayBoardSfx(GroupId, "sfx_hit_type_lightning");
}

std::string SkillElectric::GetTowerInfo(const BlockData& block) const {
  const int damage = SaturatingMultiply(GetAttackDamageByLevel(block.Level), block.GalaxyPower);
  std::vector values{GetTowerInfoValue(0, block.Level)};
  // Link n fills slot n + 1, after the value in slot 0, so the default three percentages fill
  // slots 1 to 3.
  for (int link = 0; link < std::ssize(_damagePercents); ++link) {
    values.emplace_back(link + 1, std::to_string(GetLinkDamage(damage, link)));
  }
  return FillTowerInfo(block, "", values);
}

}  // namespace Lumaris
