/*
 * Decides what each kind of tracer does to the enemies it touches and what is heard or seen when
 * it leaves the road. The base finds the touched enemies and calls `OnCollideWithEnemy`; a kind
 * that is spent calls `Remove`, which calls `OnRemove`. The base also removes a tracer that
 * reaches the end of its road, so the farewells play without a hit too. Each `Run` stores its own
 * values before the base's, whose first collision check happens at once.
 */
#include "game/skills/tracers/LineTracers.h"

#include <cmath>
#include <glm/trigonometric.hpp>

#include "base/Numbers.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/presentation/effects/Match3EffectController.h"

namespace Lumaris {
namespace {

constexpr double TornadoEndSoundDelay = 0.1;
constexpr float TornadoEndVolume = 0.6f;
constexpr float WaveTurnSeconds = 0.2f;
constexpr float LeastTurnDegrees = 0.0001f;

}  // namespace

void LineTracerSnowBall::Run(const Launch& launch, float speedDecrement, int range) {
  _speedDecrement = speedDecrement;
  _range = range;
  LineTracerObject::Run(launch);
}

// The first touched enemy only gives the centre; the circle around it decides who is hurt. Slowing
// and ice are for those that were struck and survived.
void LineTracerSnowBall::OnCollideWithEnemy(const EnemyList& enemies) {
  const Vec3 centre = enemies.front()->Position();
  for (const Ref<EnemyObject>& enemy :
       Match3::Enemies[GroupId]->GetTargetsAroundByCircle(centre, _range)) {
    if (!Strike(*enemy, EEnemyHitBy::SkillSnowBall) || enemy->Destroyed) continue;
    Match3::Enemies[enemy->GroupId]->MakeSlow(enemy, _speedDecrement);
    Match3::Effects[GroupId]->DisplayIceParticleEffect(enemy);
  }
  Remove();
}

void LineTracerSnowBall::OnRemove() { PlayBoardSfx(GroupId, "sfx_hit_type_ice_end"); }

void LineTracerStorm::Run(const Launch& launch, int damageDecrement) {
  _damageDecrement = damageDecrement;
  LineTracerObject::Run(launch);
}

// Only a strike that succeeds costs damage. With 100 damage and a decrement of 50, the second hit
// leaves 0, so a third enemy touched in the same frame is spared and the storm goes.
void LineTracerStorm::OnCollideWithEnemy(const EnemyList& enemies) {
  for (const Ref<EnemyObject>& enemy : enemies) {
    if (Strike(*enemy, EEnemyHitBy::SkillStorm))
      _damage = SaturatingSubtract(_damage, _damageDecrement);
    if (_damage <= 0) break;
  }
  if (_damage <= 0) Remove();
}

Task<> LineTracerStorm::PlayTornadoEndSound() {
  // Asked before the wait, so that nothing of the tracer is read after it.
  if (!IsLocalBoard()) co_return;
  co_await WaitSeconds(TornadoEndSoundDelay);
  SoundManager::PlaySfx("sfx_hit_type_tornado_end", TornadoEndVolume);
}

void LineTracerSuicideBomb::OnCollideWithEnemy(const EnemyList& enemies) {
  for (const Ref<EnemyObject>& enemy : enemies) Strike(*enemy, EEnemyHitBy::SkillSuicideBomb);
  Remove();
}

void LineTracerSuicideBomb::OnRemove() {
  PlayBoardSfx(GroupId, "sfx_hit_type_explosion");
  Match3::Effects[GroupId]->DisplayLineTracerSuicideBombDestroy(OwnNode().Position());
}

void LineTracerWave::Run(const Launch& launch, int knockBackLength) {
  _knockBackLength = knockBackLength;
  LineTracerObject::Run(launch);
}

void LineTracerWave::OnCollideWithEnemy(const EnemyList& enemies) {
  const Ref<EnemyObject>& enemy = enemies.front();
  // Only the first touched enemy is hit, and it is pushed back only if it was struck and lives.
  if (Strike(*enemy, EEnemyHitBy::SkillWave, SrcBlockId) && !enemy->Destroyed) {
    Match3::Enemies[enemy->GroupId]->MoveBack(enemy, _knockBackLength, 1);
  }
  Remove();
}

void LineTracerWave::RotateObject(Vec2 current, Vec2 nextCorner) {
  const Vec2 heading = nextCorner - current;
  const float rotation = OwnNode().LocalRotation();
  // The picture faces up, hence the 90 degrees less. `remainder` keeps the turn within half a
  // circle: from -180, a heading to the left (180 - 90 = 90) differs by 270, which becomes -90.
  const float turn =
      std::remainder(glm::degrees(std::atan2(heading.y, heading.x)) - 90 - rotation, 360.f);
  if (std::abs(turn) < LeastTurnDegrees) return;
  // At the starting point there is no earlier heading to turn from, so the wave faces its way at
  // once instead of swinging round.
  if (current == Vec2(LineUtil::GetLineTracerStartingPoint(GroupId)))
    return OwnNode().SetLocalRotation(rotation + turn);
  TweenRotation(GetNode(), rotation + turn, WaveTurnSeconds);
}

void LineTracerWave::OnRemove() { PlayBoardSfx(GroupId, "sfx_hit_type_wave_end"); }

}  // namespace Lumaris
