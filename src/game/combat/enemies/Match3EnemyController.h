// Owns the enemies of one board: spawns and removes them, slows and pushes them, takes the
// authority's hits, and answers every question about them.
#pragma once

#include <deque>
#include <functional>
#include <span>
#include <string>

#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/targeting/EnemyTargetFindSystem.h"
#include "game/match/Match3ControllerBase.h"

namespace Lumaris {

class Match3EnemyMoveController;

class Match3EnemyController : public Match3SceneController<Match3EnemyController> {
 public:
  using EnemyAction = EnemyTargetFindSystem::EnemyAction;

  Match3EnemyController();
  ~Match3EnemyController() override;

  void Init(int groupId, bool rejoin) override;
  void StopGameByMapTool() override;
  void Dispose() override;

  Task<> SpawnEnemy(int waveId, EnemyData data, int sharedId, int delayMs = 0);
  /// An enemy that is already on its way, at a local position: it goes on from there as one that
  /// walked to it would, facing along its segment.
  Task<> CreateEnemy(int waveId, EnemyData data, int sharedId, Vec2 position);
  /// For `EnemyObject::SetDestroy`. Only the return to the pool waits.
  Task<> RemoveEnemy(Ref<EnemyObject> target, bool destroyedByHit);
  /// Ends every enemy, without paying for any.
  void RemoveAll();
  /// Gathers the enemies at the board's centre, and answers the hit points they add to the boss.
  int Unite(float seconds);

  /// The stronger slow stays.
  void MakeSlow(Ref<EnemyObject> target, float percent);
  /// 0 for an enemy at full speed, 100 for one that is not walking.
  float GetSpeedPercent(Ref<EnemyObject> target) const;
  void MoveBack(int targetId, int distance, int count);
  /// Ignored while another push runs. Any slow is lost.
  Task<> MoveBack(Ref<EnemyObject> target, int distance, int count);
  void MoveBackToStartPoint(Ref<EnemyObject> target);
  void Pause();
  void Resume();
  /// The enemies stay where they stand, for good.
  void StopAll();

  // From the authority. `groupId` is the attacker's board.
  void Hit_RPC(int groupId, int enemyId, int attackDamage, int enemyHitBy, int srcBlockSkillType,
               int srcBlockId, bool isCritical, bool destroyed, bool isHacked);
  /// A spawn that this side does not play, since its waves stand still: the authority may still
  /// report the enemy killed.
  void SkipSpawn(int waveId, EEnemyType type, int sharedId);
  void Heal_RPC(int groupId, int enemyId, int healAmount, int enemyHealBy, int srcBlockSkillType,
                int srcBlockId);
  void OnUpdateEnemyPositionBySyncSystem(int enemyId);
  /// The last frame in which the enemies' numbers were placed, all at once.
  int64_t NumbersPlacedFrame = -1;

  void AddEnemyInShield(int enemyId);
  void RemoveEnemyInShield(int enemyId);
  bool HasEnemyInShield(int enemyId) const;

  std::string ToRejoinData() const;
  /// Ends once every enemy of the snapshot stands on the road, as slow as it was.
  Task<> CreateEnemiesByRejoin();

  /// Zero for an enemy that is not walking on this board.
  Vec3 GetEnemyNextLocalPositionAfter(int checkerGroupId, int enemyId, float seconds) const;
  /// The enemies on the segment of `position` that will then cover an end of the range around it.
  EnemyList GetEnemiesAroundAfter(int groupId, Vec2 position, int range, float seconds) const;
  int GetAllEnemiesHp() const;
  Ref<EnemyObject> GetActiveBoss() const;

  // See EnemyTargetFindSystem.
  Ref<EnemyObject> GetEnemyById(int id) const;
  EnemyList GetEnemyById(std::span<const int> ids) const;
  /// Whether a boss of `type` with this id walked this road and left it lately. The owner of a
  /// board may strike it with a boss that this side has already seen fall, before it hears of the
  /// fall.
  bool HasSeenBossLeave(int id, EEnemyType type) const;
  /// How many of the bosses that left this road are remembered, the latest.
  static constexpr size_t RememberedLeftBosses = 4;
  EnemyTargetData GetTarget(const BlockData& tower) const;
  EnemyList GetTargetsAround(Vec3 worldPosition, int range) const;
  EnemyList GetTargetsAroundByCircle(Vec3 worldPosition, int range) const;
  EnemyList GetChainTarget(Ref<EnemyObject> target, int count) const;
  Ref<EnemyObject> GetAheadTarget() const;
  EnemyList GetAttackableEnemies() const;
  int GetAttackableEnemyCount() const;
  void ForEachAttackableEnemies(const EnemyAction& action) const;
  void ForEachAllEnemies(const EnemyAction& action) const;
  bool HasEnemies() const;
  /// An enemy is on its way here: decided, but not on the road yet.
  bool IsSpawning() const { return _spawnsUnderWay > 0; }
  /// An enemy that is already on its way is being made here, as a rejoin's are.
  bool IsCreating() const { return _creationsUnderWay > 0; }
  /// Whether a push back still carries one of its enemies, or a series of pushes has some to come,
  /// which the game's pause leaves going.
  bool IsPushingBack() const;
  /// Many times what the waves ever leave on a board. A master that sends more is not followed,
  /// so that it cannot fill this client's memory with them.
  static constexpr int MaxFollowedEnemies = 300;
  /// Counts those on their way too.
  bool HasRoomForAnother() const {
    return static_cast<int>(Enemies.size()) + _spawnsUnderWay + _creationsUnderWay <
           MaxFollowedEnemies;
  }

  /// In order of arrival. A hit may shorten it: copy it before a walk that hits.
  EnemyList Enemies;
  /// With the new count, after every arrival and removal.
  Signal<int> OnEnemyCountChanged;

 private:
  void OnUpdate() override;
  void OnDestroy() override;
  /// An enemy that left this board by other means than a kill: gathered into the boss, ended
  /// with all the others, or at the goal; the authority may still report it killed.
  struct EndedEnemy {
    int Id = -1;
    int GroupId = 0;
    int Point = 0;
    bool IsPaid = false;
  };

  void PayForKill(int point) const;
  void RememberEnded(int enemyId, int point);
  /// The record of this board's, or in co-op of either board's, ended enemy with the id.
  static EndedEnemy* FindEnded(int groupId, int enemyId);
  void Add(Ref<EnemyObject> enemy, int lineIndex = 0);
  void StartWalking(Ref<EnemyObject> enemy, int lineIndex);

  /// Shared by both boards.
  static inline EnemyTargetFindSystem _targetFinder;

  Owned<Match3EnemyMoveController> _moveController;
  /// A hit that the authority landed before the enemy's spawn arrived here, or while its object
  /// was still being made: a boss is under fire on the authority's road as it takes it.
  struct EarlyHit {
    int EnemyId = -1;
    EnemyHitData Hit;
    bool IsHacked = false;
  };
  /// Lands the hits that came before the enemy, in their order.
  void LandEarlyHits(const Ref<EnemyObject>& enemy);
  /// Many times what the frames of a spawn bring; past it the oldest make way, so that an id that
  /// never comes holds no memory for good.
  static constexpr size_t MaxEarlyHits = 1024;

  /// Killed on the authority before their spawn arrived here.
  std::vector<int> _removedEnemiesBeforeSpawn;
  std::deque<EarlyHit> _hitsBeforeSpawn;
  std::vector<EndedEnemy> _endedEnemies;
  struct LeftBoss {
    int Id = -1;
    EEnemyType Type = EEnemyType::NotDefined;
  };
  /// The latest first.
  std::deque<LeftBoss> _leftBosses;
  std::vector<int> _enemiesInShields;
  int _spawnsUnderWay = 0;
  /// Of `CreateEnemy`, which `IsSpawning` leaves out.
  int _creationsUnderWay = 0;
  /// Series of pushes back, from the first push to the end of the last.
  int _pushSeriesUnderWay = 0;
};

}  // namespace Lumaris
