/*
 * Picks enemies for towers and skills from the boards' live lists, which it reads through pointers
 * and does not own. The queries rest on one walk, ForEach, where the reach decides which boards
 * and enemies count; Select turns that walk into a list of references, and GetTarget maps a
 * tower's targeting way to one of the pickers. A board is passed over until SetEnemies has given
 * it a list.
 */
#include "game/combat/targeting/EnemyTargetFindSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/Numbers.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/road/LineUtil.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/BlockInfoSystem.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/IndexUtil.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/SkillCapabilities.h"

namespace Lumaris {
namespace {

/// More than the depth of any one lap.
constexpr float DepthPerLap = 100;

/// Smaller is further along.
float GetProgress(const EnemyObject& enemy) {
  // z falls as an enemy walks on, and each counted lap takes off another 100, so laps outrank z. A
  // z of -30 after one lap gives -130, which is ahead of -90 on the first lap.
  return enemy.LocalPosition().z -
         DepthPerLap * static_cast<float>(enemy.EnemyData.CircleLineRotateCount);
}

/// Over a snapshot, which the action may shrink; enemies gathered for a boss are out of play.
void VisitLiving(const EnemyList& enemies, const EnemyTargetFindSystem::EnemyAction& action) {
  for (const Ref<EnemyObject>& enemy : enemies) {
    if (action && enemy && !enemy->Destroyed) action(enemy);
  }
}

}  // namespace

// Walks the live lists in board order, so the visitor must not add or remove enemies. The own
// board is taken whole. Other boards join in co-op or with AllBoards, and under Attackable just
// their enemies on a shared segment pass. In versus, Attackable and Anywhere both stay on the own
// board.
template <typename Visit>
void EnemyTargetFindSystem::ForEach(int groupId, EReach reach, Visit&& visit) const {
  const bool crossesBoards = reach == EReach::AllBoards || Match3Config::IsCoOpMode();
  for (int board = 0; board < std::ssize(_enemiesByGroup); ++board) {
    const bool isOwn = board == groupId;
    if (!_enemiesByGroup[board] || (!isOwn && !crossesBoards)) continue;
    for (const Ref<EnemyObject>& enemy : *_enemiesByGroup[board]) {
      if (isOwn || reach != EReach::Attackable || LineUtil::IsShareLine(enemy->LineIndex()))
        visit(enemy);
    }
  }
}

EnemyList EnemyTargetFindSystem::Select(int groupId, EReach reach,
                                        const EnemyFilter& filter) const {
  EnemyList selected;
  ForEach(groupId, reach, [&](const Ref<EnemyObject>& enemy) {
    if (!filter || filter(*enemy)) selected.push_back(enemy);
  });
  return selected;
}

bool EnemyTargetFindSystem::CoversSpanEdge(const EnemyObject& enemy, float x, float centerX,
                                           int span) {
  // Touching counts. A span of 100 around 200 ends at 150 and 250: an enemy 40 wide at 165 is 15
  // from the first end, within its half width of 20, and covers it.
  const auto covers = [&](float edge) { return std::abs(edge - x) <= enemy.Size.x * 0.5f; };
  const float half = static_cast<float>(span) * 0.5f;
  return covers(centerX - half) || covers(centerX + half);
}

EnemyTargetData EnemyTargetFindSystem::GetTarget(int groupId, const BlockData& tower) const {
  using enum EEnemyTargetingWay;
  EnemyTargetData result{.TargetingWay = BlockInfoSystem::Get(tower.SkillType).TargetingWay};
  switch (result.TargetingWay) {
    case MostHp: result.Target = GetTargetByHp(groupId); break;
    case Random: result.Target = GetRandomTarget(groupId); break;
    case RandomMultiTarget:
      result.MultiTargets = GetRandomMultiTargets(groupId, tower.SkillType, tower.Level);
      break;
    case FrontWithoutCrack:
      result.Target = GetAheadTarget(
          groupId, [](const EnemyObject& enemy) { return enemy.EnemyData.CrackPercent <= 0; });
      // When every reachable enemy is cracked the filter leaves nobody, and the tower falls back
      // to the plain front target.
      if (!result.Target) result.Target = GetAheadTarget(groupId);
      break;
    case TopSide: result.MultiTargets = GetTopSideTargets(groupId, tower); break;
    case Switch:
      result.Target = tower.GaugeInfo != 0 ? GetAheadTarget(groupId) : GetTargetByHp(groupId);
      break;
    default: result.Target = GetAheadTarget(groupId);
  }
  return result;
}

Ref<EnemyObject> EnemyTargetFindSystem::GetAheadTarget(int groupId,
                                                       const EnemyFilter& filter) const {
  Ref<EnemyObject> best;
  ForEach(groupId, EReach::Attackable, [&](const Ref<EnemyObject>& enemy) {
    if (filter && !filter(*enemy)) return;
    if (!best || GetProgress(*enemy) <= GetProgress(*best)) best = enemy;
  });
  return best;
}

Ref<EnemyObject> EnemyTargetFindSystem::GetTargetByHp(int groupId) const {
  Ref<EnemyObject> best;
  ForEach(groupId, EReach::Attackable, [&](const Ref<EnemyObject>& enemy) {
    if (!best || enemy->EnemyData.Hp > best->EnemyData.Hp) best = enemy;
  });
  return best;
}

Ref<EnemyObject> EnemyTargetFindSystem::GetRandomTarget(int groupId) const {
  const EnemyList enemies = GetAttackableEnemies(groupId);
  return enemies.empty() ? nullptr : RandomUtil::GetOneInList(enemies);
}

EnemyList EnemyTargetFindSystem::GetRandomMultiTargets(int groupId, EBlockSkillType type,
                                                       int level) const {
  const EnemyList enemies = GetAttackableEnemies(groupId);
  const int count =
      enemies.empty() ? 0 : BlockInfoSystem::GetMultiShotBulletCount(groupId, type, level);
  EnemyList targets;
  for (int shot = 0; shot < count; ++shot) targets.push_back(RandomUtil::GetOneInList(enemies));
  return targets;
}

// Aims ahead: enemies are tested where they will be once a bullet has flown from the tower to the
// road above it. A distance of 600 at a speed of 1200 would look 0.5 seconds ahead. A skill
// without the block range capability gets no targets.
EnemyList EnemyTargetFindSystem::GetTopSideTargets(int groupId, const BlockData& tower) const {
  const auto* skill =
      Match3::Skills[groupId]->GetCapability<IBlockRangeAttackable>(tower.SkillType);
  if (!skill) return {};
  const Vec2 origin = IndexUtil::ToPosition(tower.Index);
  const Vec2 strike = LineUtil::GetTopSidePoint(groupId, origin);
  const float flightTime = glm::distance(origin, strike) / Match3Config::BulletSpeed;
  const int strikeLine = LineUtil::GetLineIndex(strike, groupId);

  return Select(groupId, EReach::Attackable, [&](const EnemyObject& enemy) {
    if (enemy.LineIndex() != strikeLine) return false;
    // An attackable enemy may belong to the partner, so its own board's controller is asked, not
    // the tower's.
    const int board = enemy.GroupId;
    Vec2 position =
        Match3::Enemies[board]->GetEnemyNextLocalPositionAfter(board, enemy.Id, flightTime);
    // Only the co-op partner's road is a mirror image of what its player sees.
    if (Match3Config::IsCoOpMode() && !enemy.IsLocalBoard())
      position = IndexUtil::ToLocalGroupPosition(position);
    return CoversSpanEdge(enemy, position.x, strike.x, skill->GetAttackRange());
  });
}

EnemyList EnemyTargetFindSystem::GetTargetsAroundByRect(int groupId, Vec2 worldPosition,
                                                        int range) const {
  const Rect zone = ExtensionMethod::CreateRect(worldPosition, Vec2(range));
  return Select(groupId, EReach::Anywhere,
                [&](const EnemyObject& enemy) { return enemy.Overlaps(zone); });
}

EnemyList EnemyTargetFindSystem::GetTargetsAroundByCircle(int groupId, Vec2 worldPosition,
                                                          int range) const {
  return Select(groupId, EReach::Anywhere, [&](const EnemyObject& enemy) {
    // Measured to the enemy's position without regard to its size, unlike the square: with a range
    // of 100, an enemy 100 away is taken and one 101 away is not.
    return glm::distance(Vec2(enemy.Position()), worldPosition) <= static_cast<float>(range);
  });
}

Ref<EnemyObject> EnemyTargetFindSystem::GetEnemyById(int groupId, int id) const {
  const EnemyList found = GetEnemyById(groupId, std::array{id});
  return found.empty() ? nullptr : found.front();
}

EnemyList EnemyTargetFindSystem::GetEnemyById(int groupId, std::span<const int> ids) const {
  return Select(groupId, EReach::Anywhere, [ids](const EnemyObject& enemy) {
    return std::ranges::find(ids, enemy.Id) != ids.end();
  });
}

EnemyList EnemyTargetFindSystem::GetChainTarget(int groupId, Ref<EnemyObject> target,
                                                int count) const {
  if (count <= 0 || !target) return {};
  const int start = target == GetAheadTarget(groupId) ? 1 : GetTargetIndex(groupId, *target);
  // The saturating sum keeps a huge count from overflowing, and the cap keeps GetTargetAt from
  // returning null in the loop. For a target at place 2 and a count of 3 the last place is 4, or 3
  // if only three enemies can be attacked.
  const int last = std::min(SaturatingAdd(start, count - 1), GetAttackableEnemyCount(groupId));
  EnemyList chain{target};
  for (int index = start + 1; index <= last; ++index) {
    const Ref<EnemyObject> next = GetTargetAt(groupId, index);
    // Level enemies share a place in GetTargetIndex but not in GetTargetAt, so a later place can
    // yield the target itself again. It is skipped, and the chain comes out shorter than the
    // count.
    if (std::ranges::find(chain, next) == chain.end()) chain.push_back(next);
  }
  return chain;
}

// Places below 2, zero and negatives included, mean the front. Otherwise a sorted list of at most
// `index` enemies is kept: for place 2 and progress -10, -30, -20 in that order, it ends as -30,
// -20 and the second is returned. With fewer enemies than `index` the result is null.
Ref<EnemyObject> EnemyTargetFindSystem::GetTargetAt(int groupId, int index) const {
  if (index < 2) return GetAheadTarget(groupId);
  // The `index` furthest so far. Level enemies keep their order, but a later one takes the last
  // place from an earlier one.
  EnemyList furthest;
  const auto progressOf = [](const Ref<EnemyObject>& enemy) { return GetProgress(*enemy); };
  ForEach(groupId, EReach::Attackable, [&](const Ref<EnemyObject>& enemy) {
    if (std::ssize(furthest) == index) {
      if (progressOf(furthest.back()) < progressOf(enemy)) return;
      furthest.pop_back();
    }
    furthest.insert(std::ranges::upper_bound(furthest, progressOf(enemy), {}, progressOf), enemy);
  });
  return std::ssize(furthest) == index ? furthest.back() : nullptr;
}

int EnemyTargetFindSystem::GetTargetIndex(int groupId, const EnemyObject& target) const {
  int index = 1;
  ForEach(groupId, EReach::Attackable, [&](const Ref<EnemyObject>& enemy) {
    // Only a strictly smaller z counts, so the target never counts itself and level enemies share
    // a place: z values of -50, -30 and -30 give 1, 2 and 2.
    if (enemy->LocalPosition().z < target.LocalPosition().z) ++index;
  });
  return index;
}

EnemyList EnemyTargetFindSystem::GetAttackableEnemies(int groupId) const {
  return Select(groupId, EReach::Attackable);
}

int EnemyTargetFindSystem::GetAttackableEnemyCount(int groupId) const {
  int count = 0;
  ForEach(groupId, EReach::Attackable, [&](const Ref<EnemyObject>&) { ++count; });
  return count;
}

bool EnemyTargetFindSystem::HasEnemies(int groupId) const {
  return GetAttackableEnemyCount(groupId) > 0;
}

void EnemyTargetFindSystem::ForEachAttackableEnemy(int groupId, const EnemyAction& action) const {
  VisitLiving(GetAttackableEnemies(groupId), action);
}

void EnemyTargetFindSystem::ForEachAllEnemies(const EnemyAction& action) const {
  // The 0 has no effect here, as AllBoards takes every board that has a list, whatever the mode.
  VisitLiving(Select(0, EReach::AllBoards), action);
}

}  // namespace Lumaris
