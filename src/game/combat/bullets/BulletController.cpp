#include "game/combat/bullets/BulletController.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "base/Numbers.h"
#include "base/ScopeGuard.h"
#include "engine/Time.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "game/combat/bullets/BulletObject.h"
#include "game/combat/bullets/BulletObjectPool.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/targeting/EEnemyTargetingWay.h"
#include "game/framework/config/VmGameConfig.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/BlockInfoSystem.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/match/Match3Pool.h"
#include "game/match/PlayClock.h"
#include "game/match/board/BlockWrapper.h"
#include "game/popups/PopupManager.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/hud/TowerInfoController.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayWrapper.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/buffs/BuffController.h"
#include "game/skills/periodic/SkillHeat.h"

namespace Lumaris {
namespace {

/// Stands in for a delay that the numbers have made negative.
constexpr float MinimumDelay = 0.02f;
constexpr float LaunchDepth = -40;
constexpr int ReplayedBurstDelayMs = 100;
constexpr float DevNoticeSeconds = 2;

float SpeedUp(float delay, float percent) { return delay / (1 + percent * 0.01f); }

void ReportForeignTower(const BulletController::ShootingBlockData& tower) {
  if (!VmGameConfig::IsDev()) return;
  Log::Warning("[BulletController] ShooingBlock group id is wrong. block group : {0}, index : {1}",
               tower.BlockObject->GroupId, tower.BlockData->Index);
  PopupManager::Instance()->ShowNotification(
      "[DEV ONLY] 내부적인 오류 발생, 개발자에게 알려주세요!", DevNoticeSeconds);
}

}  // namespace

void BulletController::Dispose() {
  StopWork();
  _stopTime.reset();
  _isPaused = false;
  _shootingBlocks.clear();
  for (const Ref<BulletObject>& bullet : std::exchange(_activeBullets, {})) {
    if (!bullet) continue;
    bullet->Clear();
    Match3Pool::Bullet()->Push(bullet);
  }
}

void BulletController::RegisterBlock(Ref<BlockObject> view, BlockDataPtr data) {
  const Ref<Match3BlockSkillController> skills = Match3::Skills[GroupId];
  if (skills->GetDefaultAttackDamage(data->SkillType, data->Level) <= 0) return;

  ShootingBlockData tower{view->Id, Time::Now(), skills->GetRespawnDelay(*data), view, data};
  const auto known = std::ranges::find(_shootingBlocks, view, &ShootingBlockData::BlockObject);
  if (known == _shootingBlocks.end()) return _shootingBlocks.push_back(std::move(tower));
  tower.LastShotTime = known->LastShotTime;
  *known = std::move(tower);
}

void BulletController::UnRegisterBlock(Ref<BlockObject> view) {
  std::erase_if(_shootingBlocks,
                [&](const ShootingBlockData& tower) { return tower.BlockObject == view; });
}

void BulletController::UpdateShootingBlockDamage(int id, int damage) {
  const auto tower = std::ranges::find(_shootingBlocks, id, &ShootingBlockData::Id);
  if (tower != _shootingBlocks.end()) tower->BlockData->AttackDamage = damage;
}

const BulletController::ShootingBlockData* BulletController::FindTowerAt(int cell) const {
  for (const ShootingBlockData& tower : _shootingBlocks) {
    if (tower.BlockData->Index == cell) return &tower;
  }
  return nullptr;
}

float BulletController::GetRespawnDelay(const ShootingBlockData& tower) const {
  const BlockData& block = *tower.BlockData;
  float delay =
      SpeedUp(tower.RespawnDelay, Match3::Buffs[GroupId]->GetAttackSpeedBuffAt(block.Index));
  if (block.SkillType == EBlockSkillType::Heat) {
    const auto heat = Match3::Skills[GroupId]->GetController<SkillHeat>(block.SkillType);
    if (heat) delay = SpeedUp(delay, static_cast<float>(heat->GetBuff(tower.Id, block.Level)));
  }
  return delay < 0 ? MinimumDelay : delay;
}

void BulletController::Run() {
  // The stop is made up for once, even if a second `Run` follows it.
  if (_stopTime) PostponeShots(Time::Now() - *std::exchange(_stopTime, std::nullopt));
  _shootBulletRoutine.Stop();
  _shootBulletRoutine = ShootBulletRoutine();
}

void BulletController::Stop() {
  _shootBulletRoutine.Stop();
  _stopTime = Time::Now();
}

void BulletController::Pause() {
  _isPaused = true;
  for (const Ref<BulletObject>& bullet : _activeBullets) PauseTweens(bullet->GetNode());
}

void BulletController::Resume() {
  _isPaused = false;
  for (const Ref<BulletObject>& bullet : _activeBullets) ResumeTweens(bullet->GetNode());
}

void BulletController::PostponeShots(double seconds) {
  for (ShootingBlockData& tower : _shootingBlocks) tower.LastShotTime += seconds;
}

Routine BulletController::ShootBulletRoutine() {
  while (true) {
    const bool wasPaused = _isPaused;
    // One faulty shot must not silence the board.
    if (!wasPaused) InvokeFor(*this, [this] { ShootDueTowers(); });
    co_await NextFrame();
    if (wasPaused) PostponeShots(Time::Delta());
  }
}

void BulletController::ShootDueTowers() {
  DropForeignTowers();
  // The match's own clock, which the enemies walk by: on the real one, frames slower than that
  // clock takes fired half as often again for each step of the road, and the master, whose towers
  // decide both boards, killed on a slow machine what reached the goal on a fast one.
  const double now = Time::Now();
  // By index and on a copy: a skill's hook may add or remove towers.
  for (size_t i = 0; i < _shootingBlocks.size(); ++i) {
    ShootingBlockData& tower = _shootingBlocks[i];
    if (now - tower.LastShotTime < GetRespawnDelay(tower)) continue;
    tower.LastShotTime = now;
    if (!tower.BlockData->HasIceBox) SpawnBullet(ShootingBlockData(tower));
  }
}

void BulletController::DropForeignTowers() {
  std::erase_if(_shootingBlocks, [this](const ShootingBlockData& tower) {
    if (!tower.BlockObject) return true;
    if (tower.BlockObject->GroupId == GroupId) return false;
    ReportForeignTower(tower);
    return true;
  });
}

void BulletController::SpawnBullet(const ShootingBlockData& tower) {
  using enum EEnemyTargetingWay;
  const Ref<Match3EnemyController> enemies = Match3::Enemies[GroupId];
  if (!enemies->HasEnemies()) return;
  const EnemyTargetData targets = enemies->GetTarget(*tower.BlockData);
  switch (targets.TargetingWay) {
    case Random:
    case RandomMultiTarget: return AttackMultiTargetBy(tower, targets);
    case TopSide: return AttackTopSideBy(tower, targets);
    case FrontDoubleShot: return AttackMultiShotBy(tower, targets);
    default: CreateBullet(tower, targets.Target);
  }
}

void BulletController::AttackMultiTargetBy(const ShootingBlockData& tower,
                                           const EnemyTargetData& targets) {
  const EnemyList enemies = targets.Target ? EnemyList{targets.Target} : targets.MultiTargets;
  if (!RelayHelper::HasAuthority() || enemies.empty()) return;
  RelayWrapper::AttackRandomTargetBy(GroupId, tower.BlockData->Index, targets);
  for (const Ref<EnemyObject>& enemy : enemies) CreateBullet(tower, enemy);
}

void BulletController::AttackTopSideBy(const ShootingBlockData& tower,
                                       const EnemyTargetData& targets) {
  if (!RelayHelper::HasAuthority()) return;
  FireAtTopSide(tower, targets.MultiTargets);
  RelayWrapper::AttackTopSideTargetBy(GroupId, tower.BlockData->Index, targets);
}

void BulletController::AttackMultiShotBy(const ShootingBlockData& tower,
                                         const EnemyTargetData& targets) {
  if (!RelayHelper::HasAuthority() || !targets.Target) return;
  const BlockData& block = *tower.BlockData;
  const int count = BlockInfoSystem::GetMultiShotBulletCount(GroupId, block.SkillType, block.Level);
  const float delay =
      BlockInfoSystem::GetMultiShotBulletDelay(GroupId, block.SkillType, block.Level);
  RelayWrapper::AttackMultiShotBy(GroupId, block.Index, targets, count);
  FireBurst(tower, targets.Target, count, RoundToInt(delay * 1000));
}

void BulletController::AttackMultiTargetsByRpc(int srcBlockIndex,
                                               const std::vector<int>& targetIds) {
  if (!HasRoomForReplayedShot()) return;
  const ShootingBlockData* found = FindTowerAt(srcBlockIndex);
  if (!found) return;
  const ShootingBlockData tower = *found;
  for (const Ref<EnemyObject>& enemy : Match3::Enemies[GroupId]->GetEnemyById(targetIds))
    CreateBullet(tower, enemy);
}

void BulletController::AttackTopSideTargetsByRpc(int srcBlockIndex,
                                                 const std::vector<int>& targetIds) {
  if (!HasRoomForReplayedShot()) return;
  const ShootingBlockData* tower = FindTowerAt(srcBlockIndex);
  if (!tower) return;
  const Ref<Match3EnemyController> board = Match3::Enemies[GroupId];
  const bool hadNoTarget =
      targetIds.empty() || (board->Enemies.empty() && !Match3Config::IsCoOpMode());
  // An untargeted shot flies to the top side, and counts as under way until it gets there. From a
  // tower whose shots go elsewhere it would end where it began, counted by nothing while its
  // splash played on: a flood of such words in one packet held a splash apiece.
  if (hadNoTarget &&
      BlockInfoSystem::Get(tower->BlockData->SkillType).TargetingWay != EEnemyTargetingWay::TopSide)
    return;
  const EnemyList enemies = board->GetEnemyById(targetIds);
  if (hadNoTarget || !enemies.empty()) FireAtTopSide(ShootingBlockData(*tower), enemies);
}

void BulletController::AttackMultiShotByRpc(int srcBlockIndex, int targetId, int count) {
  if (!HasRoomForReplayedShot()) return;
  const ShootingBlockData* tower = FindTowerAt(srcBlockIndex);
  if (!tower) return;
  // No more than the tower's kind fires in one shot at any level: the count is the authority's
  // roll, which a level changed on the way must not cut short. Taken as said, one word fired up
  // to 255 bullets from a tower that fires two at most.
  const int most =
      BlockInfoSystem::GetMostMultiShotBulletCount(GroupId, tower->BlockData->SkillType);
  FireBurst(*tower, Match3::Enemies[GroupId]->GetEnemyById(targetId), std::min(count, most),
            ReplayedBurstDelayMs);
}

Task<> BulletController::FireBurst(ShootingBlockData tower, Ref<EnemyObject> target, int count,
                                   int delayMs) {
  const Lease<EnemyObject> enemy = target;
  const Lease<BlockObject> view = tower.BlockObject;
  for (int shot = 1; shot <= count && enemy && view; ++shot) {
    CreateBullet(tower, target);
    // Its gaps are of play: a pause holds the rest of the burst rather than fire it under the
    // loading view.
    if (shot == count || co_await PlayClock::DelayMs(GroupId, delayMs)) co_return;
    if (!_shootBulletRoutine.IsRunning()) co_return;
  }
}

void BulletController::FireAtTopSide(const ShootingBlockData& tower, const EnemyList& targets) {
  if (targets.empty()) CreateBullet(tower, nullptr, true);
  for (const Ref<EnemyObject>& enemy : targets) CreateBullet(tower, enemy);
}

bool BulletController::HasRoomForReplayedShot() const {
  // A shot told is a task and a bullet here: a flood of the authority's word of them held
  // thousands, and the room service cut this client's link as its frames fell behind.
  return ActiveBulletCount() + _bulletsUnderWay < MaxFollowedBullets;
}

Task<Ref<BulletObject>> BulletController::TakeBullet(Vec2 worldPosition) {
  Ref<BulletObject> bullet;
  {
    ++_bulletsUnderWay;
    const ScopeGuard taken([this] { --_bulletsUnderWay; });
    bullet = co_await Match3Pool::Bullet()->Get();
  }
  if (!bullet) co_return nullptr;
  bullet->SetGroup(GroupId);
  const Ref<Node> node = bullet->GetNode();
  node->SetParent(Match3::Effects[GroupId]->EffectLayerTransform, false);
  node->SetLocalRotation(0);
  node->SetXY(worldPosition);
  node->SetLocalZ(LaunchDepth);
  node->SetActive(true);
  // Before the launch, which may end the flight at once.
  _activeBullets.push_back(bullet);
  co_return bullet;
}

Task<> BulletController::CreateBullet(ShootingBlockData tower, Ref<EnemyObject> target,
                                      bool includeNullTarget) {
  if ((!target && !includeNullTarget) || !tower.BlockObject) co_return;
  // The tower recoils on the frame it fires, even if the pool needs a frame to make the bullet.
  tower.BlockObject->AnimateShootBullet();
  const Ref<BulletObject> bullet = co_await TakeBullet(tower.BlockObject->GetNode()->Position());
  if (!bullet) co_return;
  if (IsLocalBoard() && Match3::TowerInfo->IsDisplayingBlock(tower.Id))
    Match3::TowerInfo->AddTarget(bullet);
  const BulletData data = Match3BlockSkillController::CreateBulletData(tower.Id, tower.BlockData);
  bullet->Attack(data, target, !target, EEnemyHitBy::Block);
}

Task<> BulletController::CreateBullets(int srcBlockId, EnemyList targets, int damage,
                                       EEnemyHitBy by) {
  const Ref<BlockObject> view = Match3::Blocks[GroupId]->GetBlockObjectById(srcBlockId);
  const BlockDataPtr block = Match3::Blocks[GroupId]->GetBlockDataById(srcBlockId);
  if (targets.empty() || !view || !block) co_return;
  view->AnimateShootBullet();
  const Vec2 origin = view->GetNode()->Position();
  for (const Ref<EnemyObject>& target : targets) {
    const Ref<BulletObject> bullet = co_await TakeBullet(origin);
    if (!bullet) co_return;
    bullet->AttackWithDamage(Match3BlockSkillController::CreateBulletData(srcBlockId, block),
                             target, damage, by);
  }
}

void BulletController::RemoveActiveBullet(const BulletObject* bullet) {
  std::erase(_activeBullets, bullet);
}

EnemyHitData BulletController::GetHitData(Ref<EnemyObject> target, const BulletData& data,
                                          EEnemyHitBy by) const {
  return GetHitData(target, data, Match3::Skills[GroupId]->GetSkillDamage(target, data), by);
}

EnemyHitData BulletController::GetHitData(Ref<EnemyObject> target, const BulletData& data,
                                          int damage, EEnemyHitBy by) const {
  return EnemyHitData::CreateByBullet(GroupId, *target, data, damage, false, by);
}

}  // namespace Lumaris
