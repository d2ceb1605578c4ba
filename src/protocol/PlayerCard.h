// A player's card as it is published in a room: the other client builds that player's towers from
// it, and a master reckons their hits by it, so the backend holds it to the account's own. Beside
// it go the player's standing and name, which the other client shows of it, and which the room
// service passes on as the account's own, whatever the client said.
#pragma once

#include <cstdint>

#include "base/Numbers.h"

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

/// The player's user id, which the room service has checked at sign-in.
inline constexpr const char* UserIdKey = "user_id";
/// The emoticons that the player has chosen to send, one byte each, padded with zeros to five.
inline constexpr const char* EmoticonsKey = "emoticons";
/// The player's standing, as whole numbers: its trophies, its class by them, and its versus win
/// rate in percent.
inline constexpr const char* TrophyKey = "trophy";
inline constexpr const char* LevelKey = "level";
inline constexpr const char* WinningRateKey = "winning_rate";

/// In percent and cut, not rounded, as both players' screens show it: 2 wins of 3 are 66.
inline int WinningRate(int64_t wins, int64_t losses) {
  if (losses == 0) return wins != 0 ? 100 : 0;
  // In single precision, as the game has always reckoned it.
  const float share = static_cast<float>(wins) / static_cast<float>(SaturatingAdd(wins, losses));
  return TruncateToInt(share * 100.0f);
}

}  // namespace Velmora::PlayerCard
