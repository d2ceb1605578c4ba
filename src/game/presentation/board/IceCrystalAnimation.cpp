/*
 * Encloses an enemy in a pooled ice effect. Display waits for the effect, registers it with the
 * enemy, fits it to the enemy's sprite and starts its growth, which gives way to the idle
 * animation without Display waiting for it.
 */
#include "game/presentation/board/IceCrystalAnimation.h"

#include "engine/host/Display.h"
#include "game/combat/bosses/EnemySkillBase.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/effects/EffectPools.h"

namespace Lumaris {
namespace {

constexpr float Depth = -0.001f;
constexpr float SmallEnemyScale = 0.75f;
constexpr float BossScaleMargin = 0.1f;
constexpr float GhostTilt = 25;
constexpr float GhostOffsetX = 3.3f;
constexpr int GrowMs = 250;

}  // namespace

Task<> IceCrystalAnimation::Display(Ref<EnemyObject> enemy) {
  // Taken before the wait, so that it can be tested after it.
  const Lease<EnemyObject> target = enemy;
  const Ref<AnimationEffect> effect =
      co_await Match3Pool::Effect()->Get(EEffectType::SkillIceCrystal);
  const Ref<IceCrystalAnimation> crystal = effect.As<IceCrystalAnimation>();
  // The enemy may have gone while the crystal was on its way.
  if (!crystal || !target) co_return Match3Pool::Effect()->Push(effect);
  enemy->AddSkillEffect(EEffectType::SkillIceCrystal, crystal.Get());
  crystal->FitTo(*enemy);
  crystal->Grow();
}

void IceCrystalAnimation::FitTo(const EnemyObject& enemy) {
  const EEnemyType type = enemy.EnemyData.Type;
  // Ghosts take the small scale too, with a tilt and a sideways shift of their own.
  const bool isGhost = type == EEnemyType::GhostPvp || type == EEnemyType::GhostCoOp;
  const bool isSmall = isGhost || EnemyDataExtensions::IsNormal(type);
  Node& node = OwnNode();
  node.SetParent(enemy.SpriteTransform(), false);
  node.SetLocalPosition({isGhost ? GhostOffsetX : 0, 0, Depth});
  node.SetLocalRotation(isGhost ? GhostTilt : 0);
  // Other enemies scale by width: one 220 wide gets 220 / 110 + 0.1 = 2.1, so the ice reaches a
  // little beyond it.
  node.SetLocalScale(isSmall ? SmallEnemyScale : enemy.Size.x / ImageSize + BossScaleMargin);
}

Task<> IceCrystalAnimation::Grow() {
  Play("ParasiteIceEffectAnim_create", nullptr, false);
  // A true result ends the routine here, and the idle animation is not started.
  if (co_await TaskExtension::Delay(GrowMs)) co_return;
  Play("ParasiteIceEffectAnim_idle", nullptr, true);
}

}  // namespace Lumaris
