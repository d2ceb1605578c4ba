#include "game/skills/tracers/LineTracerObject.h"

#include <set>
#include <utility>

#include "base/Numbers.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/IndexUtil.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/SkillUtil.h"
#include "game/skills/tracers/LineTracerPool.h"

namespace Lumaris {
namespace {

constexpr float BaseDepth = -40;
/// On the challenge event's loop a tracer first rises onto the road.
constexpr float RiseSeconds = 0.6f;
constexpr int RemovalMs = 420;
/// The master reports each of its tracers once a second.
constexpr double ReportTimeoutSeconds = 3;

enum RejoinField { IdField, XField, YField, BlockField, RejoinFieldCount };

}  // namespace

void LineTracerObject::BindFields(Fields& fields) { BIND(animator); }

std::vector<Vec2> LineTracerObject::GetCornersToMove(int groupId, Vec2 src,
                                                     ETracingDirection direction) {
  const std::span<const Vec2> road = LineUtil::GetCorners(groupId);
  const auto ahead = road.begin() + LineUtil::GetLineIndex(src, groupId, true) + 1;
  std::vector<Vec2> corners(ahead, road.end());
  if (direction == ETracingDirection::ToStartPoint)
    corners.assign(std::reverse_iterator(ahead), road.rend());
  if (!corners.empty() && LineUtil::IsCircleLine(groupId)) corners.push_back(corners.front());
  return corners;
}

Vec3 LineTracerObject::GetStartPosition() const {
  constexpr int IdRange = SharedObjectCreator::MaxSharedObjectCount;
  return {Vec2(LineUtil::GetLineTracerStartingPoint(GroupId)),
          BaseDepth + static_cast<float>(SharedId % IdRange) / IdRange};
}

void LineTracerObject::Run(const Launch& launch) {
  SrcBlockId = launch.SrcBlockId;
  _movingSpeed = launch.Speed;
  _damage = launch.Damage;
  _criticalRatio = launch.CriticalRatio;

  Vec3 start = GetStartPosition();
  if (std::exchange(_isRestored, false)) {
    // A copy rebuilt from a return's snapshot goes on from where the snapshot had it, and meets
    // what the master's copy meets: one that only followed the master's reports stood on this
    // road for as long as their time-out after the master's had met its enemy and gone.
    _reportTimeout.Stop();
    start = OwnNode().LocalPosition();
  } else {
    const Vec3 belowStart{start.x, start.y - Match3Config::ChallengeModeObjectStartPointDelta, 0};
    EnterRoad(Match3Config::IsSingleChallengeMode() ? belowStart : start);
    if (_appearSound) PlayBoardSfx(GroupId, _appearSound);
  }

  // The first step of either may remove the tracer, before its handle is stored.
  _moveRoutine = RunMoveRoutine(start, ETracingDirection::ToStartPoint);
  if (_isOnRoad) _collisionRoutine = RunCollisionCheckRoutine();
}

void LineTracerObject::EnterRoad(Vec3 localPosition) {
  _isOnRoad = true;
  OwnNode().SetParent(Match3::EnemyLayer[GroupId]->Layer->GetNode(), false);
  OwnNode().SetLocalPosition(localPosition);
  OwnNode().SetRotation(0);
  SetActive(true);
  PlayState("idle");
  const Ref<Match3BlockSkillController> skills = Match3::Skills[GroupId];
  skills->AddLineTracer(this);
  // One sent as the match pauses, by a merge that landed then, waits at the goal with the rest.
  if (skills->IsPaused()) Pause();
}

void LineTracerObject::PlayState(std::string_view name) const {
  animator->Rebind();
  animator->Play(fmt::format("{}_{}", _stateStem, name));
}

Tween LineTracerObject::MoveTo(Vec2 position, float seconds) const {
  const Tween move = TweenLocalMoveXY(GetNode(), position, seconds).SetEase(EEase::Linear);
  if (_isPaused) move.Pause();
  return move;
}

Routine LineTracerObject::RunMoveRoutine(Vec2 start, ETracingDirection direction) {
  const std::vector<Vec2> corners = GetCornersToMove(GroupId, start, direction);
  if (Match3Config::IsSingleChallengeMode() && corners.size() > 1) {
    RotateObject(corners[0], corners[1]);
    if (co_await MoveTo(start, RiseSeconds)) co_return;
  }

  const bool circles = LineUtil::IsCircleLine(GroupId) && corners.size() > 2;
  do {
    for (const Vec2 corner : corners) {
      const Vec2 position = OwnNode().LocalPosition();
      // A stretch of no length has no heading, and would turn a wave the wrong way.
      if (position == corner) continue;
      RotateObject(position, corner);
      if (co_await MoveTo(corner, glm::distance(position, corner) / _movingSpeed)) co_return;
    }
  } while (circles);
  Remove();
}

Routine LineTracerObject::RunCollisionCheckRoutine() {
  std::set<int> collidedEnemyIds;
  while (true) {
    const Ref<Match3EnemyController> board = Match3::Enemies[GroupId];
    EnemyList touched;
    for (const Ref<EnemyObject>& enemy : board ? board->GetAttackableEnemies() : EnemyList()) {
      if (enemy->Destroyed || !enemy->GetRect(true).Contains(OwnNode().Position())) continue;
      if (collidedEnemyIds.insert(enemy->Id).second) touched.push_back(enemy);
    }
    if (!touched.empty()) OnCollideWithEnemy(touched);
    if (!_isOnRoad) co_return;
    co_await NextFrame();
  }
}

bool LineTracerObject::Strike(EnemyObject& enemy, EEnemyHitBy by, int srcBlockId) const {
  return StrikeByRatio(GroupId, enemy, _damage, _criticalRatio, by, srcBlockId);
}

Task<> LineTracerObject::Remove() {
  if (!_isOnRoad) co_return;
  Match3::Skills[GroupId]->RemoveLineTracer(this);
  Clear();
  PlayState("remove");
  OnRemove();
  // At the end of a match the pools take back what is left.
  if (co_await TaskExtension::Delay(RemovalMs)) co_return;
  Match3Pool::LineTracer()->Push(this);
}

void LineTracerObject::Clear() {
  if (const auto sync = SharedObjectSyncSystem::Existing(); sync && _isOnRoad)
    sync->RemoveTarget(this);
  _isOnRoad = _isPaused = _isRestored = false;
  _moveRoutine.Stop();
  _collisionRoutine.Stop();
  _reportTimeout.Stop();
  KillTweens(GetNode());
}

void LineTracerObject::Pause() {
  _isPaused = true;
  PauseTweens(GetNode());
}

void LineTracerObject::Resume() {
  _isPaused = false;
  ResumeTweens(GetNode());
}

std::string LineTracerObject::GetRejoinData() const {
  const Vec3 position = OwnNode().LocalPosition();
  return fmt::format("{0}:{1}:{2}:{3}", SharedId, TruncateToInt(position.x),
                     TruncateToInt(position.y), SrcBlockId);
}

bool LineTracerObject::SetRejoinData(ESharedObjectType type, int groupId,
                                     const std::vector<std::string>& fields) {
  // A tracer that cannot be placed goes back, rather than stay taken from the pool.
  if (fields.size() < RejoinFieldCount) {
    Match3Pool::LineTracer()->Push(this);
    return false;
  }
  SrcBlockId = ToInt(fields[BlockField]);
  RegisterSharedObject(type, groupId, ToInt(fields[IdField]));
  Vec2 position{ToInt(fields[XField]), ToInt(fields[YField])};
  if (Match3Config::IsCoOpMode()) position = IndexUtil::ToLocalGroupPosition(position);
  EnterRoad({position, 0});
  _isRestored = true;
  AwaitNextReport();
  return true;
}

void LineTracerObject::Sync(Vec2 masterPosition) {
  SharedComponent::Sync(masterPosition);
  if (_isRestored) AwaitNextReport();
}

void LineTracerObject::AwaitNextReport() {
  _reportTimeout.Stop();
  _reportTimeout = CallAfter(this, ReportTimeoutSeconds, [this] { Remove(); });
}

}  // namespace Lumaris
