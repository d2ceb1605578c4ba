// Fires the towers of one board.
//
// Each client aims the plain shots itself. Shots that involve chance or prediction are decided by
// the authority and replayed by the peer.
#pragma once

#include <optional>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/combat/bullets/BulletData.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/targeting/EnemyTargetFindSystem.h"
#include "game/match/Match3ControllerBase.h"
#include "game/match/board/BlockData.h"

namespace Lumaris {

class BlockObject;
class BulletObject;

class BulletController : public Match3SceneController<BulletController> {
 public:
  struct ShootingBlockData {
    int Id = 0;
    /// On the match's own clock, as the enemies walk.
    double LastShotTime = 0;
    /// Seconds between two shots, before buffs.
    float RespawnDelay = 0;
    Ref<Lumaris::BlockObject> BlockObject;
    BlockDataPtr BlockData;
  };

  void StopGameByMapTool() override { Dispose(); }
  void Dispose() override;

  /// Adds a tower, or takes its new level. A new one fires a full delay later.
  void RegisterBlock(Ref<BlockObject> view, BlockDataPtr data);
  void UnRegisterBlock(Ref<BlockObject> view);
  const std::vector<ShootingBlockData>& ShootingBlocks() const { return _shootingBlocks; }
  void UpdateShootingBlockDamage(int id, int damage);
  float GetRespawnDelay(const ShootingBlockData& tower) const;

  // Time that is stopped or paused does not count towards the next shot.
  void Run();
  void Stop();
  /// The towers hold their fire, and the bullets in flight stand where they are: one that landed
  /// while the match stands paused would be lost.
  void Pause();
  void Resume();
  bool IsPaused() const { return _isPaused; }

  /// One bullet of fixed damage at each target, on behalf of a tower's skill.
  Task<> CreateBullets(int srcBlockId, EnemyList targets, int damage, EEnemyHitBy by);
  void RemoveActiveBullet(const BulletObject* bullet);
  int ActiveBulletCount() const { return static_cast<int>(_activeBullets.size()); }

  /// Many times what a board's towers ever have in flight at once. Past it the authority's word of
  /// another shot is not followed.
  static constexpr int MaxFollowedBullets = 600;

  // The authority's shots. A cell without a tower fires nothing.
  void AttackMultiTargetsByRpc(int srcBlockIndex, const std::vector<int>& targetIds);
  void AttackTopSideTargetsByRpc(int srcBlockIndex, const std::vector<int>& targetIds);
  void AttackMultiShotByRpc(int srcBlockIndex, int targetId, int count);

  EnemyHitData GetHitData(Ref<EnemyObject> target, const BulletData& data, EEnemyHitBy by) const;
  EnemyHitData GetHitData(Ref<EnemyObject> target, const BulletData& data, int damage,
                          EEnemyHitBy by) const;

 private:
  Routine ShootBulletRoutine();
  void ShootDueTowers();
  void DropForeignTowers();
  void PostponeShots(double seconds);
  const ShootingBlockData* FindTowerAt(int cell) const;

  void SpawnBullet(const ShootingBlockData& tower);
  void AttackMultiTargetBy(const ShootingBlockData& tower, const EnemyTargetData& targets);
  void AttackTopSideBy(const ShootingBlockData& tower, const EnemyTargetData& targets);
  void AttackMultiShotBy(const ShootingBlockData& tower, const EnemyTargetData& targets);
  Task<> FireBurst(ShootingBlockData tower, Ref<EnemyObject> target, int count, int delayMs);
  /// Without targets, one bullet that only flies.
  void FireAtTopSide(const ShootingBlockData& tower, const EnemyList& targets);
  Task<> CreateBullet(ShootingBlockData tower, Ref<EnemyObject> target,
                      bool includeNullTarget = false);
  /// A listed bullet that is ready for launch; empty if there is none to be had.
  Task<Ref<BulletObject>> TakeBullet(Vec2 worldPosition);

  bool HasRoomForReplayedShot() const;

  std::vector<Ref<BulletObject>> _activeBullets;
  /// Bullets that wait for the pool.
  int _bulletsUnderWay = 0;
  std::vector<ShootingBlockData> _shootingBlocks;
  /// When it was stopped, on the match's own clock.
  std::optional<double> _stopTime;
  Routine _shootBulletRoutine;
  bool _isPaused = false;
};

}  // namespace Lumaris
