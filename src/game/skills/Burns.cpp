/*
 * Keeps one burn per enemy id and advances them all in `Update`, which strikes, renews or removes
 * each by the skill's clock.
 */
#include "game/skills/Burns.h"

#include <functional>

#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void Burns::Set(Burn burn) {
  // Read before the move, which may leave `burn.Target` empty.
  const int enemyId = burn.Target->Id;
  _targets.Set(enemyId, std::move(burn));
}

void Burns::Update(int groupId, float now, EEnemyHitBy by,
                   const std::function<bool(int)>& isRenewed) {
  for (const int enemyId : _targets.Keys()) {
    Burn* burn = Find(enemyId);
    if (!burn || !IsAlive(burn->Target)) {
      _targets.Remove(enemyId);
    } else if (burn->PassedTime < burn->TotalTime) {
      if (now - burn->LastAttackedTime < FireDelay) continue;
      // A `TotalTime` of 3 gives three hits, however uneven the frames are.
      burn->PassedTime += 1;
      burn->LastAttackedTime = now;
      StrikeByRatio(groupId, *burn->Target.Lock(), burn->Damage, burn->CriticalRatio, by);
      // One that this hit killed leaves at once.
      if (!IsAlive(burn->Target)) _targets.Remove(enemyId);
    } else if (isRenewed && isRenewed(enemyId)) {
      burn->PassedTime = 0;
      // The next hit waits a full `FireDelay` from the renewal.
      burn->LastAttackedTime = now;
    } else {
      ParticleEffect::RemoveEffectOnEnemy(burn->Target.Lock(), burn->Effect, true);
      _targets.Remove(enemyId);
    }
  }
}

}  // namespace Lumaris
