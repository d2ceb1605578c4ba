// The block skills, their rareness and their categories. The numbers are stored and sent.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "game/Namespace.h"

namespace Lumaris {

enum class EBlockSkillType : uint8_t {
  None = 0,
  Fire = 1,
  Lightning = 2,
  Light = 3,
  Magnet = 4,
  Ice = 5,
  Volcano = 6,
  Laser = 7,
  Wind = 8,
  Poison = 9,
  Power = 10,
  Fireworks = 11,
  Lock = 12,
  Electric = 13,
  Rock = 14,
  Coin = 15,
  Meteo = 16,
  Wormhole = 17,
  Gold = 18,
  SuicideBomb = 19,
  SnowBall = 20,
  Mine = 21,
  Storm = 22,
  Sniper = 23,
  Synergy = 24,
  Heat = 25,
  Absorb = 26,
  Infinity = 27,
  SpiderWeb = 28,
  Energy = 29,
  Bless = 30,
  Random = 31,
  Ghost = 32,
  Critical = 33,
  Crack = 34,
  FireWall = 35,
  Predator = 36,
  IceCrusher = 37,
  Rampage = 38,
  Crossbow = 39,
  Potion = 40,
  Solar = 41,
  Trap = 42,
  Rocket = 43,
  Shotgun = 44,
  Double = 45,
  Shield = 46,
  Wave = 47,
  Clock = 48,
  Sleep = 49,
  Switch = 50,
};

/// The skills are numbered from 1 to this, without gaps.
inline constexpr int BlockSkillTypeCount = 50;

namespace EBlockSkillTypeExtension {
/// The type that a tower id from a server or a sheet names: `None`, which names no tower, for an id
/// that the type cannot hold, where a cast would name the tower of its lowest byte.
constexpr EBlockSkillType FromId(int64_t id) {
  return std::in_range<std::underlying_type_t<EBlockSkillType>>(id)
             ? static_cast<EBlockSkillType>(id)
             : EBlockSkillType::None;
}
}  // namespace EBlockSkillTypeExtension

enum class EBlockSkillRareness {
  NotDefined = -1,
  Normal = 1,
  Rare = 2,
  Hero = 3,
  Legend = 4,
  TotalCount = Legend,
};

enum class EBlockSkillCategory {
  SetUp = 0,
  Support = 1,
  Buff = 2,
  Interrupt = 3,
  Attack = 4,
  Skill = 5,
};

}  // namespace Lumaris
