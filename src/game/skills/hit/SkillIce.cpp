/*
 * Slows enemies by a percentage that depends on the tower's level alone; the base class keeps the
 * largest one and decides when to apply it.
 */
#include "game/skills/hit/SkillIce.h"

#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/Match3EffectController.h"

namespace Lumaris {

void SkillIce::ParseSkillInfoData(const Json& info, const Json& delta) {
  _slowPercents = ReadIntList(info, delta, "slow_percent", "20,25,30,35,40,45,50");
}

float SkillIce::GetPercent(const BlockData& tower) const {
  return static_cast<float>(GetSkillDataByLevel(_slowPercents, tower.Level));
}

void SkillIce::Apply(Ref<EnemyObject> target, float percent) {
  // A stronger hit calls this again with its whole percentage, not with the difference from the
  // old one.
  Match3::Enemies[target->GroupId]->MakeSlow(target, percent);
}

Task<> SkillIce::DisplayMark(Ref<EnemyObject> target) {
  return Match3::Effects[GroupId]->DisplayIceParticleEffect(target);
}

}  // namespace Lumaris
