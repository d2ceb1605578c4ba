/*
 * Rolls on a bullet's hit to send its target back, and matches that with the other client's roll
 * for the same strike through the target's WormholePushes. The other's word may come before or
 * after the strike here, so both PostBulletDestroy and OnOthersWord can apply it.
 */
#include "game/skills/hit/SkillWormhole.h"

#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/realtime/RelayWrapper.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void SkillWormhole::ParseSkillInfoData(const Json& info, const Json& delta) {
  _ratios = ReadIntList(info, delta, "ratio", "3,6,9,12,15,18,21");
}

void SkillWormhole::PostBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet, bool hit) {
  if (target->Destroyed || !hit) return;
  // The other's word of its own roll of this strike, if it came first.
  if (target->WormholePushes.OnStrike(OneSending)) SendBackAsTold(target);
  // The roll comes before the boss check, so a failed roll does not use up a boss's one return.
  if (!RollPercent(GetSkillDataByLevel(_ratios, bullet.SrcBlockData->Level))) return;
  // insert reports false for an id already in the set, which stops a second return of the same
  // boss.
  if (target->IsBoss(true) && !_excludeTargets.insert(target->Id).second) return;

  Match3::Enemies[target->GroupId]->MoveBackToStartPoint(target);
  RelayWrapper::MoveBackByWormhole(*target);
  PlayBoardSfx(GroupId, "sfx_hit_type_wormhole");
}

void SkillWormhole::OnOthersWord(Ref<EnemyObject> target) {
  if (target && !target->Destroyed && target->WormholePushes.Claim(OneSending))
    SendBackAsTold(target);
}

// Sends no word of its own, or the two clients would answer each other's pushes. A boss is still
// noted, so that a later roll here leaves it alone.
void SkillWormhole::SendBackAsTold(Ref<EnemyObject> target) {
  Match3::Enemies[target->GroupId]->MoveBackToStartPoint(target);
  if (target->IsBoss(true)) AddExcludeTarget(target->Id);
}

}  // namespace Lumaris
