// The kinds of object that skills send along a road, and what is fixed for each.
#pragma once

#include <cstdint>
#include <string>

#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

enum class ESharedObjectType;

enum class ELineTracerType : uint8_t { SuicideBomb = 0, SnowBall = 1, Storm = 2, Wave = 3 };

inline constexpr int LineTracerTypeCount = 4;

namespace LineTracerExtension {

/// Empty, and logged, for an unknown type.
std::string GetAssetKey(ELineTracerType type);
/// These two throw `std::out_of_range` for an unknown type.
EBlockSkillType GetRelatedSkillType(ELineTracerType type);
ESharedObjectType ToSharedObjectType(ELineTracerType type);

}  // namespace LineTracerExtension
}  // namespace Lumaris
