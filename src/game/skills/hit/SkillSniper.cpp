/*
 * Counts a tower's shots as they leave and turns that count into a critical hit when the bullet
 * lands. PreShootBullet has to run before PostBulletDestroy, because the landing hit reads the
 * count that the shot raised. Effect and sound come with the shot, the damage with the landing.
 */
#include "game/skills/hit/SkillSniper.h"

#include "base/Log.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void SkillSniper::ParseSkillInfoData(const Json& info, const Json&) {
  _activeCount = info.GetInt("active_count", 3);
  if (_activeCount <= 0) Log::Error("[BlockSkill] Sniper's active_count must be above 0");
}

// With _activeCount at 3 and two shots counted, the coming shot gives (2 + 1) % 3 == 0 and is
// special; once it is counted, 3 % 3 == 0 gives the same answer.
bool SkillSniper::IsTurnToActivateSkill(const BulletData& bullet, bool afterCount) const {
  // An _activeCount of zero or less must stop here, or the modulo below would divide by zero.
  if (_activeCount <= 0 || bullet.SrcBlockData->Level != Match3Config::MaxBlockLevel) return false;
  const auto count = _attackedCount.find(bullet.ShootingBlockId);
  if (count == _attackedCount.end()) return false;
  return (afterCount ? count->second : count->second + 1) % _activeCount == 0;
}

void SkillSniper::PreShootBullet(Ref<EnemyObject> target, const BulletData& bullet) {
  // Counted ahead of the level check, so shots below the top level move the count on too.
  ++_attackedCount[bullet.ShootingBlockId];
  if (!target || !IsTurnToActivateSkill(bullet, true)) return;
  Match3::Effects[GroupId]->DisplaySkillSniperEffect(target);
  PlayBoardSfx(GroupId, "sfx_hit_type_snipe");
}

void SkillSniper::PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool) {
  if (target->Destroyed) return;
  target->Hit(EnemyHitData::CreateByBullet(GroupId, *target, bullet, BlockDamage(bullet),
                                           IsTurnToActivateSkill(bullet, true),
                                           EEnemyHitBy::Block));
}

std::string SkillSniper::GetTowerInfo(const BlockData& block) const {
  const TowerInfoValue damage = GetTowerInfoValue(0, block.Level, block.GalaxyPower);
  if (block.Level != Match3Config::MaxBlockLevel) return FillTowerInfo(block, "", {damage});
  return FillTowerInfo(block, "_FINAL", {damage, GetTowerInfoValue(1, block.Level)});
}

}  // namespace Lumaris
