/*
 * Walks one board's enemies along its road each frame and pushes them back on demand. Move puts an
 * enemy in _targets; Update then steps the entries: MovePosition walks, TurnCorner counts the
 * corner, and ReachGoal takes the enemy out at the end of an open road. Pushes run beside this as
 * tweens under a move lock, which keeps Update from walking the enemy meanwhile. The enemy's own
 * LineIndex() steers the walk, while the entry's LineIndex decides turns and the end.
 */
#include "game/combat/enemies/Match3EnemyMoveController.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/Numbers.h"
#include "engine/Time.h"
#include "engine/tween/Ease.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/road/LineUtil.h"
#include "game/data/statics/Statics.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/util/EDirection.h"
#include "game/match/Match3.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/Match3UiEffect.h"
#include "game/realtime/ServerCheck.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/anchors/SkillSpiderWeb.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

constexpr int DefaultVelocity = 100;
constexpr float TurnSeconds = 0.3f;

/// As far back as an enemy can be sent: just wholly on the road.
Vec2 GetStartPosition(const EnemyObject& enemy) {
  // An enemy 80 high starts 40 units ahead of corner 0.
  const int groupId = enemy.GroupId;
  return LineUtil::GetAheadLocalPositionFrom(LineUtil::GetCornerAt(groupId, 0),
                                             RoundToInt(enemy.Size.y * 0.5f), groupId, groupId);
}

// The time follows from the distance, 250 units taking 0.25 s, and the easing is linear, so legs
// played one after another keep one even speed.
Tween SlideBack(const EnemyObject& enemy, Vec3 to) {
  const float seconds =
      glm::distance(enemy.LocalPosition(), to) / Match3EnemyMoveController::MoveBackSpeed;
  return TweenLocalMove(enemy.GetNode(), to, seconds).SetEase(EEase::Linear);
}

}  // namespace

void Match3EnemyMoveController::FaceAlong(EnemyObject& enemy, int lineIndex, float seconds) {
  if (!EnemyDataExtensions::RotationRequiredByLine(enemy.EnemyData.Type)) return;
  const EDirection direction = LineUtil::GetDirection(enemy.GroupId, lineIndex);
  if (direction == EDirection::None) return;
  const int angle = EDirectionUtil::GetAngle(direction, EDirection::Top);
  enemy.Rotate(enemy.IsLocalBoard() ? angle : angle + 180, seconds);
}

int Match3EnemyMoveController::GetVelocityByType(EEnemyType type) {
  if (const auto row = StaticsExtensions::Get(Statics::Instance()->Enemy, type))
    return row->GetSpeed();
  Log::Warning("GetVelocityByType::StaticEnemy is null - Type : {}", type);
  return DefaultVelocity;
}

// Points into _targets, so the result holds only until an entry is added or removed.
EnemyMoveData* Match3EnemyMoveController::Find(const Ref<EnemyObject>& target) {
  const auto found = std::ranges::find(_targets, target, &EnemyMoveData::Target);
  return found == _targets.end() ? nullptr : &*found;
}

// Keeps one entry per enemy, and does not take in a destroyed one. The target must not be null.
void Match3EnemyMoveController::Move(const EnemyMoveData& data) {
  if (data.Target->Destroyed) return;
  if (Find(data.Target)) return UpdateSpeed(data);
  _targets.push_back(data);
}

void Match3EnemyMoveController::RemoveTarget(const Ref<EnemyObject>& target) {
  std::erase_if(_targets, [&](const EnemyMoveData& data) { return data.Target == target; });
}

void Match3EnemyMoveController::Update() {
  // By index: a goal hit removes its entry, and may end the match and with it all entries.
  for (size_t i = 0; i < _targets.size();) {
    EnemyMoveData& data = _targets[i];
    // A copy of the reference, since data no longer holds once the entry is erased.
    const Ref<EnemyObject> enemy = data.Target;
    if (!enemy || enemy->Destroyed) {
      Log::Warning("EnemyMoveController::Update() - target.Destroyed");
      // The next entry slides into slot i, so i stays put here and after a goal hit.
      RemoveTarget(enemy);
      continue;
    }
    if (GameConfig::LocalTest &&
        enemy->Id / SharedObjectCreator::MaxSharedObjectCount != GroupId + 1) {
      Log::Error("EnemyMoveController::Update() - target.Id != GroupId - {0}, {1}", enemy->Id,
                 GroupId);
    }
    // The order matters: TurnCorner counts a corner, so it may run only when MovePosition reports
    // an arrival.
    if (!IsPaused && MovePosition(data) && !TurnCorner(data)) {
      ReachGoal(enemy);
      continue;
    }
    ++i;
  }
}

bool Match3EnemyMoveController::MovePosition(const EnemyMoveData& data) {
  const EnemyObject& enemy = *data.Target;
  const int lineIndex = enemy.LineIndex();
  if (enemy.MoveLocked() || lineIndex < 0) return false;

  const Vec2 direction = LineUtil::GetDirectionVector(enemy.GroupId, lineIndex);
  const Vec2 corner = LineUtil::GetCornerAt(enemy.GroupId, lineIndex + 1);
  const Vec2 next =
      Vec2(enemy.LocalPosition()) + direction * GetEnemySpeed(data) * Time::SmoothDelta();
  // Zero or more at or past the corner, whichever way the segment runs. With the corner at (0,
  // 100) and direction (0, 1), a step to (0, 103) gives 3, and the enemy is set on the corner
  // itself, so a long frame cannot overshoot it.
  const bool reached = glm::dot(next - corner, direction) >= 0;
  const float depth = LineUtil::GetProgressDepth(next, enemy.GroupId, lineIndex);
  enemy.GetNode()->SetLocalPosition({reached ? corner : next, depth});
  return reached;
}

bool Match3EnemyMoveController::TurnCorner(EnemyMoveData& data) const {
  // With five segments, an arrival on index 4 makes 5: an open road ends there, a circle starts
  // again at 0.
  if (++data.LineIndex >= LineUtil::LineCount()) {
    if (!LineUtil::IsCircleLine(GroupId)) return false;
    data.LineIndex = 0;
    data.Target->UpdateEnemyCircleRotateData();
  }
  FaceAlong(*data.Target, data.LineIndex, TurnSeconds);
  return true;
}

void Match3EnemyMoveController::ReachGoal(Ref<EnemyObject> enemy) {
  RemoveTarget(enemy);
  ServerCheck::ReportGoalHit(GroupId, enemy->IsBoss());
  Match3::EndPoints[GroupId]->AttackEndPoint(enemy->Id, enemy->EnemyData.Type);
  if (IsLocalBoard()) Device::Vibrate();
  if (Match3Ui::Initialized()) Match3Ui::Instance()->EffectUi()->DisplayGetAttackedEffect(GroupId);
  enemy->SetDestroy(false);
}

// The webs of each group apply in turn to what the last one left, with the cut rounded down: 95
// under webs of 30 and 20 percent goes to 67, then 54.
float Match3EnemyMoveController::GetEnemySpeed(const EnemyMoveData& data) {
  float speed = std::max(data.Speed, 0.f);
  GroupableObject::ForEachGroup([&](int groupId) {
    const auto webs =
        Match3::Skills[groupId]->GetController<SkillSpiderWeb>(EBlockSkillType::SpiderWeb);
    const int percent = webs ? webs->GetSpeedDecrement(data.Target->Id) : 0;
    if (percent > 0) speed -= std::floor(static_cast<float>(percent) * 0.01f * speed);
  });
  return std::max(speed, 0.f);
}

float Match3EnemyMoveController::GetSpeedPercent(const Ref<EnemyObject>& target) const {
  const auto data = std::ranges::find(_targets, target, &EnemyMoveData::Target);
  if (data == _targets.end()) return 100;
  const int velocity = GetVelocityByType(target->EnemyData.Type);
  // Undoes UpdateSpeed: a base of 100 and a speed of 70 give 30. A base of zero or less gives 100
  // and avoids the division.
  return velocity > 0 ? (1 - data->Speed / static_cast<float>(velocity)) * 100 : 100;
}

// Reckons from the kind's base speed, not the current one, so calls replace each other rather than
// add up. Above 100 percent the stored speed is negative, which GetEnemySpeed treats as zero.
void Match3EnemyMoveController::UpdateSpeed(const Ref<EnemyObject>& target, float percent) {
  EnemyMoveData* data = Find(target);
  if (!data) return;
  data->Speed =
      (1 - percent * 0.01f) * static_cast<float>(GetVelocityByType(target->EnemyData.Type));
}

void Match3EnemyMoveController::UpdateSpeed(const EnemyMoveData& data) {
  EnemyMoveData* entry = Find(data.Target);
  if (!entry) return Log::Error("UpdateSpeed : target is not exist");
  *entry = data;
}

// MoveBack leaves the entry's index alone; unless it is set again after a push across a corner,
// TurnCorner counts on from the old segment.
void Match3EnemyMoveController::UpdateLineIndex(const Ref<EnemyObject>& target) {
  if (EnemyMoveData* data = Find(target)) data->LineIndex = target->LineIndex();
}

Vec3 Match3EnemyMoveController::GetEnemyNextLocalPositionAfter(int checkerGroupId, int enemyId,
                                                               float seconds) const {
  for (const EnemyMoveData& data : _targets) {
    if (data.Target->Id != enemyId) continue;
    // Rounded up, so 70 a second for 0.25 s looks 18 ahead. A lock or a pause is not considered.
    const int length = CeilToInt(data.Speed * seconds);
    return {LineUtil::GetAheadLocalPositionFrom(data.Target->LocalPosition(), length, GroupId,
                                                checkerGroupId),
            0};
  }
  return {};
}

// Spends the distance corner by corner. From 30 past corner 2, with corner 1 another 50 back, a
// push of 100 gives Corners {2, 1} and leaves 20 for segment 0. A corner that the push only just
// reaches is not listed.
auto Match3EnemyMoveController::GetMoveBackData(Vec2 position, int groupId, int distance)
    -> MoveBackData {
  MoveBackData plan{.LastMileDistance = distance};
  for (int line = LineUtil::GetLineIndex(position, groupId); line >= 0; --line) {
    const Vec2 corner = LineUtil::GetCornerAt(groupId, line);
    const float toCorner = LineUtil::GetGridDistance(position, corner);
    if (toCorner >= static_cast<float>(plan.LastMileDistance)) break;
    // No segment lies before corner 0, so the rest of the push is dropped.
    if (line == 0) {
      plan.LastMileDistance = TruncateToInt(toCorner);
      break;
    }
    plan.Corners.push_back(line);
    plan.LastMileDistance -= TruncateToInt(toCorner);
    position = corner;
  }
  return plan;
}

// Takes the reference by value, because the coroutine needs the enemy across its waits.
Task<std::optional<int>> Match3EnemyMoveController::MoveBack(Ref<EnemyObject> target,
                                                             int distance) {
  const MoveBackData plan = GetMoveBackData(target->LocalPosition(), GroupId, distance);
  const int firstLine = target->LineIndex();
  // Corner n opens segment n, so passing it backwards lands on n - 1.
  const int lastLine = plan.Corners.empty() ? firstLine : plan.Corners.back() - 1;
  Match3::Effects[GroupId]->DisplayMagnetEffect(target, LineUtil::GetDirection(GroupId, firstLine));
  if (IsLocalBoard()) SoundManager::PlaySfx("sfx_hit_type_magnet");
  target->MoveLock(false, EMoveLockBy::MoveBack);

  for (const int corner : plan.Corners) {
    const bool killed = co_await SlideBack(*target, {LineUtil::GetCornerAt(GroupId, corner), 0});
    // A killed slide returns without lifting the lock; whoever kills it must do so, as
    // MoveBackToStartPoint does.
    if (killed || target->Destroyed) co_return std::nullopt;
  }
  if (lastLine != firstLine) FaceAlong(*target, lastLine, TurnSeconds);
  const bool killed = co_await MoveBackRemainStep(*target, lastLine, plan.LastMileDistance);
  if (killed || target->Destroyed) co_return std::nullopt;

  target->MoveLock(true, EMoveLockBy::MoveBack);
  co_return lastLine;
}

Tween Match3EnemyMoveController::MoveBackRemainStep(EnemyObject& enemy, int lineIndex,
                                                    int distance) {
  const int groupId = enemy.GroupId;
  const Vec2 direction = LineUtil::GetDirectionVector(groupId, lineIndex);
  Vec2 end = Vec2(enemy.LocalPosition()) - direction * static_cast<float>(distance);
  // On the first segment the push may run out of road; an end below the start in y becomes the
  // start.
  if (const Vec2 start = GetStartPosition(enemy); lineIndex == 0 && end.y < start.y) end = start;
  const float depth =
      LineUtil::GetProgressDepth(end, groupId, LineUtil::GetLineIndex(end, groupId));
  return SlideBack(enemy, {end, depth});
}

void Match3EnemyMoveController::MoveBackToStartPoint(const Ref<EnemyObject>& target) {
  // A push that ran on would carry the enemy off the road.
  KillTweens(target->GetNode());
  target->MoveLock(true, EMoveLockBy::MoveBack);

  target->RemoveBoltEffects();
  target->GetNode()->SetLocalPosition({GetStartPosition(*target), 0});
  FaceAlong(*target, 0, 0);
  Match3::Effects[GroupId]->DisplayWormholeSpawnEffect(target->Position());
  if (EnemyMoveData* data = Find(target)) data->LineIndex = 0;
}

}  // namespace Lumaris
