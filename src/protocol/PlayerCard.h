// A player's card as it is published in a room: the other client builds that player's towers from
// it, and a master reckons their hits by it, so the backend holds it to the account's own.
#pragma once

namespace Velmora::PlayerCard {

/// The tower of each colour of the board, in the order of the colours, as one byte each.
inline constexpr const char* SkillTypesKey = "skill_types";
/// The level of the tower of each colour, in the same order.
inline constexpr const char* SkillLevelsKey = "skill_levels";
/// In percent: `BaseCriticalDamage`, and for each level that any of the player's towers has risen
/// above the first of its rareness, the system sheet's `CriticalDamagePerLevelSetting`.
inline constexpr const char* CriticalDamageKey = "critical_damage";

inline constexpr int BaseCriticalDamage = 100;
inline constexpr const char* CriticalDamagePerLevelSetting = "ingame_critical_damage_variance";
inline constexpr int DefaultCriticalDamagePerLevel = 3;

}  // namespace Velmora::PlayerCard
