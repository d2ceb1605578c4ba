/*
 * Deals the bullet's own hit and then sets the surviving target burning. PostBulletDestroy
 * strengthens a burn that is already there or starts one through Ignite, which waits for the
 * effect before it adds the burn to _burns. Update moves the skill's own clock on and lets _burns
 * deal its damage by that clock.
 */
#include "game/skills/hit/SkillFire.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/Time.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/skills/SkillUtil.h"
#include "game/skills/buffs/BuffController.h"

namespace Lumaris {

void SkillFire::ParseSkillInfoData(const Json&, const Json&) {
  const std::vector<float>* durations = GetSkillInfoByKey("duration");
  const std::vector<float>* damages = GetSkillInfoByKey("damage");
  _durations = durations ? *durations : std::vector<float>{3};
  _damages =
      damages ? ExtensionMethod::ToIntList(*damages) : std::vector{35, 65, 95, 125, 155, 185, 215};
}

void SkillFire::PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool) {
  if (target->Destroyed) return;
  const EnemyHitData hit = Match3::Bullets[GroupId]->GetHitData(target, bullet, EEnemyHitBy::Block);
  // A hit that the enemy does not take lights no fire either.
  if (!target->Hit(hit)) return;
  if (target->Destroyed) return _burns.Remove(target->Id);

  const BlockData& tower = *bullet.SrcBlockData;
  const int criticalRatio = Match3::Buffs[GroupId]->GetCriticalBuffAt(tower.Index);
  // A second hit on a burning enemy can only raise the critical ratio; the burn's damage and
  // length stay as they were first set.
  if (Burn* burn = _burns.Find(target->Id)) {
    burn->CriticalRatio = std::max(burn->CriticalRatio, criticalRatio);
    return;
  }
  Ignite(
      {.Target = target,
       .Damage = SaturatingMultiply(GetSkillDataByLevel(_damages, tower.Level), tower.GalaxyPower),
       .CriticalRatio = criticalRatio,
       .TotalTime = GetSkillDataByLevel(_durations, tower.Level)});
}

Task<> SkillFire::Ignite(Burn burn) {
  burn.Effect = co_await ShowOnEnemy(EEffectType::SkillFire, burn.Target.Lock());
  if (!burn.Effect || !IsAlive(burn.Target)) co_return;
  // Another bullet may have lit the enemy while the effect was fetched.
  if (_burns.Find(burn.Target->Id))
    co_return ParticleEffect::RemoveEffectOnEnemy(burn.Target.Lock(), burn.Effect, true);
  // Stamped after the wait, so the time spent fetching the effect does not count towards the first
  // burn damage.
  burn.LastAttackedTime = _advancedTime;
  _burns.Set(burn);
  PlayBoardSfx(GroupId, "sfx_hit_type_fire");
}

void SkillFire::Clear() {
  _burns.Clear();
  // Burns hold times of this clock, so the two are reset together.
  _advancedTime = 0;
}

void SkillFire::Update() {
  _advancedTime += Time::SmoothDelta();
  _burns.Update(GroupId, _advancedTime, EEnemyHitBy::SkillFire);
}

}  // namespace Lumaris
