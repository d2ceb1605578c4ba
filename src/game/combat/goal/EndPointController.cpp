#include "game/combat/goal/EndPointController.h"

#include <algorithm>

#include "base/Numbers.h"
#include "game/app/GameManager.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/sound/SoundManager.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/input/BlockTouchController.h"
#include "game/presentation/board/BgLayer.h"
#include "game/presentation/board/Match3Layer.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"

namespace Lumaris {
namespace {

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
}

void EndPointController::StopGameByMapTool() {
  GoalHp = GetStartingHp();
  _attackInfos.clear();
}

void EndPointController::Dispose() { _attackInfos.clear(); }

void EndPointController::AttackEndPoint(int enemyId, EEnemyType type) {
  if (HasCounted(enemyId)) return;
  const int damage = EnemyDataExtensions::IsBoss(type) ? Match3Config::EnemyBossAttackDamage
                                                       : Match3Config::EnemyAttackDamage;
  TakeHit({enemyId, type}, SaturatingSubtract(GoalHp, damage));

  if (GameConfig::LocalTest) {
    if (GoalHp <= 0) GameManager::Instance()->EndGame(IsLocalBoard() ? 1 : 0);
  } else if (RelayHelper::HasAuthority()) {
    RelayWrapper::AttackEndPoint(GroupId, enemyId, type, GoalHp);
    RelayHelper::SetRoomProperty(RoomPropertyKey(), GoalHp, true);
  }
}

void EndPointController::SyncAttackEndPoint(int enemyId, EEnemyType type, int hp) {
  if (HasCounted(enemyId) || hp >= GoalHp) return;
  TakeHit({enemyId, type}, hp);
  if (GoalHp <= 0) Match3::Touch->SetTouchEnable(false);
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
  GoalHp = std::max(hp, 0);
  _attackInfos.push_back(attack);
  SoundManager::PlaySfx("sfx_hp_count");
  Match3::GetInstance(GroupId)->Layer()->Bg()->DisplayEndPointCollisionEffect();
  Match3::EnemyLayer[GroupId]->Layer->DisplayGoalHp(GoalHp);
}

}  // namespace Lumaris
