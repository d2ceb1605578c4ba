#include "game/combat/goal/EndPointController.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Numbers.h"
#include "game/app/GameManager.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/enemies/Match3EnemyMoveController.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/sound/SoundManager.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/input/BlockTouchController.h"
#include "game/presentation/board/BgLayer.h"
#include "game/presentation/board/Match3Layer.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"

namespace Lumaris {
namespace {

int DamageOf(EEnemyType type) {
  return EnemyDataExtensions::IsBoss(type) ? Match3Config::EnemyBossAttackDamage
                                           : Match3Config::EnemyAttackDamage;
}

int GetStartingHp() {
  if (Match3Config::IsSingleSupportTower()) return Match3Config::EventSupportTowerGoalHp;
  if (Match3Config::IsSingleChallengeMode()) return Match3Config::EventChallengeModeGoalHp;
  return Match3Config::IsCoOpMode() ? Match3Config::CoOpGoalHp : Match3Config::TotalGoalHp;
}

}  // namespace

void EndPointController::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  const bool isInRoom = rejoin && Match3Config::IsPvpMode();
  GoalHp = isInRoom ? RelayHelper::GetRoomProperty(RoomPropertyKey(), 0, {0, GetStartingHp()})
                    : GetStartingHp();
  _attackInfos.clear();
  _mastersHearts.reset();
  // Until the master says otherwise, it counts the goal whole, or as the room had it: whoever
  // follows it from the start shows its word, not what its own copy of the road let through.
  if (!GameConfig::LocalTest && Match3Config::IsPvpMode()) _mastersHearts = GoalHp;
  const RoomInfo* room = RelayNetwork::CurrentRoom();
  _roadHp = GoalHp;
  if (isInRoom && IsLocalBoard() && room && _ownCount && _ownCount->Room == room->Name) {
    // The count goes on from where it was, below the master's word too, and an enemy that it
    // counted costs nothing again when the snapshot's copy of it reaches the goal.
    _roadHp = _ownCount->Hearts;
    _attackInfos = _ownCount->Counted;
    GoalHp = std::max(GoalHp, _roadHp);
  }
  RememberOwnCount();
}

void EndPointController::RememberOwnCount() const {
  const RoomInfo* room = RelayNetwork::CurrentRoom();
  if (GameConfig::LocalTest || !IsLocalBoard() || !room) return;
  _ownCount = OwnCount{room->Name, _roadHp, _attackInfos};
}

void EndPointController::StopGameByMapTool() {
  GoalHp = GetStartingHp();
  _roadHp = GoalHp;
  _mastersHearts.reset();
  _attackInfos.clear();
}

void EndPointController::Dispose() {
  _attackInfos.clear();
  _mastersHearts.reset();
}

void EndPointController::AttackEndPoint(int enemyId, EEnemyType type) {
  if (HasCounted(enemyId)) return;
  TakeHit({enemyId, type}, SaturatingSubtract(CountedHearts(), DamageOf(type)));

  if (GameConfig::LocalTest) {
    if (GoalHp <= 0) GameManager::Instance()->EndGame(IsLocalBoard() ? 1 : 0);
  } else if (RelayHelper::HasAuthority()) {
    RelayWrapper::AttackEndPoint(GroupId, enemyId, type, GoalHp);
    RelayHelper::SetRoomProperty(RoomPropertyKey(), GoalHp, true);
  } else {
    EndIfFallen();
  }
}

void EndPointController::SyncAttackEndPoint(int enemyId, EEnemyType type, int hp) {
  if (HasCounted(enemyId) || hp >= GoalHp) return;
  const Ref<EnemyObject> enemy = Match3::Enemies[GroupId]->GetEnemyById(enemyId);
  if (!enemy || enemy->Destroyed || !IsNearGoal(*enemy)) {
    Log::Warning(
        "[EndPointController] Ignoring the master's goal hit by enemy {0}, which is not "
        "near the goal here",
        enemyId);
    return;
  }
  // The kind is this client's own copy's, whatever the master named.
  const EEnemyType ownType = enemy->EnemyData.Type;
  // The master's word of the hearts, borne out; the hit costs this client's own count its own
  // kind's damage, as one that its copy of the road let through would.
  if (_mastersHearts) _mastersHearts = std::clamp(hp, 0, GetStartingHp());
  TakeHit({enemyId, ownType}, SaturatingSubtract(CountedHearts(), DamageOf(ownType)));
  if (GoalHp <= 0) Match3::Touch->SetTouchEnable(false);
  EndIfFallen();
}

int EndPointController::HeartsBorneOut(int hearts) const {
  if (!IsLocalBoard() || RelayHelper::HasAuthority()) return hearts;
  return std::max(hearts, GoalHp);
}

void EndPointController::TakeMastersHearts(int hearts) {
  if (GameConfig::LocalTest || !Match3Config::IsPvpMode()) return;
  // The master keeps its own word too, for the moment that the role passes on.
  _mastersHearts = std::clamp(hearts, 0, GetStartingHp());
  if (RelayHelper::HasAuthority()) return;
  SetHearts();
  Match3::EnemyLayer[GroupId]->Layer->DisplayGoalHp(GoalHp);
}

void EndPointController::RestateHearts() {
  if (GameConfig::LocalTest || !RelayHelper::HasAuthority()) return;
  const int stated = RelayHelper::GetRoomPropertyOr(RoomPropertyKey(), GetStartingHp(),
                                                    {0, Match3Config::TotalGoalHp});
  if (GoalHp < stated) RelayHelper::SetRoomProperty(RoomPropertyKey(), GoalHp, true);
}

void EndPointController::SetHearts() {
  // The master counts from its own road alone, and so does a client that has taken its place.
  const bool followsTheMaster = _mastersHearts && !GameConfig::LocalTest &&
                                !RelayHelper::HasAuthority() && Match3Config::IsPvpMode();
  if (!followsTheMaster) {
    GoalHp = _roadHp;
  } else if (IsLocalBoard()) {
    GoalHp = std::max(_roadHp, *_mastersHearts);
  } else {
    // The master's own goal falls by its word alone: this copy of its road trails it, and one
    // that a slow frame clock kept behind let through enemies that the master's towers stopped.
    GoalHp = *_mastersHearts;
  }
}

int EndPointController::CountedHearts() const {
  // Where the master's word is the higher, the goal shows it; a hit counted from there would
  // forget each one that this client counted since that word, and two enemies that reached the
  // goal here before the master told of either would cost it one heart until the next came.
  return std::min(_roadHp, GoalHp);
}

bool EndPointController::IsNearGoal(const EnemyObject& enemy) const {
  const float speed =
      static_cast<float>(Match3EnemyMoveController::GetVelocityByType(enemy.EnemyData.Type));
  const float remaining =
      LineUtil::GetRemainingLength(enemy.LocalPosition(), GroupId, enemy.LineIndex());
  return remaining <= speed * GoalHitReachSeconds + GoalHitReachSlack;
}

void EndPointController::EndIfFallen() const {
  // The master's property ends the match on its own side, and a copy of the master's board
  // follows the master's word.
  if (GameConfig::LocalTest || RelayHelper::HasAuthority() || !IsLocalBoard() || GoalHp > 0) {
    return;
  }
  if (RelayHelper::GetRoomPropertyOr(RoomPropertyKey(), 1, {0, Match3Config::TotalGoalHp}) == 0) {
    RelayHelper::SetHpValue(GroupId, 0);
  }
}

const char* EndPointController::RoomPropertyKey() const {
  namespace Key = RelayHelper::CustomProperty;
  return RelayHelper::IsLowerActorNumberByGroupId(GroupId) ? Key::RemainHeartLowerActor
                                                           : Key::RemainHeartHigherActor;
}

bool EndPointController::HasCounted(int enemyId) const {
  return std::ranges::find(_attackInfos, enemyId, &AttackInfo::EnemyId) != _attackInfos.end();
}

void EndPointController::TakeHit(AttackInfo attack, int hp) {
  _roadHp = std::max(hp, 0);
  SetHearts();
  _attackInfos.push_back(attack);
  RememberOwnCount();
  SoundManager::PlaySfx("sfx_hp_count");
  Match3::GetInstance(GroupId)->Layer()->Bg()->DisplayEndPointCollisionEffect();
  Match3::EnemyLayer[GroupId]->Layer->DisplayGoalHp(GoalHp);
}

}  // namespace Lumaris
