// Answers which enemy a tower or a skill should strike, from the boards' live enemy lists.
//
// A board may attack its own enemies and, in co-op, the partner's on the shared segment.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "base/Geometry.h"
#include "engine/lifetime/Ref.h"
#include "game/combat/targeting/EEnemyTargetingWay.h"
#include "game/match/Match3Config.h"
#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

class EnemyObject;
struct BlockData;

using EnemyList = std::vector<Ref<EnemyObject>>;

struct EnemyTargetData {
  EEnemyTargetingWay TargetingWay = EEnemyTargetingWay::Front;
  Ref<EnemyObject> Target;
  /// Of `RandomMultiTarget` and `TopSide`.
  EnemyList MultiTargets;
};

class EnemyTargetFindSystem {
 public:
  using EnemyAction = std::function<void(Ref<EnemyObject>)>;
  using EnemyFilter = std::function<bool(const EnemyObject&)>;

  /// Whether an enemy at `x` covers either end of the span around `centerX`.
  static bool CoversSpanEdge(const EnemyObject& enemy, float x, float centerX, int span);

  /// The list stays its board's; null takes it back.
  void SetEnemies(int groupId, const EnemyList* enemies) { _enemiesByGroup.at(groupId) = enemies; }

  EnemyTargetData GetTarget(int groupId, const BlockData& tower) const;
  /// The furthest along the road; of two level ones, the later.
  Ref<EnemyObject> GetAheadTarget(int groupId, const EnemyFilter& filter = {}) const;
  /// Of two equally strong ones, the earlier.
  Ref<EnemyObject> GetTargetByHp(int groupId) const;
  Ref<EnemyObject> GetRandomTarget(int groupId) const;
  /// An enemy may be drawn more than once.
  EnemyList GetRandomMultiTargets(int groupId, EBlockSkillType type, int level) const;
  EnemyList GetTopSideTargets(int groupId, const BlockData& tower) const;

  // In co-op these also find the partner's enemies, wherever they are.
  /// `range` is the square's side.
  EnemyList GetTargetsAroundByRect(int groupId, Vec2 worldPosition, int range) const;
  EnemyList GetTargetsAroundByCircle(int groupId, Vec2 worldPosition, int range) const;
  Ref<EnemyObject> GetEnemyById(int groupId, int id) const;
  /// In list order, each enemy once.
  EnemyList GetEnemyById(int groupId, std::span<const int> ids) const;

  /// `target`, then the enemies behind it.
  EnemyList GetChainTarget(int groupId, Ref<EnemyObject> target, int count) const;
  // Places along the road count from 1 at the front.
  Ref<EnemyObject> GetTargetAt(int groupId, int index) const;
  int GetTargetIndex(int groupId, const EnemyObject& target) const;

  /// A snapshot.
  EnemyList GetAttackableEnemies(int groupId) const;
  int GetAttackableEnemyCount(int groupId) const;
  bool HasEnemies(int groupId) const;
  // The action may kill; enemies that died meanwhile are skipped.
  void ForEachAttackableEnemy(int groupId, const EnemyAction& action) const;
  void ForEachAllEnemies(const EnemyAction& action) const;

 private:
  enum class EReach { Attackable, Anywhere, AllBoards };

  template <typename Visit>
  void ForEach(int groupId, EReach reach, Visit&& visit) const;
  EnemyList Select(int groupId, EReach reach, const EnemyFilter& filter = {}) const;

  std::array<const EnemyList*, Match3Config::MultiGamePlayerCount> _enemiesByGroup{};
};

}  // namespace Lumaris
