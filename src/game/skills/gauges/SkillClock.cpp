/*
 * Counts merges in the tower's gauge and, when a raise brings it to MaxGauge, starts one Sleep
 * task for each attackable enemy. Those tasks run side by side and check the enemy again after
 * each wait. A separate watch loop, switched on by a system setting, wakes the road if it sleeps
 * without being hurt.
 */
#include "game/skills/gauges/SkillClock.h"

#include <algorithm>
#include <map>

#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/BoardSound.h"
#include "game/match/Match3.h"
#include "game/match/PlayClock.h"
#include "game/match/board/BlockWrapper.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/skills/SkillUtil.h"
#include "game/skills/Sleepers.h"

namespace Lumaris {
namespace {

/// From the clock's strike to the sign of sleep.
constexpr int DozeMs = 1400;
constexpr int WatchMs = 1000;

EnemyList EnemiesOf(int groupId) {
  const Ref<Match3EnemyController> board = Match3::Enemies[groupId];
  return board ? board->Enemies : EnemyList();
}

}  // namespace

void SkillClock::Init(int groupId, EBlockSkillType skillType, const StaticBlockSkill& row) {
  GaugeSkill::Init(groupId, skillType, row);
  const Json checks =
      Json::Parse(StaticsExtensions::GetSystem(StaticSystem::IngameErrorCheck, std::string()));
  // Off unless the setting says 1. The task is kept in a member so that Clear can stop it.
  if (checks.GetInt("auto_awake", 0) == 1) _watchdog = CheckEnemyStatus();
}

uint8_t SkillClock::GetNextGauge(const BlockData& tower,
                                 const std::vector<BlockDataPtr>& merged) const {
  // Without a match the gauge steps on by one, and from 4 back to 1.
  if (merged.empty()) return tower.GaugeInfo >= MaxGauge ? InitialTime : tower.GaugeInfo + 1;
  int marks = 0;
  bool hasBlank = false;
  for (const BlockDataPtr& block : merged) {
    // A full gauge has already struck, so it counts as blank. Blanks together add a single mark:
    // 0, 0, 0 gives 1; 2, 0, 0 gives 3; 1, 1, 1 gives 3; 4, 2, 1 gives 4.
    const int unspent = block->GaugeInfo >= MaxGauge ? 0 : block->GaugeInfo;
    marks += unspent;
    hasBlank |= unspent == 0;
  }
  return static_cast<uint8_t>(std::min<int>(hasBlank ? marks + 1 : marks, MaxGauge));
}

void SkillClock::UpdateGauge(int index, const std::vector<int>& removedIndexes) {
  // Must come first: the check below reads the gauge that this call stores.
  GaugeSkill::UpdateGauge(index, removedIndexes);
  const BlockDataPtr tower = Match3::Blocks[GroupId]->DataAt(index);
  if (!tower || tower->GaugeInfo != MaxGauge) return;
  for (const Ref<EnemyObject>& enemy : Match3::Enemies[GroupId]->GetAttackableEnemies())
    Sleep(enemy);
}

Task<> SkillClock::Sleep(Ref<EnemyObject> enemy) {
  const Lease<EnemyObject> target = enemy;
  // Read before the lock, which would make every enemy look asleep.
  const bool wasAsleep = Sleepers::IsAsleep(enemy);
  enemy->MoveLock(false, EMoveLockBy::SkillClock);
  const auto strike = co_await ShowOnEnemy(EEffectType::SkillClockAttack, enemy);
  // An enemy that already slept gets only the new strike; its first sleep goes on, and its lock is
  // not released below.
  if (wasAsleep || !IsAlive(target)) co_return;
  // Without a strike to show, the lock is taken back.
  if (!strike) co_return enemy->MoveLock(true, EMoveLockBy::SkillClock);

  PlayBoardSfx(GroupId, "sfx_hit_type_timestop");
  if (co_await TaskExtension::Delay(DozeMs)) co_return;
  // The enemy may have died or woken during the delay.
  if (!IsAlive(target) || !Sleepers::IsAsleep(enemy)) co_return;
  // An enemy woken and struck again within the delay has two of these tasks running; only one sign
  // is shown.
  if (!enemy->HasSkillEffectByType(EEffectType::SkillClockSleep))
    ShowOnEnemy(EEffectType::SkillClockSleep, enemy);
}

Task<> SkillClock::CheckEnemyStatus() {
  // A board without an enemy list has nothing to watch. An empty list is watched: its enemies
  // are still to come.
  if (!Match3::Enemies[GroupId]) co_return;
  while (true) {
    // In play: a pause, which hurts nobody, would otherwise read as a road that sleeps for good.
    const size_t count = EnemiesOf(GroupId).size();
    if (co_await PlayClock::DelayMs(GroupId, WatchMs)) co_return;
    // Fetched again after each wait, since enemies come and go meanwhile.
    EnemyList enemies = EnemiesOf(GroupId);
    // A changed count means that the road is moving on, so the watch starts over.
    if (enemies.size() != count || !std::ranges::all_of(enemies, Sleepers::IsAsleep)) continue;

    std::map<int, int> hpById;
    for (const Ref<EnemyObject>& enemy : enemies) hpById[enemy->Id] = enemy->EnemyData.Hp;
    if (co_await PlayClock::DelayMs(GroupId, WatchMs)) co_return;
    enemies = EnemiesOf(GroupId);
    const auto wasHurt = [&](const Ref<EnemyObject>& enemy) {
      // An enemy that was not there at the first look does not count as hurt. The test comes
      // before the lookup, which would insert an Hp of 0.
      return hpById.contains(enemy->Id) && hpById[enemy->Id] != enemy->EnemyData.Hp;
    };
    if (enemies.size() != count || std::ranges::any_of(enemies, wasHurt)) continue;
    // Reached after two quiet waits of 1000 ms: the same count, all asleep in between, no Hp
    // changed.
    for (const Ref<EnemyObject>& enemy : enemies) enemy->AwakeEnemyObject();
  }
}

std::string SkillClock::GetRejoinData() const { return Sleepers::ToRejoinData(GroupId); }

void SkillClock::UpdateByRejoinData(const std::string& text) {
  // Runs the whole sleep again, strike included.
  for (const Ref<EnemyObject>& enemy : Sleepers::FromRejoinData(GroupId, text)) Sleep(enemy);
}

}  // namespace Lumaris
