// The rules of a match that the game plays by and that the backend bounds a match's claims by.
#pragma once

namespace Velmora::MatchRules {

/// Hearts of a versus goal. An enemy that reaches it takes one, a boss two.
inline constexpr int VersusGoalHearts = 3;
inline constexpr int EnemyDamage = 1, BossDamage = 2;

/// The `wave` of a wave sheet's row that is a versus boss, and of the row whose additional data
/// describes the endless waves.
inline constexpr int BossWave = -1;
inline constexpr int EndlessWave = -9999;
/// Enemy types from this one on are bosses.
inline constexpr int FirstBossType = 1001;

}  // namespace Velmora::MatchRules
