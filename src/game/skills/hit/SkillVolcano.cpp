/*
 * Turns a bullet's arrival into a strike on an area centred on its target, with a radius picked by
 * the tower's level and the damage of the tower's own shot.
 */
#include "game/skills/hit/SkillVolcano.h"

#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void SkillVolcano::ParseSkillInfoData(const Json& info, const Json&) {
  _ranges = info.GetIntList("range", "200", ',');
}

void SkillVolcano::PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) {
  Match3::Effects[GroupId]->DisplayVolcanoEffect(target->Position());
  // Marked as SkillVolcano rather than Block, so this damage can be told from a plain bullet's.
  StrikeAround(GroupId, *target, GetSkillDataByLevel(_ranges, bullet.SrcBlockData->Level),
               BlockDamage(bullet), EEnemyHitBy::SkillVolcano, bullet.ShootingBlockId);
  PlayBoardSfx(GroupId, "sfx_hit_type_volcano");
}

}  // namespace Lumaris
