/*
 * Flies a bullet to a world position, by a linear tween or by a coroutine that steps along a
 * Bezier curve each frame. The arc needs both a skill that asks for it and a target; other shots
 * go straight. Both flights stand still while the board's bullets are paused, and both end in
 * `SetDestroy`: true on arrival, false if the target goes first.
 */
#include "game/combat/bullets/BulletMover.h"

#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/bullets/BulletData.h"
#include "game/combat/bullets/BulletObject.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/util/Bezier.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/Match3.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

/// How far an arc's control points lie to the side.
constexpr int MinArcOffset = 50, MaxArcOffset = 150;

/// Its towers are paused: it stands in flight until they go on. See `BulletController::Pause`.
bool IsHeld(const BulletObject& bullet) {
  const Ref<BulletController> bullets = Match3::Bullets[bullet.GroupId];
  return bullets && bullets->IsPaused();
}

void MoveStraight(Ref<BulletObject> bullet, Ref<EnemyObject> target, Vec3 destination,
                  float totalTime) {
  const Tween flight = TweenMove(bullet->GetNode(), destination, totalTime).SetEase(EEase::Linear);
  flight.OnComplete(bullet, [bullet] { bullet->SetDestroy(true); });
  // `Pause` reaches only tweens that exist when it is called, so one started during a pause is
  // held here until `Resume`.
  if (IsHeld(*bullet)) flight.Pause();
  if (!target) return;
  flight.OnUpdate(bullet, [bullet, target] {
    if (!target || target->Destroyed) bullet->SetDestroy(false);
  });
}

Vec2 DrawArcOffset(const EnemyObject& target) {
  // The side is drawn first, so the offset never falls near zero and the arc always bows.
  const int offset = RandomUtil::GetBool() ? RandomUtil::GetInt(MinArcOffset, MaxArcOffset)
                                           : RandomUtil::GetInt(-MaxArcOffset, -MinArcOffset);
  return LineUtil::IsHorizontalLine(target.GroupId, target.LineIndex()) ? Vec2(offset, 0)
                                                                        : Vec2(0, offset);
}

Task<> MoveArc(Ref<BulletObject> bullet, Ref<EnemyObject> target, Vec2 end, float totalTime) {
  const Ref<Node> node = bullet->GetNode();
  const Vec2 start = node->Position();
  const Vec2 offset = DrawArcOffset(*target);
  // Starts one frame in; a flight no longer than that frame skips the loop and lands at once.
  for (float passed = Time::Delta(); passed < totalTime;) {
    // From (0, 0) to (300, 0) with offset (0, 100), the halfway point is (150, 75).
    const Vec2 next = Bezier::Bezier3(start, start + offset, end + offset, end, passed / totalTime);
    node->SetLocalRotation(AngleOf(next - Vec2(node->Position())) - 90);
    node->SetXY(next);
    co_await NextFrame();
    // Checked after each wait, even in a pause, as the target may die while this is suspended.
    if (!target || target->Destroyed) co_return bullet->SetDestroy(false);
    if (!IsHeld(*bullet)) passed += Time::Delta();
  }
  bullet->SetDestroy(true);
}

}  // namespace

void BulletMover::Move(Ref<BulletObject> bullet, Ref<EnemyObject> target, Vec3 destination,
                       float totalTime) {
  const auto way = EBlockSkillTypeExtension::BulletMovingType(bullet->BulletData.Type);
  if (way == EBulletMovingType::Arc && target) {
    Spawn(*bullet, [&] { return MoveArc(bullet, target, destination, totalTime); });
  } else {
    MoveStraight(bullet, target, destination, totalTime);
  }
}

}  // namespace Lumaris
