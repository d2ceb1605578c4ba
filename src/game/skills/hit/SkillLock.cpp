/*
 * Rolls, before a bullet is destroyed, for a hold that stops the target's movement for a time set
 * by level and galaxy power.
 */
#include "game/skills/hit/SkillLock.h"

#include <algorithm>

#include "base/Numbers.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/BoardSound.h"
#include "game/match/PlayClock.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void SkillLock::ParseSkillInfoData(const Json& info, const Json& delta) {
  _ratios = info.GetIntList("ratio", "5,10,15,20,25,30,35", ',');
  _lockTimes = ReadFloatList(info, delta, "time", "5");
}

void SkillLock::PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) {
  const BlockData& tower = *bullet.SrcBlockData;
  // An enemy already held is left out before the roll, so further hits neither lengthen a hold nor
  // start a second one.
  if (target->IsMoveLockedBy(EMoveLockBy::SkillLock)) return;
  if (!RollPercent(GetSkillDataByLevel(_ratios, tower.Level))) return;
  if (target->Destroyed || !target->ActiveInHierarchy()) return;
  // A power below 1 counts as 1, so the hold never shrinks to nothing: 5 seconds stay 5 at power 0
  // and become 10 at power 2.
  const auto power = static_cast<float>(std::max(tower.GalaxyPower, 1));
  Lock(target, GetSkillDataByLevel(_lockTimes, tower.Level) * power);
}

Task<> SkillLock::Lock(Lease<EnemyObject> target, float seconds) {
  target->MoveLock(false, EMoveLockBy::SkillLock);
  PlayBoardSfx(GroupId, "sfx_hit_type_lock");
  const auto effect = co_await ShowOnEnemy(EEffectType::SkillLock, target.Lock(), seconds);
  // Without an effect there is no wait, and the hold ends at once.
  if (effect) co_await PlayClock::DelayMs(GroupId, RoundToInt(seconds * 1000));
  if (!IsAlive(target)) co_return;
  target->MoveLock(true, EMoveLockBy::SkillLock);
  ParticleEffect::RemoveEffectOnEnemy(target.Lock(), effect, true);
}

}  // namespace Lumaris
