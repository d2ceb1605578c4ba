/*
 * Strikes an enemy as it enters its first wall of fire, and keeps it burning. Two tables work
 * together by enemy id: _targetsOnWall lists the walls an enemy stands on, and _burns holds the
 * burn that they feed. Entering, leaving and removing a wall edit the first table at once. Update
 * then runs the burns, which look into that table, and afterwards drops the entries that are done.
 */
#include "game/skills/anchors/SkillFireWall.h"

#include <algorithm>

#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/skills/SkillUtil.h"

namespace Lumaris {

void SkillFireWall::ParseSkillInfoData(const Json& info, const Json& delta) {
  _dotDamageDuration = info.GetFloat("duration", 3);
  _damage = ReadIntList(info, delta, "damage", "100,225,350,475,600,725,850");
  _durations = info.GetFloatList("skill_time", "3,3.5,4,4.5,5,5.5,6", ',');
  _coolTimes = {info.GetFloat("cool_time", 3)};
}

float SkillFireWall::GetData(int level) const {
  return static_cast<float>(GetSkillDataByLevel(_damage, level));
}

void SkillFireWall::Update() {
  LineAnchorSkill::Update();
  UpdateFireWall();
}

void SkillFireWall::Clear() {
  LineAnchorSkill::Clear();
  _targetsOnWall.clear();
  _burns.Clear();
}

void SkillFireWall::UpdateFireWall() {
  _burns.Update(GroupId, _advancedTime, EEnemyHitBy::SkillFireWall, [this](int enemyId) {
    // An entry can be present with an empty list, since leaving a wall takes out the wall and not
    // the entry.
    const auto entry = _targetsOnWall.find(enemyId);
    return entry != _targetsOnWall.end() && !entry->second.Walls.empty();
  });
  // After the burns, so that one that a burn killed leaves both tables in the same update. An
  // enemy that dies on a wall without burning leaves too, rather than stay under a stale id.
  std::erase_if(_targetsOnWall, [](const auto& entry) {
    return entry.second.Walls.empty() || !IsAlive(entry.second.Target);
  });
}

Task<> SkillFireWall::OnEnemyEntered(int wallId, Ref<EnemyObject> enemy, int damage,
                                     int criticalRatio) {
  // The lease is what tells, after the wait for the effect, whether the enemy is still alive.
  const Lease<EnemyObject> target = enemy;
  TargetOnWall& entry = _targetsOnWall[enemy->Id];
  entry.Target = target;
  entry.Walls.push_back({wallId, damage});
  // Only the first wall strikes. A later one can just raise a burn: over a burn of 225, a wall of
  // 350 takes over damage, source and critical ratio, while another of 225 changes nothing.
  if (entry.Walls.size() > 1) {
    Burn* burn = _burns.Find(enemy->Id);
    if (burn && TakeIfStronger(*burn, entry.Walls.back())) burn->CriticalRatio = criticalRatio;
    co_return;
  }

  // On a false result the enemy stays listed on the wall but gets no burn.
  if (!StrikeByRatio(GroupId, *enemy, damage, criticalRatio, EEnemyHitBy::SkillFireWall)) co_return;
  const auto effect = co_await ShowOnEnemy(EEffectType::SkillFireWall, enemy);
  if (!effect || !IsAlive(target)) co_return;
  // The time is read after the wait, so the burn counts from the moment its effect is there.
  _burns.Set({.Target = target,
              .Damage = damage,
              .CriticalRatio = criticalRatio,
              .TotalTime = _dotDamageDuration,
              .LastAttackedTime = _advancedTime,
              .Effect = effect,
              .SrcFireWallId = wallId});
}

void SkillFireWall::OnEnemyLeft(int wallId, Ref<EnemyObject> enemy) {
  const auto entry = _targetsOnWall.find(enemy->Id);
  if (entry == _targetsOnWall.end()) return;
  std::vector<LineAnchorInfo>& walls = entry->second.Walls;
  RemoveFirst(walls, wallId);

  Burn* burn = _burns.Find(enemy->Id);
  if (!burn || burn->SrcFireWallId != wallId) return;
  for (const LineAnchorInfo wall : walls) TakeIfStronger(*burn, wall);
}

void SkillFireWall::OnFireWallRemoved(int wallId) {
  // Entries left without a wall stay until the next UpdateFireWall, so the map does not change
  // while it is walked.
  for (auto& [enemyId, entry] : _targetsOnWall) RemoveFirst(entry.Walls, wallId);
}

void SkillFireWall::RemoveFirst(std::vector<LineAnchorInfo>& walls, int wallId) {
  const auto found = std::ranges::find(walls, wallId, &LineAnchorInfo::Id);
  if (found != walls.end()) walls.erase(found);
}

bool SkillFireWall::TakeIfStronger(Burn& burn, LineAnchorInfo wall) {
  if (wall.Damage <= burn.Damage) return false;
  burn.SrcFireWallId = wall.Id;
  burn.Damage = wall.Damage;
  return true;
}

}  // namespace Lumaris
