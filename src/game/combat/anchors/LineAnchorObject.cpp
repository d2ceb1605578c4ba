/*
 * Carries an anchor from its flight to its removal and back to the pool. A kind flies with Move or
 * AwaitFlight, joins the board through Settle and starts a collision check, a routine that looks
 * at the board's enemies each frame and reports through the virtual callbacks. LeaveRoad and
 * PlayRemoval undo this. The rejoin text saves an anchor's state and sets it up again, with times,
 * slows and damage clamped by the helpers at the end.
 */
#include "game/combat/anchors/LineAnchorObject.h"

#include <algorithm>

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/EnemyRejoinData.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/IndexUtil.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/SkillUtil.h"
#include "game/skills/anchors/LineAnchorSkill.h"

namespace Lumaris {
namespace {

// The fields that every kind's rejoin text starts with.
constexpr int IdField = 0, XField = 1, YField = 2, BlockField = 3;

}  // namespace

int LineAnchorObject::GetTargetGroupIdByCrossingAnchor(int currentGroupId) {
  return GroupableObject::GetCrossTargetGroupId(currentGroupId);
}

int LineAnchorObject::GetSrcGroupIdByCrossingAnchor(int currentGroupId) {
  return GroupableObject::GetSrcGroupIdByCrossGroup(currentGroupId);
}

void LineAnchorObject::BindFields(Fields& fields) { BIND(animator); }

void LineAnchorObject::OnBeforePushToPool() {
  // A pooled anchor stops watching the road and hides until it is placed again.
  Clear();
  if (const auto sync = SharedObjectSyncSystem::Existing()) sync->RemoveTarget(this);
  SetActive(false);
}

std::string LineAnchorObject::GetRejoinData() const {
  // The position loses its fraction, and the depth is left out because Settle derives it from type
  // and id. Id 17 at (120.7, -35.2) from block 4 with the own text "5:9" gives "17:120:-35:4:5:9".
  const Vec3 position = OwnNode().LocalPosition();
  return fmt::format("{0}:{1}:{2}:{3}:{4}", SharedId, TruncateToInt(position.x),
                     TruncateToInt(position.y), SrcBlockId, GetOwnRejoinData());
}

void LineAnchorObject::SetRejoinData(ESharedObjectType type, int groupId,
                                     const RejoinFields& fields) {
  // A text too short to place the anchor gives it back, rather than leave it taken and unseen.
  if (std::ssize(fields) < RejoinDataLength + _ownFieldCount) return ReturnToPool();
  // Set before Restore, since an override may pass it on to its own Create.
  SrcBlockId = ToInt(fields[BlockField]);
  RegisterSharedObject(type, groupId, ToInt(fields[IdField]));
  Vec2 position{ToFloat(fields[XField]), ToFloat(fields[YField])};
  if (Match3Config::IsCoOpMode()) position = IndexUtil::ToLocalGroupPosition(position);
  PlaceOnRoadOf(groupId, {position, 0});
  Restore({position, 0}, {fields.begin() + RejoinDataLength, fields.end()});
}

bool LineAnchorObject::CheckCollision(const EnemyObject& enemy) const {
  switch (_way) {
    case ECollisionCheckWay::TargetRectContainsAnchorPos:
      return enemy.GetRect(true).Contains(OwnNode().Position());
    case ECollisionCheckWay::TargetRectOverlapsAnchorRect: return enemy.Overlaps(_rect);
    case ECollisionCheckWay::CustomWay: return CheckCollisionCustomWay(enemy);
    default: return false;
  }
}

void LineAnchorObject::SetCollisionCheckWay(ECollisionCheckWay way, Vec2 size) {
  _way = way;
  // Fixed at the anchor's position of this moment, so a check by rect has to start after landing.
  // A size with a zero side keeps the previous rect.
  if (size.x > 0 && size.y > 0) _rect = ExtensionMethod::CreateRect(OwnNode().Position(), size);
}

void LineAnchorObject::RunCollisionCheck(ECollisionMethodType method, ECollisionCheckWay way,
                                         Vec2 size) {
  StopCollisionCheck();
  // Has to come before the routine is made, because its first pass runs at once and already uses
  // the way and the rect.
  SetCollisionCheckWay(way, size);
  if (method == ECollisionMethodType::OnlyOneFirstTarget) {
    _collisionRoutine = RunCollisionCheckOnlyOneRoutine();
  } else {
    _collisionRoutine =
        RunCollisionCheckNotifyRoutine(method == ECollisionMethodType::NotifyInAndOut);
  }
}

EnemyList LineAnchorObject::GetCandidates() const {
  const Ref<Match3EnemyController> board = Match3::Enemies[GroupId];
  EnemyList enemies = board ? board->GetAttackableEnemies() : EnemyList();
  // Those being gathered into a boss slide across the road.
  std::erase_if(enemies, [](const Ref<EnemyObject>& enemy) { return enemy->Destroyed; });
  return enemies;
}

Routine LineAnchorObject::RunCollisionCheckOnlyOneRoutine() {
  for (;; co_await NextFrame()) {
    for (const Ref<EnemyObject>& enemy : GetCandidates()) {
      // The first hit ends the routine, so OnCollideWith comes at most once per check. A copy for
      // which ActsOnFirstTarget is false keeps watching.
      if (CheckCollision(*enemy) && ActsOnFirstTarget()) co_return OnCollideWith(enemy);
    }
  }
}

Routine LineAnchorObject::RunCollisionCheckNotifyRoutine(bool notifyOut) {
  // By id, since an enemy's object is reused.
  std::vector<int> staying;
  for (;; co_await NextFrame()) {
    EnemyList entering;
    EnemyList leaving;
    for (const Ref<EnemyObject>& enemy : GetCandidates()) {
      // Takes the id out, to be put back only if the enemy is still inside. With 3 and 5 staying,
      // and 3 and 8 inside now, the list becomes 3 and 8, with 8 entering and 5 leaving. An enemy
      // that is no longer a candidate keeps its id here and is not reported as leaving.
      const bool wasInside = std::erase(staying, enemy->Id) > 0;
      const bool isInside = CheckCollision(*enemy);
      if (isInside) staying.push_back(enemy->Id);
      if (isInside && !wasInside) entering.push_back(enemy);
      if (!isInside && wasInside && notifyOut) leaving.push_back(enemy);
    }
    // Reported after the whole pass, so what a callback does to one enemy cannot change how the
    // others are judged in it.
    for (const Ref<EnemyObject>& enemy : entering) OnCollisionIn(enemy);
    for (const Ref<EnemyObject>& enemy : leaving) OnCollisionOut(enemy);
  }
}

float LineAnchorObject::GetZDepth() const {
  constexpr int IdRange = SharedObjectCreator::MaxSharedObjectCount;
  const auto depth = static_cast<float>(LineAnchorTypeExtension::GetDepth(Type));
  if (!LineAnchorTypeExtension::DepthUpdateRequiredById(Type)) return depth;
  // The id takes off a fraction below 1, so a later anchor lies in front without reaching the next
  // whole depth: for a trap at 2, an id a quarter into the range gives 1.75. The order starts over
  // when the ids pass a multiple of the range.
  return depth - static_cast<float>(SharedId % IdRange) / IdRange;
}

void LineAnchorObject::PlayState(std::string_view name) const {
  // A pooled anchor is hidden, so it has to be shown before it plays.
  OwnNode().SetActive(true);
  animator->Rebind();
  animator->Play(fmt::format("{}_{}", _stateStem, name));
}

void LineAnchorObject::PlayLocalSound(const char* id) const {
  if (IsLocalBoard()) SoundManager::PlaySfx(id);
}

void LineAnchorObject::PlaceOnRoadOf(int groupId, Vec3 localPosition) const {
  OwnNode().SetParent(Match3::EnemyLayer[groupId]->Layer->GetNode());
  OwnNode().SetLocalPosition(localPosition);
}

void LineAnchorObject::RotateByLine(Vec2 position) const {
  const bool isHorizontal =
      LineUtil::IsHorizontalLine(GroupId, LineUtil::GetLineIndex(position, GroupId));
  OwnNode().SetRotation(isHorizontal ? 0 : 90);
}

float LineAnchorObject::GetFlightSeconds(Vec2 from, Vec2 to, int speed) {
  return glm::distance(from, to) / static_cast<float>(speed);
}

// `from` only sets the duration: the tween starts wherever the anchor lies, so the caller has to
// place it there first. 500 units at speed 1000 take half a second.
Task<bool> LineAnchorObject::Move(Vec3 from, Vec3 to, int speed) {
  return AwaitFlight(TweenLocalMove(GetNode(), to, GetFlightSeconds(from, to, speed)));
}

Task<bool> LineAnchorObject::AwaitFlight(Tween flight) {
  const bool cancelled = co_await TaskExtension::WaitUntil([flight] { return !flight.IsActive(); });
  // The pool may hand the anchor out again from here on, so a caller that gets false must leave it
  // alone.
  if (cancelled) ReturnToPool();
  co_return !cancelled;
}

bool LineAnchorObject::Settle() {
  OwnNode().SetLocalZ(GetZDepth());
  // Joined before the strike is looked up, so that Remove deals with a listed anchor, as it does
  // for one struck after landing.
  Match3::Skills[GroupId]->AddLineAnchor(this);
  if (!Match3::Skills[GroupId]->TakeStruckBeforeLanding(SharedId)) return true;
  Remove();
  return false;
}

void LineAnchorObject::LeaveRoad() {
  Clear();
  if (const auto skills = Match3::Skills[GroupId]) skills->RemoveLineAnchor(this);
}

Task<> LineAnchorObject::PlayRemoval(int milliseconds) {
  // Off the road before the animation, so that a vanishing anchor neither meets enemies nor counts
  // as active.
  LeaveRoad();
  PlayState("remove");
  // Back to the pool even when the match's waits are cancelled: a removal always ends there.
  co_await TaskExtension::Delay(milliseconds);
  ReturnToPool();
}

void LineAnchorObject::ReturnToPool() { Match3Pool::LineAnchor()->Push(this); }

void LineAnchorObject::Strike(EnemyObject& enemy, int damage, int criticalRatio,
                              EEnemyHitBy by) const {
  StrikeByRatio(GroupId, enemy, damage, criticalRatio, by);
}

EnemyList LineAnchorObject::FindEnemies(const RejoinFields& fields, size_t first) const {
  EnemyList enemies = GetCandidates();
  // Goes through the board's enemies and not the text, so unknown ids match nothing and repeated
  // ones count once. `first` must not exceed the number of fields.
  std::erase_if(enemies, [&](const Ref<EnemyObject>& enemy) {
    return std::find(fields.begin() + first, fields.end(), std::to_string(enemy->Id)) ==
           fields.end();
  });
  return enemies;
}

std::string LineAnchorObject::ToRejoinIds(const std::vector<int>& ids) {
  return ids.empty() ? "" : ":" + Join(ids, ":");
}

float LineAnchorObject::SecondsIn(std::string_view field) {
  return std::clamp(ToFloat(field), 0.f, EnemyRejoinData::Lasting::MaxTrapSeconds);
}

int LineAnchorObject::SlowPercentIn(std::string_view field) {
  return std::clamp(ToInt(field), 0, 99);
}

Ref<LineAnchorSkill> LineAnchorObject::ThrowingSkill() const {
  // A crossing anchor's GroupId is the board it landed on, so its thrower has to be looked up; the
  // other kinds lie on the thrower's own road.
  const int thrower = LineAnchorTypeExtension::IsCrossingAnchor(Type)
                          ? GetSrcGroupIdByCrossingAnchor(GroupId)
                          : GroupId;
  const auto skills = Match3::Skills[thrower];
  return skills ? skills->GetController<LineAnchorSkill>(
                      LineAnchorTypeExtension::GetRelatedSkillType(Type))
                : nullptr;
}

int LineAnchorObject::DamageIn(std::string_view field) const {
  const Ref<LineAnchorSkill> skill = ThrowingSkill();
  // With a greatest damage of 250.9, a field of 9999 becomes 250. Without the skill the upper
  // bound is 0, and so is the damage.
  return std::clamp(ToInt(field), 0, skill ? TruncateToInt(skill->GreatestData()) : 0);
}

int LineAnchorObject::CriticalRatioIn(std::string_view field) {
  return std::clamp(ToInt(field), 0, 100);
}

}  // namespace Lumaris
