/*
 * Works out what the tower skills add to a cell, from tables looked up by tower level. Wind and
 * Critical ask the base class which of their towers reach the cell and keep the best, so several
 * towers of one skill do not add up. Rampage needs no range: it looks at the tower on the cell
 * itself and at the number of enemies.
 */
#include "game/skills/buffs/BuffSkills.h"

#include <algorithm>

#include "base/Numbers.h"
#include "engine/Time.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/match/Match3.h"
#include "game/match/Match3Config.h"
#include "game/presentation/effects/EEffectType.h"

namespace Lumaris {
namespace {

constexpr int DefaultRange = 3;
/// The board is still being laid out until then.
constexpr float RampageStartSeconds = 0.5f;

}  // namespace

SkillWind::SkillWind() : BuffBlockSkillControllerBase(EEffectType::SkillWind) {}

void SkillWind::ParseSkillInfoData(const Json& info, const Json& delta) {
  SetRange(info.GetInt("range", DefaultRange));
  _increasePercent = ReadIntList(info, delta, "increase_percent", "40,50,60,70,80,90,100");
}

float SkillWind::GetAttackSpeedBuffAt(int index) const {
  int percent = 0;
  int galaxyPower = 1;
  // Percent and power peak separately, even in different towers: 70 at power 1 beside 40 at power
  // 2 gives 70 * 2 = 140. With no tower in reach the answer is 0.
  for (const BlockDataPtr& tower : GetTowersReaching(index)) {
    percent = std::max(percent, GetSkillDataByLevel(_increasePercent, tower->Level));
    galaxyPower = std::max(galaxyPower, tower->GalaxyPower);
  }
  return static_cast<float>(SaturatingMultiply(percent, galaxyPower));
}

SkillCritical::SkillCritical() : BuffBlockSkillControllerBase(EEffectType::SkillCritical) {}

void SkillCritical::ParseSkillInfoData(const Json& info, const Json& delta) {
  SetRange(info.GetInt("range", DefaultRange));
  _ratio = ReadIntList(info, delta, "ratio", "3,5,7,9,11,13,15");
}

int SkillCritical::GetCriticalRatioBuffAt(int index) const {
  int best = 0;
  for (const BlockDataPtr& tower : GetTowersReaching(index)) {
    // Here whole products compete: 9 at power 1 beats 3 at power 2, so the answer is 9, not 18.
    best = std::max(
        best, SaturatingMultiply(GetSkillDataByLevel(_ratio, tower->Level), tower->GalaxyPower));
  }
  return best;
}

SkillRampage::SkillRampage() : BuffBlockSkillControllerBase(EEffectType::SkillRampage) {}

void SkillRampage::ParseSkillInfoData(const Json& info, const Json& delta) {
  _speedIncrement = ReadFloatList(info, delta, "speed_increment", "10");
  _enemyCount = ReadIntList(info, delta, "enemy_count", "10,9,8,7,6,5,4");
}

void SkillRampage::Update() {
  _time += Time::Delta();
  // The enemy count changes without any change on the board, so the effects are brought up to date
  // every frame.
  if (_time >= RampageStartSeconds) UpdateEffects();
}

float SkillRampage::GetAttackSpeedBuffAt(int index) const {
  const BlockDataPtr tower = GetOwnTowerAt(index);
  if (!tower) return 0;
  // Both boards' towers go by the local board's road.
  const int enemyCount = Match3::Enemies[Match3Config::LocalUserGroupId]->GetAttackableEnemyCount();
  // The crowd needed shrinks with the level, by default from 10 enemies to 4.
  if (enemyCount < GetSkillDataByLevel(_enemyCount, tower->Level)) return 0;
  return GetSkillDataByLevel(_speedIncrement, tower->Level);
}

}  // namespace Lumaris
