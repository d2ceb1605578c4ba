/*
 * Shows a trap closing on an enemy: Display takes the effect from the pool and, if the enemy is
 * still there, Hold attaches it, times it and pools it again.
 */
#include "game/combat/enemies/EnemyTrapAnimation.h"

#include "engine/scene/Node.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3Pool.h"
#include "game/match/PlayClock.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/EffectPools.h"

namespace Lumaris {
namespace {

constexpr int SnapMs = 500;
constexpr float SmallScale = 0.75f;
constexpr float LargeScaleMargin = 0.1f;
constexpr float GhostTilt = 25;
constexpr Vec3 JustInFront{0, 0, -0.0001f};

}  // namespace

Task<> EnemyTrapAnimation::Display(Ref<EnemyObject> target, int milliseconds) {
  const Lease<EnemyObject> enemy = target;
  const Ref<AnimationEffect> effect =
      co_await Match3Pool::Effect()->Get(EEffectType::TrapEnemyEffect);
  const auto jaws = effect.As<EnemyTrapAnimation>();
  if (!jaws) co_return;
  // The enemy may have died while the effect was being fetched; nothing is attached yet, so the
  // effect goes straight back.
  if (!enemy || enemy->Destroyed) co_return Match3Pool::Effect()->Push(effect);
  jaws->Hold(target, milliseconds);
}

// The enemy's death pools the effect, which ends this.
Task<> EnemyTrapAnimation::Hold(Ref<EnemyObject> target, int milliseconds) {
  target->AddSkillEffect(EEffectType::TrapEnemyEffect, this);
  OwnNode().SetParent(target->SpriteTransform(), false);
  OwnNode().SetLocalPosition(JustInFront);
  // A boss 220 wide gets 220 / 110 + 0.1 = 2.1; any other enemy gets 0.75, whatever its size.
  OwnNode().SetLocalScale(target->IsBoss() ? target->Size.x / ImageSize + LargeScaleMargin
                                           : SmallScale);
  OwnNode().SetRotation(EnemyDataExtensions::IsEnemyBySkill(target->EnemyData.Type) ? GhostTilt
                                                                                    : 0);

  // The jaws shut on the match's clock, and hold for the hold's time of play: they open with it.
  const int groupId = target->GroupId;
  Play("TrapEnemyEffect_attack", nullptr, false);
  if (co_await TaskExtension::Delay(SnapMs)) co_return;
  Play("TrapEnemyEffect_shake", nullptr, true);
  // The snap counts towards the hold: 2000 ms leaves 1500 of shaking, and 500 or less skips this
  // wait.
  if (milliseconds > SnapMs && co_await PlayClock::DelayMs(groupId, milliseconds - SnapMs))
    co_return;

  // Unregistered before pooling, so that the enemy doesn't keep an effect that is free for reuse.
  if (target) target->RemoveSkillEffect(EEffectType::TrapEnemyEffect, this);
  Match3Pool::Effect()->Push(this);
}

}  // namespace Lumaris
