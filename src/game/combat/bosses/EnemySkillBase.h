// What the four boss skills share: a cycle of cool times and attacks, for as long as the boss
// lives.
//
// The boss owns its skill, so no attack outlasts the boss object's return to the pool.
#pragma once

#include <string_view>
#include <vector>

#include "base/Json.h"
#include "base/ScopeGuard.h"
#include "engine/tasks/Task.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/framework/events/EObserverKey.h"
#include "game/match/Groupable.h"

namespace Lumaris {

class EnemyObject;
enum class EEffectType;

class EnemySkillBase : public GroupableObject {
 public:
  void Initialize(int groupId, Ref<EnemyObject> target, std::string_view skillInfo);
  /// Waits out pauses, and ends with the boss or the match.
  Task<> Process();
  void Clear() { StopWork(); }
  /// Whether the boss or the match is over.
  bool AsyncCancelAction() const;
  /// The authority's word that the boss stands for an attack, or goes on. A stand told ends by
  /// itself after `MaxToldStandMs`, should the word that the boss goes on never come, and the next
  /// is taken only once the boss has walked for its shortest cool time, less `ToldStandJitter`.
  void StandAsTold(bool stands);
  /// Past an attack's board rest, its boxes and the look at them.
  static constexpr int MaxToldStandMs = 3000;
  /// How much sooner than its cool time a stand may be told: the words' delays differ by so much.
  static constexpr double ToldStandJitter = 1;

  Ref<EnemyObject> BossEnemyObject;
  int EnemyId = 0;

 protected:
  /// `aura` stays on the boss, `smoke` shows each attack. With `sharesLock` the peer is told when
  /// the boss stops and goes on.
  EnemySkillBase(EEffectType aura, EEffectType smoke, bool sharesLock)
      : _aura(aura), _smoke(smoke), _sharesLock(sharesLock) {}

  /// The numbers of a comma list; pieces that are no numbers are skipped.
  static std::vector<float> ReadList(const Json& info, std::string_view key,
                                     std::string_view fallback);
  /// The entry for an attack; the last one repeats.
  static float EntryFor(const std::vector<float>& list, int attackIndex);
  /// Keeps the player's hands off the board until the result goes out of scope.
  static ScopeGuard<void (*)()> BlockTouch();
  static void DisplaySmokeOnBlock(EEffectType smoke, int groupId, int cell);

  virtual void ParseData(const Json& info) = 0;
  /// False skips the attack without counting it.
  virtual bool CanAttack() const { return true; }
  /// Runs while the boss stands still.
  virtual Task<> Attack(int attackIndex) = 0;

  /// Waits until the board rests and the match runs. Gives true if the attack is off: the boss or
  /// the match is over, or this side no longer picks the cells.
  Task<bool> AwaitAttackChance();
  void DisplaySmokeOnBoss() const;
  /// Whether this side picks the cells of an attack, and tells the other of them: the board's own
  /// player for a boss that spoils its board's blocks, which the other copies.
  virtual bool DecidesHere() const;

  /// Seconds, of which only the whole ones count.
  std::vector<float> _coolTimeInfo;

 private:
  static void PreAttack();
  Task<bool> WaitOutPause();
  void SetBossMovable(bool movable, bool sendRemote) const;
  Task<> EndToldStand(int stand);

  EEffectType _aura;
  EEffectType _smoke;
  bool _sharesLock;
  /// Counts the stands told, so that a stand's end leaves a later one be.
  int _toldStands = 0;
  bool _isStandingAsTold = false;
  /// When the last stand told ended, on the clock of play.
  double _toldStandEnded = -1e9;
};

/// A skill that spoils a number of cells with each attack, up to a limit for the board.
class EnemyCellSkillBase : public EnemySkillBase {
 protected:
  using EnemySkillBase::EnemySkillBase;

  static void NotifyCellsChanged(EObserverKey key, int groupId, const std::vector<int>& cells);

  void ParseCounts(const Json& info);
  /// The most cells of a board that the skill described by `info` keeps spoiled at once.
  static int ReadMaxCount(const Json& info);
  bool CanAttack() const override;
  virtual int CountSpoiledCells() const = 0;
  /// How many cells an attack may take now.
  int GetAttackCount(int attackIndex) const;
  /// Up to `count` of them, from this client's own random source.
  static std::vector<int> DrawCells(std::vector<int> candidates, int count);

 private:
  std::vector<float> _countInfo;
  int _maxCount = 0;
};

namespace EnemyDataExtensions {
/// Empty for anything but the four bosses.
Owned<EnemySkillBase> CreateSkillController(EEnemyType type);
/// The enemy sheet's JSON for the type in the current mode; empty without a row.
std::string GetSkillInfo(EEnemyType type);
}  // namespace EnemyDataExtensions

}  // namespace Lumaris
