// The clock of the defence: waves of enemies, and the bosses between them.
//
// Both clients run it, but only the authority spawns and writes the room's properties. Its bodies
// are in WaveSystem.cpp and, for the boss phases, WaveSystemBoss.cpp.
#pragma once

#include <functional>
#include <vector>

#include "engine/tasks/Task.h"
#include "engine/tasks/Wait.h"
#include "game/combat/waves/EWaveStep.h"
#include "game/framework/singletons/SceneSingleton.h"
#include "game/match/defence/WaveRecords.h"

namespace Lumaris {

class WaveSystem : public SceneSingleton<WaveSystem> {
 public:
  using EStep = EWaveStep;

  void Init();
  /// For a rejoined match; `RejoinWave` brings the values later.
  void Rejoin();
  void ClearData();
  void Dispose() { ClearData(); }
  void ClearByMapTool() { ClearData(); }

  /// In a tutorial the waves then stand until `Resume`.
  void StartNormalWave(int waveId);
  /// Takes the state from the room and goes on from there.
  void RejoinWave();
  /// Nothing spawns, the countdown stands, and so does the waves' clock.
  void Pause();
  void Resume();
  bool IsPaused() const { return _isPaused; }
  /// Seconds of the match's clock while the waves were not paused. The gaps of a wave, its
  /// children, the boss's countdown, the master's silence about it and the co-op delays all count
  /// on it, so that a pause uses up none of their time wherever in them it falls, and the
  /// countdown and the waves that it follows agree however many pauses there were.
  double WaveTime() const;

  void SetStep(EStep step);
  void SetStep(int groupId, EStep step, bool masterOnly);
  void SetWaveStepByRoomProperty(int groupId, EStep step);
  /// The room says that the master has begun `wave`; false for a wave beyond belief.
  bool OnMastersWave(int wave);
  /// Says again in the room which wave and phase this side is at, and how many of the wave's
  /// enemies it has still to bring, as a new master, or as the side that sends a returning player
  /// the match, whatever its role: what the last master wrote last may have been lost with its
  /// link, or be of another wave than this side's, and the returner and the other side go by the
  /// room.
  void RestateWaves();

  /// Picks the versus phase's boss, shows the roulette and starts the countdown. Calls back when
  /// the roulette has closed, or at once when there is none.
  Task<> StartBossProcess(std::function<void()> onRandomBossPopupClosed);
  void OnBossRemainTimeChanged(int remainTime);
  /// Before `RejoinWave`, in versus.
  void SetBossRemainTimeOnRejoin();
  /// A boss has left a board, killed or at the goal.
  void OnBossDestroyed(int groupId, int targetId, bool isDestroyedByHit);

  int CurrentWave() const { return _currentWave; }
  int PhaseIndex() const { return _phaseIndex; }
  /// The base hit points of the current wave's enemies.
  int GetLastEnemyHp() const;
  static bool CheckAllPlayerRemovedEnemies();

  /// By group id.
  std::vector<EStep> Step;
  /// Survives `ClearData`, for the claim.
  int LastGameWave = 0;
  int RemovedBossCount = 0;

 private:
  /// Long enough for the enemies of a rejoin snapshot to come from their pool.
  static constexpr double RestoreSeconds = 0.1;

  struct WaveEnemyInfo {
    Lumaris::EnemyData EnemyData;
    int EnemyHpDelta = 0;
    float Delay = 0;
    int AllEnemyCount = 0;
    float TotalTime = 0;
    std::vector<DefenceEnemyData> ChildData;
  };
  struct ChildSpawn {
    /// Seconds after the wave's start.
    float Time;
    EnemyData Data;
  };

  static bool IsGameOver();
  static bool HasAnyGoalFallen();
  static WaveEnemyInfo GetEnemyInfoAt(int waveId, bool rejoin);
  /// On both boards; in co-op the partner's comes half of `delay` later.
  static void SpawnEnemy(int waveId, const EnemyData& data, float delay);

  void StopWaves();
  /// The side without authority turns its waves when the room says that the master has: so the
  /// two change within a round trip of each other, though each counts its waves down itself. Its
  /// own clock alone would not keep them together: a co-op wave ends once the roads are clear, and
  /// a side that rebuilt the match from a rejoin, or was held longer by an outage, counts from
  /// another moment.
  static bool IsFollowingTheMaster();
  /// Turns this side's wave to the master's where the master has begun a later wave of this phase.
  void CatchUpWithTheMaster();
  /// The master has begun a later wave of this phase. A side that fell behind catches up at once,
  /// through every wave that it missed.
  bool IsBehindTheMaster() const;
  /// Its spawns are done and, in co-op, the roads are clear, unless the master has moved on.
  bool HasWaveEnded(bool isCoopStyle) const;
  Routine WaveRoutine(bool rejoin);
  Routine SpawnRoutine(WaveEnemyInfo info);
  Routine WaitForRestoredEnemies();
  void RunChildWave(int waveId, const std::vector<DefenceEnemyData>& children, float totalTime);
  Routine RunChildWaveRoutine(int waveId, std::vector<ChildSpawn> schedule);
  Routine WaitAllPlayerRemoveEnemiesRoutine(std::function<void()> callback = {});
  /// In versus, once this board's boss is gone: the next phase begins when every road is clear,
  /// on the side without authority once the room also says that the master has seen both bosses
  /// go, or when the room says that the master's phase has begun, since an enemy that only this
  /// side still has would otherwise hold it a phase behind until it reached a goal, and one that
  /// it lost first would take it a phase ahead.
  Routine WaitForNextPhase();
  /// Waits out so much of the waves' time.
  WaitFor WaitWaveSeconds(double seconds) const;
  void AdvanceWave();
  void AdvancePhase();
  void RestorePhase();
  bool IsAnyBoardIn(EStep step) const;

  Task<> ShowBossRoulette(EEnemyType type, bool skipSpin);
  void BossWaveRoutine(EEnemyType type, const DefenceEnemyBossData& data, float delay);
  Routine WaitForBossSpawnTime(float spawnTime);
  /// On the side without authority: the room says that the master's countdown to this boss has
  /// run out.
  bool HasMastersCountdownEnded() const;
  Task<> StartBossStep(EEnemyType type, DefenceEnemyBossData data);
  /// Gives the hit points that each board adds to its boss; nothing if the match was torn down.
  Task<std::vector<int>> DisplayEnemyAssemble(EEnemyType type, int hp);
  Task<> DisplayTmpBoss(int groupId, EEnemyType type, int hp, int additionalHp);
  /// This board's boss step, and as the master the other's once it has reported it, left, or
  /// had its time to report it.
  void ConfirmBossStep(bool hasOpponentHadItsTime = false);
  bool HasBossArrived() const;
  bool MaySpawnBoss() const;
  Routine CoOpBossWaveRoutine(int waveId, EnemyData data);
  Task<> GoToNextPhase();

  int _currentWave = 0;
  /// The enemies of the current wave still to come on this side, as the room's count has them.
  int _enemiesToCome = 0;
  /// As the room last told it, with the phase that the room held then: versus counts its waves
  /// anew in each phase.
  int _mastersWave = 0;
  int _mastersPhase = 0;
  int _phaseIndex = 0;
  bool _isPhaseRestored = false;
  /// The screen is dimmed for a roulette that has not closed yet.
  bool _isRoulettePending = false;
  EEnemyType _currentBossType = EEnemyType::BossMeteo;
  DefenceEnemyBossData _currentBossData;
  Routine _waveRoutine;
  /// The part of the wave routine that is running.
  Routine _spawnRoutine;
  Routine _childrenWaveRoutine;
  Routine _bossWaveRoutine;
  /// When the master last said how long its countdown to the boss has left, or when this side's
  /// began, on this side's waves' clock.
  double _mastersCountdownAt = 0;
  bool _isPaused = false;
  /// When the waves last paused, and how long they have stood in all, on the match's clock.
  double _pausedAt = 0;
  double _pausedFor = 0;
};

}  // namespace Lumaris
