#include "game/combat/enemies/Match3EnemyController.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/Numbers.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/Time.h"
#include "engine/tween/Tween.h"
#include "game/combat/anchors/StepAnchors.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/EnemyObjectPool.h"
#include "game/combat/enemies/EnemyRejoinData.h"
#include "game/combat/enemies/Match3EnemyMoveController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/combat/road/LineUtil.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/PlayClock.h"
#include "game/match/board/BlockData.h"
#include "game/match/defence/DefenceData.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/hud/TowerInfoController.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/realtime/sync/SharedObjectCreator.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"

namespace Lumaris {
namespace {

/// Bullets and effects that still hold a removed enemy have this long to notice.
constexpr int PoolingDelayMs = 1000;
constexpr int PauseBetweenPushesMs = 300;

bool Holds(const std::vector<int>& ids, int id) { return std::ranges::find(ids, id) != ids.end(); }

}  // namespace

Match3EnemyController::Match3EnemyController() = default;
Match3EnemyController::~Match3EnemyController() = default;

void Match3EnemyController::Init(int groupId, bool rejoin) {
  Match3SceneController::Init(groupId, rejoin);
  _moveController = MakeOwned<Match3EnemyMoveController>(groupId);
  _targetFinder.SetEnemies(groupId, &Enemies);
}

void Match3EnemyController::OnUpdate() {
  if (_moveController) _moveController->Update();
}

void Match3EnemyController::StopGameByMapTool() {
  StopWork();
  // A fresh walker: the end of the test game paused the old one.
  _moveController = MakeOwned<Match3EnemyMoveController>(GroupId);
  _enemiesInShields.clear();
  _endedEnemies.clear();
  _leftBosses.clear();
  _hitsBeforeSpawn.clear();
  for (const Ref<EnemyObject>& enemy : std::exchange(Enemies, {})) {
    SharedObjectSyncSystem::Instance()->RemoveTarget(enemy.Get());
    Match3Pool::Enemy()->Push(enemy);
  }
  OnEnemyCountChanged.Clear();
}

void Match3EnemyController::Dispose() {
  if (!_moveController) return;
  StopWork();
  _moveController.reset();
  _targetFinder.SetEnemies(GroupId, nullptr);
  for (const Ref<EnemyObject>& enemy : std::exchange(Enemies, {})) {
    if (!enemy) continue;
    enemy->Dispose();
    enemy->DestroyNode();
  }
  _enemiesInShields.clear();
  OnEnemyCountChanged.Clear();
}

void Match3EnemyController::OnDestroy() {
  // An app reset destroys the board without disposing of it.
  if (_moveController) _targetFinder.SetEnemies(GroupId, nullptr);
}

Task<> Match3EnemyController::SpawnEnemy(int waveId, EnemyData data, int sharedId, int delayMs) {
  ++_spawnsUnderWay;
  const ScopeGuard arrived([this] { --_spawnsUnderWay; });
  // On the match's clock, not the clock of play: one that a pause held would stay under way, and a
  // game that waits for no enemy to be on its way before it gives a returner the match would
  // wait for good while the return holds the match.
  if (delayMs > 0 && co_await TaskExtension::Delay(delayMs)) co_return;
  const Ref<EnemyObject> enemy = co_await Match3Pool::Enemy()->Get(data.Type);
  if (!enemy) co_return;
  enemy->Init(GroupId, waveId, data, sharedId);
  if (RelayHelper::HasAuthority()) {
    // This side's own spawn: what the last authority said of the id before it came is not its
    // word on this enemy. Landed, a master that killed ids still to come and then handed the role
    // over had every enemy that the new one sent down its road dead as it came.
    std::erase(_removedEnemiesBeforeSpawn, sharedId);
    std::erase_if(_hitsBeforeSpawn,
                  [&](const EarlyHit& early) { return early.EnemyId == sharedId; });
  } else if (Holds(_removedEnemiesBeforeSpawn, sharedId)) {
    // A kill that came first ends it as a kill: marked dead, out of the sync, and a boss counted.
    co_return enemy->SetDestroy(true);
  }

  if (Match3::TowerInfo->IsDisplaying && (IsLocalBoard() || Match3Config::IsCoOpMode())) {
    Match3::TowerInfo->AddTarget(enemy);
  }
  Add(enemy);
  LandEarlyHits(enemy);
}

void Match3EnemyController::LandEarlyHits(const Ref<EnemyObject>& enemy) {
  std::vector<EarlyHit> hits;
  std::erase_if(_hitsBeforeSpawn, [&](const EarlyHit& early) {
    if (early.EnemyId != enemy->Id) return false;
    hits.push_back(early);
    return true;
  });
  for (const EarlyHit& early : hits) {
    if (enemy->Destroyed) return;
    enemy->Hit_Rpc(early.Hit, false, early.IsHacked);
  }
}

Task<> Match3EnemyController::CreateEnemy(int waveId, EnemyData data, int sharedId, Vec2 position) {
  ++_creationsUnderWay;
  const ScopeGuard arrived([this] { --_creationsUnderWay; });
  // It stands as the authority had it when it told of it, so the hits that came before are in its
  // hit points; those that come while its object is made land once it stands, and a kill ends it.
  std::erase_if(_hitsBeforeSpawn, [&](const EarlyHit& early) { return early.EnemyId == sharedId; });
  std::erase(_removedEnemiesBeforeSpawn, sharedId);
  const Ref<EnemyObject> enemy = co_await Match3Pool::Enemy()->Get(data.Type);
  if (!enemy) co_return;
  enemy->Init(GroupId, waveId, data, sharedId);
  if (Holds(_removedEnemiesBeforeSpawn, sharedId)) co_return enemy->SetDestroy(true);
  enemy->GetNode()->SetLocalPosition({position, 0});
  // Counted from segment 0, the corners ahead would turn it the wrong way, and the end of the road
  // would hold it a frame for each corner it never came to.
  const int lineIndex = std::max(enemy->LineIndex(), 0);
  enemy->GetNode()->SetLocalPosition(
      {position, LineUtil::GetProgressDepth(position, GroupId, lineIndex)});
  Match3EnemyMoveController::FaceAlong(*enemy, lineIndex, 0);
  Add(enemy, lineIndex);
  LandEarlyHits(enemy);
}

void Match3EnemyController::Add(Ref<EnemyObject> enemy, int lineIndex) {
  StartWalking(enemy, lineIndex);
  Enemies.push_back(std::move(enemy));
  OnEnemyCountChanged.Emit(static_cast<int>(Enemies.size()));
}

void Match3EnemyController::StartWalking(Ref<EnemyObject> enemy, int lineIndex) {
  const int speed = Match3EnemyMoveController::GetVelocityByType(enemy->EnemyData.Type);
  _moveController->Move({static_cast<float>(speed), std::move(enemy), lineIndex});
}

Task<> Match3EnemyController::RemoveEnemy(Ref<EnemyObject> target, bool destroyedByHit) {
  if (!_moveController) co_return;
  if (destroyedByHit) {
    PayForKill(Match3::Points[GroupId]->GetPoint(*target));
  } else {
    RememberEnded(target->Id, Match3::Points[GroupId]->GetPoint(*target));
  }
  _moveController->RemoveTarget(target);
  RemoveEnemyInShield(target->Id);
  std::erase(Enemies, target);
  OnEnemyCountChanged.Emit(static_cast<int>(Enemies.size()));
  if (target->IsBoss()) {
    _leftBosses.push_front({target->Id, target->EnemyData.Type});
    if (_leftBosses.size() > RememberedLeftBosses) _leftBosses.pop_back();
    WaveSystem::Instance()->OnBossDestroyed(GroupId, target->Id, destroyedByHit);
  }
  ObserverManager::Instance()->NotifyByValue(EObserverKey::DefenceEnemyDestroyed, target->Id);
  target->GetNode()->SetPosition(Match3Pool::HidePos);

  co_await TaskExtension::Delay(PoolingDelayMs);
  Match3Pool::Enemy()->Push(target);
}

bool Match3EnemyController::HasSeenBossLeave(int id, EEnemyType type) const {
  return std::ranges::any_of(
      _leftBosses, [&](const LeftBoss& boss) { return boss.Id == id && boss.Type == type; });
}

void Match3EnemyController::PayForKill(int point) const {
  GroupableObject::ForEachGroup([&](int groupId) {
    if (groupId == GroupId || Match3Config::IsCoOpMode())
      Match3::Points[groupId]->UpdatePointByEnemyDestroy(point);
  });
}

void Match3EnemyController::RememberEnded(int enemyId, int point) {
  if (!FindEnded(GroupId, enemyId))
    _endedEnemies.push_back({.Id = enemyId, .GroupId = GroupId, .Point = point});
}

void Match3EnemyController::SkipSpawn(int waveId, EEnemyType type, int sharedId) {
  RememberEnded(sharedId, Match3::Points[GroupId]->GetPoint(waveId, type));
}

Match3EnemyController::EndedEnemy* Match3EnemyController::FindEnded(int groupId, int enemyId) {
  EndedEnemy* found = nullptr;
  GroupableObject::ForEachGroup([&](int group) {
    if (found || (group != groupId && !Match3Config::IsCoOpMode())) return;
    std::vector<EndedEnemy>& ended = Match3::Enemies[group]->_endedEnemies;
    const auto it = std::ranges::find(ended, enemyId, &EndedEnemy::Id);
    if (it != ended.end()) found = &*it;
  });
  return found;
}

void Match3EnemyController::RemoveAll() {
  for (const Ref<EnemyObject>& enemy : EnemyList(Enemies)) enemy->SetDestroy(false);
}

int Match3EnemyController::Unite(float seconds) {
  _moveController->StopAll();
  const Vec3 center = EnemyLayer::GetAssemblePosition(GroupId);
  for (const Ref<EnemyObject>& enemy : Enemies) {
    RememberEnded(enemy->Id, Match3::Points[GroupId]->GetPoint(*enemy));
    enemy->PreUnite();
    TweenMove(enemy->GetNode(), center, seconds);
  }
  const int hp = GetAllEnemiesHp();
  const float scale = CurrentDefenceData().BossAssembleHpScale;
  return scale > 0 ? RoundToInt(scale * static_cast<float>(hp)) : hp;
}

void Match3EnemyController::MakeSlow(Ref<EnemyObject> target, float percent) {
  if (percent > GetSpeedPercent(target)) _moveController->UpdateSpeed(target, percent);
}

float Match3EnemyController::GetSpeedPercent(Ref<EnemyObject> target) const {
  return _moveController->GetSpeedPercent(target);
}

void Match3EnemyController::MoveBack(int targetId, int distance, int count) {
  if (const Ref<EnemyObject> target = GetEnemyById(targetId)) MoveBack(target, distance, count);
}

Task<> Match3EnemyController::MoveBack(Ref<EnemyObject> target, int distance, int count) {
  // In co-op a board also pushes its partner's enemies, which only their own board may walk.
  if (target && target->GroupId != GroupId) {
    co_return co_await Match3::Enemies[target->GroupId]->MoveBack(target, distance, count);
  }
  // Between two pushes of a series the enemy walks, and a return's snapshot taken there held it
  // where it stood: the rest of the series, played here under the pause, was in no other copy.
  ++_pushSeriesUnderWay;
  const ScopeGuard ended([this] { --_pushSeriesUnderWay; });
  for (const Lease<EnemyObject> enemy = target; enemy && !enemy->Destroyed;) {
    if (enemy->IsMoveLockedBy(EMoveLockBy::MoveBack)) co_return;
    const std::optional<int> lineIndex = co_await _moveController->MoveBack(target, distance);
    if (!lineIndex) co_return;
    StartWalking(target, *lineIndex);
    if (count-- <= 1 || co_await TaskExtension::Delay(PauseBetweenPushesMs)) co_return;
  }
}

bool Match3EnemyController::IsPushingBack() const {
  if (_pushSeriesUnderWay > 0) return true;
  return std::ranges::any_of(Enemies, [](const Ref<EnemyObject>& enemy) {
    return !enemy->Destroyed && enemy->IsMoveLockedBy(EMoveLockBy::MoveBack);
  });
}

void Match3EnemyController::MoveBackToStartPoint(Ref<EnemyObject> target) {
  if (!target || target->Destroyed) return;
  if (target->GroupId != GroupId)
    return Match3::Enemies[target->GroupId]->MoveBackToStartPoint(target);
  Match3::Effects[GroupId]->DisplayWormholeEffect(target->Position());
  _moveController->MoveBackToStartPoint(target);
}

void Match3EnemyController::Pause() { _moveController->Pause(); }
void Match3EnemyController::Resume() { _moveController->Resume(); }

void Match3EnemyController::StopAll() {
  _moveController->StopAll();
  // A push or a delayed spawn may still register its enemy.
  _moveController->Pause();
}

void Match3EnemyController::Hit_RPC(int groupId, int enemyId, int attackDamage, int enemyHitBy,
                                    int srcBlockSkillType, int srcBlockId, bool isCritical,
                                    bool destroyed, bool isHacked) {
  const Ref<EnemyObject> enemy = GetEnemyById(enemyId);
  const EnemyHitData hit{.AttackDamage = attackDamage,
                         .HitBy = static_cast<EEnemyHitBy>(enemyHitBy),
                         .SrcBlockSkillType = static_cast<EBlockSkillType>(srcBlockSkillType),
                         .SrcBlockId = srcBlockId,
                         .IsCritical = isCritical,
                         .GroupId = groupId};
  if (enemy && !enemy->Destroyed) return enemy->Hit_Rpc(hit, destroyed, isHacked);
  if (!destroyed) {
    // Dropped, the copy here stood that many hit points above the authority's for good.
    if (enemy) return;
    if (_hitsBeforeSpawn.size() >= MaxEarlyHits) _hitsBeforeSpawn.pop_front();
    _hitsBeforeSpawn.push_back({enemyId, hit, isHacked});
    return;
  }
  if (EndedEnemy* ended = FindEnded(GroupId, enemyId)) {
    // This side gathered it into the boss, or saw it reach the goal, before the authority's kill
    // arrived: the kill is paid all the same, once, as the authority paid it.
    if (!std::exchange(ended->IsPaid, true))
      Match3::Enemies[ended->GroupId]->PayForKill(ended->Point);
  } else if (!enemy) {
    if (_removedEnemiesBeforeSpawn.size() >= MaxEarlyHits)
      _removedEnemiesBeforeSpawn.erase(_removedEnemiesBeforeSpawn.begin());
    _removedEnemiesBeforeSpawn.push_back(enemyId);
  }
}

void Match3EnemyController::Heal_RPC(int groupId, int enemyId, int healAmount, int enemyHealBy,
                                     int srcBlockSkillType, int srcBlockId) {
  const Ref<EnemyObject> enemy = GetEnemyById(enemyId);
  if (!enemy) return;
  enemy->Heal_Rpc(
      EnemyHealData::CreateBySkill(groupId, healAmount, static_cast<EEnemyHealBy>(enemyHealBy),
                                   static_cast<EBlockSkillType>(srcBlockSkillType), srcBlockId));
}

void Match3EnemyController::OnUpdateEnemyPositionBySyncSystem(int enemyId) {
  if (const Ref<EnemyObject> enemy = GetEnemyById(enemyId)) _moveController->UpdateLineIndex(enemy);
}

void Match3EnemyController::AddEnemyInShield(int enemyId) {
  if (!HasEnemyInShield(enemyId)) _enemiesInShields.push_back(enemyId);
}

void Match3EnemyController::RemoveEnemyInShield(int enemyId) {
  std::erase(_enemiesInShields, enemyId);
}

bool Match3EnemyController::HasEnemyInShield(int enemyId) const {
  return Holds(_enemiesInShields, enemyId);
}

std::string Match3EnemyController::ToRejoinData() const {
  std::string text;
  for (const Ref<EnemyObject>& enemy : Enemies) {
    // Gathered enemies stand off the road, and are gone in a moment.
    if (enemy->Destroyed) continue;
    text += EnemyRejoinData{enemy->Id, enemy->WaveId, enemy->LocalPosition(), enemy->EnemyData}
                .ToString();
    // Without them the returner's copy ran ahead of this one, for good while slowed and for the
    // rest of a trap's hold, and reached its goal with enemies that were stopped here.
    using Lasting = EnemyRejoinData::Lasting;
    const Lasting slow{enemy->Id, Lasting::EKind::Slow, GetSpeedPercent(enemy)};
    if (slow.IsInBounds()) text += slow.ToString();
    if (enemy->IsMoveLockedBy(EMoveLockBy::SkillTrap)) {
      const auto left = static_cast<float>(enemy->TrapReleaseTime - PlayClock::Now(GroupId));
      const Lasting hold{enemy->Id, Lasting::EKind::Trap, std::min(left, Lasting::MaxTrapSeconds)};
      if (hold.IsInBounds()) text += hold.ToString();
    }
  }
  return text;
}

Task<> Match3EnemyController::CreateEnemiesByRejoin() {
  const std::string text = Match3RejoinData::GetData(Match3::RejoinData->EnemyData,
                                                     RelayHelper::GetActorNoByGroupId(GroupId));
  std::vector<Task<>> creations;
  std::vector<EnemyRejoinData::Lasting> lastings;
  // The first entry of each enemy of this board, and of each thing lasting on it, stands, as many
  // as a board follows: a second enemy under one id would take none of the hits the other side
  // sends for it and walk on to the goal, and one under the other board's id would push that
  // board's own out of the sync.
  std::set<int> made;
  std::set<std::pair<int, EnemyRejoinData::Lasting::EKind>> lastingSeen;
  for (const std::string& entry : SplitNonEmpty(text, ',')) {
    if (const auto each = EnemyRejoinData::Lasting::Parse(entry)) {
      if (lastingSeen.insert({each->Id, each->Kind}).second) lastings.push_back(*each);
    } else if (const auto record = EnemyRejoinData::ParseRejoinData(entry)) {
      if (!SharedObjectCreator::IsOfGroup(GroupId, record->Id)) continue;
      if (std::ssize(made) >= MaxFollowedEnemies || !made.insert(record->Id).second) continue;
      creations.push_back(CreateEnemy(record->Wave, record->Data, record->Id, record->Pos));
    }
  }
  for (const Task<>& creation : creations) co_await creation;
  for (const EnemyRejoinData::Lasting& lasting : lastings) {
    const auto enemy =
        std::ranges::find(Enemies, lasting.Id, [](const auto& each) { return each->Id; });
    if (enemy == Enemies.end()) continue;
    if (lasting.Kind == EnemyRejoinData::Lasting::EKind::Slow) {
      MakeSlow(*enemy, lasting.Value);
    } else if (!(*enemy)->IsMoveLockedBy(EMoveLockBy::SkillTrap)) {
      LineAnchorTrap::HoldEnemy(*enemy, lasting.Value);
    }
  }
}

Vec3 Match3EnemyController::GetEnemyNextLocalPositionAfter(int checkerGroupId, int enemyId,
                                                           float seconds) const {
  return _moveController->GetEnemyNextLocalPositionAfter(checkerGroupId, enemyId, seconds);
}

EnemyList Match3EnemyController::GetEnemiesAroundAfter(int groupId, Vec2 position, int range,
                                                       float seconds) const {
  const int lineIndex = LineUtil::GetLineIndex(position, groupId);
  EnemyList found;
  for (const Ref<EnemyObject>& enemy : Enemies) {
    if (LineUtil::GetLineIndex(enemy->LocalPosition(), groupId) != lineIndex) continue;
    const float x = GetEnemyNextLocalPositionAfter(groupId, enemy->Id, seconds).x;
    if (EnemyTargetFindSystem::CoversSpanEdge(*enemy, x, position.x, range)) found.push_back(enemy);
  }
  return found;
}

int Match3EnemyController::GetAllEnemiesHp() const {
  int sum = 0;
  for (const Ref<EnemyObject>& enemy : Enemies) sum = SaturatingAdd(sum, enemy->EnemyData.Hp);
  return sum;
}

Ref<EnemyObject> Match3EnemyController::GetActiveBoss() const {
  const auto boss =
      std::ranges::find_if(Enemies, [](const auto& enemy) { return enemy->IsBoss(); });
  return boss == Enemies.end() ? nullptr : *boss;
}

Ref<EnemyObject> Match3EnemyController::GetEnemyById(int id) const {
  return _targetFinder.GetEnemyById(GroupId, id);
}

EnemyList Match3EnemyController::GetEnemyById(std::span<const int> ids) const {
  return _targetFinder.GetEnemyById(GroupId, ids);
}

EnemyTargetData Match3EnemyController::GetTarget(const BlockData& tower) const {
  return _targetFinder.GetTarget(GroupId, tower);
}

EnemyList Match3EnemyController::GetTargetsAround(Vec3 worldPosition, int range) const {
  return _targetFinder.GetTargetsAroundByRect(GroupId, worldPosition, range);
}

EnemyList Match3EnemyController::GetTargetsAroundByCircle(Vec3 worldPosition, int range) const {
  return _targetFinder.GetTargetsAroundByCircle(GroupId, worldPosition, range);
}

EnemyList Match3EnemyController::GetChainTarget(Ref<EnemyObject> target, int count) const {
  return _targetFinder.GetChainTarget(GroupId, std::move(target), count);
}

Ref<EnemyObject> Match3EnemyController::GetAheadTarget() const {
  return _targetFinder.GetAheadTarget(GroupId);
}

EnemyList Match3EnemyController::GetAttackableEnemies() const {
  return _targetFinder.GetAttackableEnemies(GroupId);
}

int Match3EnemyController::GetAttackableEnemyCount() const {
  return _targetFinder.GetAttackableEnemyCount(GroupId);
}

void Match3EnemyController::ForEachAttackableEnemies(const EnemyAction& action) const {
  _targetFinder.ForEachAttackableEnemy(GroupId, action);
}

void Match3EnemyController::ForEachAllEnemies(const EnemyAction& action) const {
  _targetFinder.ForEachAllEnemies(action);
}

bool Match3EnemyController::HasEnemies() const { return _targetFinder.HasEnemies(GroupId); }

}  // namespace Lumaris
