/*
 * Gives special bullets a pooled trail as their body and adds what some do on arrival. A trail is
 * taken from the pool, cleared before it moves, and after the flight handed to the effect layer,
 * where FadeOut returns it to the pool. Rocket and laser also act in PreBulletDestroy: one strikes
 * an area, the other sets its tower's damage by its streak on one target.
 */
#include "game/skills/shots/SpecialBulletSkills.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/scene/Node.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/bullets/BulletEffects.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockData.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/skills/SkillUtil.h"
#include "game/ui/TrailEffect.h"

namespace Lumaris {
namespace {

constexpr int PreloadedSalvoBullets = 8;
constexpr int LaserFadeMs = 1000;

}  // namespace

Task<Ref<Node>> SpecialBulletSkill::DisplaySpecialBulletObject() {
  const Ref<TrailEffect> trail = co_await Match3Pool::TrailEffect()->Get(_trailType);
  co_return trail ? trail->GetNode() : nullptr;
}

void SpecialBulletSkill::OnPreMove(Ref<Node> view) {
  const auto trail = view->GetComponent<TrailEffect>();
  if (!trail) return;
  // A pooled trail may still hold the line of its last flight, so it is cleared before it is
  // shown.
  trail->ClearTrail();
  trail->Display();
}

void SpecialBulletSkill::OnPostMove(Ref<Node> view) {
  const auto trail = view->GetComponent<TrailEffect>();
  // A view without a trail did not come from the trail pool, so it is destroyed instead of
  // returned.
  if (!trail) return view->Destroy();
  // Moved to the effect layer first, so that the trail fades there and not under the bullet's old
  // parent.
  view->SetParent(Match3::Effects[GroupId]->EffectLayerTransform);
  FadeOut(trail);
}

void SalvoSkill::Init(int groupId, EBlockSkillType skillType, const StaticBlockSkill& row) {
  SpecialBulletSkill::Init(groupId, skillType, row);
  Match3Pool::TrailEffect()->Preload(_trailType, PreloadedSalvoBullets);
}

// The largest count at any level, 7 for the default fireworks list. An empty list needs its own
// answer because max must not be given an empty range.
int SalvoSkill::GetMostCount() const { return _count.empty() ? 1 : std::ranges::max(_count); }

Task<> SalvoSkill::FadeOut(Ref<TrailEffect> trail) {
  // The callback holds a reference to the trail, which keeps it alive until the removal ends and
  // it goes back to the pool.
  return trail.As<AnimatedBulletEffect>()->Remove(
      [trail] { Match3Pool::TrailEffect()->Push(trail); });
}

void SkillFireworks::ParseSkillInfoData(const Json& info, const Json&) {
  _count = info.GetIntList("count", "1,2,3,4,5,6,7", ',');
}

void SkillRocket::ParseSkillInfoData(const Json& info, const Json& delta) {
  _count = ReadIntList(info, delta, "count", "3");
  _range = ReadIntList(info, delta, "range", "250");
}

void SkillRocket::PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) {
  Match3::Effects[GroupId]->DisplayRocketAttackEffect(target->Position());
  // The centre is the target and the damage is that of the tower's shot; the level chooses the
  // radius.
  StrikeAround(GroupId, *target, GetSkillDataByLevel(_range, bullet.SrcBlockData->Level),
               BlockDamage(bullet), EEnemyHitBy::SkillRocket, bullet.ShootingBlockId);
  PlayBoardSfx(GroupId, "sfx_hit_type_rocket");
}

void SkillLaser::ParseSkillInfoData(const Json& info, const Json& delta) {
  _damageIncreaseRange = ReadIntList(info, delta, "increase_range", "20,30,40,50,60,70,80");
}

void SkillLaser::PreBulletDestroy(Ref<EnemyObject> target, const BulletData& bullet) {
  SkillLaserData& streak = _buffPercentById[bullet.ShootingBlockId];
  // The right side is worked out before the assignment, so it compares with the previous target.
  // Another target sets the streak back to 0.
  streak = {target->Id, streak.TargetId == target->Id ? streak.AttackedCount + 1 : 0};
  const int level = bullet.SrcBlockData->Level;
  // With an increase of 20, a streak of 0, 1 and 2 adds 0, 20 and 40. The sum starts from the
  // level's base damage each time, so earlier bonuses do not pile up.
  const int bonus =
      SaturatingMultiply(streak.AttackedCount, GetSkillDataByLevel(_damageIncreaseRange, level));
  Match3::Bullets[GroupId]->UpdateShootingBlockDamage(
      bullet.ShootingBlockId, SaturatingAdd(GetAttackDamageByLevel(level), bonus));
}

Task<> SkillLaser::FadeOut(Ref<TrailEffect> trail) {
  // The trail goes back to the pool only if the delay ran its full second.
  if (!co_await TaskExtension::Delay(LaserFadeMs)) Match3Pool::TrailEffect()->Push(trail);
}

}  // namespace Lumaris
