/*
 * Small sums and hit steps that skills build on. A strike asks the striking board's buffs for the
 * critical share, packs it with the damage into an EnemyHitData and lets the enemy take it.
 * `groupId` is the side that strikes, while an enemy's own GroupId tells whose road it walks.
 */
#include "game/skills/SkillUtil.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/scene/Node.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/skills/buffs/BuffController.h"

namespace Lumaris {

// The double factor keeps the fraction until the end: 10 percent of 45 is 4.5 and gives 4, of 55
// is 5.5 and gives 6.
int PercentOf(int value, double percent) { return RoundToInt(value * percent / 100); }

bool RollPercent(int chance) { return RandomUtil::GetInt(0, 100) < chance; }

int BlockDamage(const BulletData& bullet) {
  return SaturatingMultiply(bullet.SrcBlockData->AttackDamage, bullet.SrcBlockData->GalaxyPower);
}

int MergeCount(const BlockData& tower, const std::vector<int>& removedIndexes) {
  // Three cells at galaxy power 2 count 6; an empty list counts 1 * 2 = 2.
  return SaturatingMultiply(std::max(static_cast<int>(removedIndexes.size()), 1),
                            tower.GalaxyPower);
}

bool IsGone(const BlockData& tower) {
  // The status catches a tower whose removal has begun while its data still says tower.
  return !tower.IsTower() || tower.Status == EBlockStatus::REMOVING;
}

bool IsAlive(const Lease<EnemyObject>& enemy) { return enemy && !enemy->Destroyed; }

bool StrikeFromTower(int groupId, EnemyObject& enemy, int damage, EEnemyHitBy by, int srcBlockId) {
  const int critical =
      Match3::Buffs[groupId]->CheckCriticalDamageBySkillByBlockId(damage, srcBlockId);
  return enemy.Hit(EnemyHitData::CreateBySkill(groupId, enemy, damage, critical, by, srcBlockId));
}

bool StrikeByRatio(int groupId, EnemyObject& enemy, int damage, int criticalRatio, EEnemyHitBy by,
                   int srcBlockId) {
  // The given ratio decides the critical share; `srcBlockId` only goes into the hit data.
  const int critical =
      Match3::Buffs[groupId]->GetCriticalDamageByCriticalRatio(damage, criticalRatio);
  return enemy.Hit(EnemyHitData::CreateBySkill(groupId, enemy, damage, critical, by, srcBlockId));
}

void StrikeAround(int groupId, const EnemyObject& target, int range, int damage, EEnemyHitBy by,
                  int srcBlockId) {
  const EnemyList around =
      Match3::Enemies[target.GroupId]->GetTargetsAround(target.Position(), range);
  for (const Ref<EnemyObject>& enemy : around) {
    // The target is told apart by identity, and each neighbour gets a critical share of its own.
    if (enemy != &target) StrikeFromTower(groupId, *enemy, damage, by, srcBlockId);
  }
}

Task<Ref<ParticleEffect>> ShowOnEnemy(EEffectType type, Ref<EnemyObject> enemy, float seconds,
                                      float maxScale) {
  // Read before the wait, after which the object may serve another enemy. The cap works on each
  // axis: (1.5, 0.8) with a cap of 1 gives (1, 0.8).
  const Vec2 scale = glm::min(enemy->RelativeScale, Vec2(maxScale));
  const auto shown = co_await ParticleEffect::PlayOnEnemyAsync(type, enemy, seconds, true);
  if (!shown.LoadSuccess || !shown.Effect) co_return nullptr;
  shown.Effect->GetNode()->SetLocalScale(scale);
  co_return shown.Effect;
}

}  // namespace Lumaris
