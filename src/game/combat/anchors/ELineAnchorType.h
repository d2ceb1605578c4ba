// The kinds of object that skills place on a road, and what is fixed for each.
#pragma once

#include <cstdint>
#include <string>

#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

enum class ESharedObjectType;

enum class ELineAnchorType : uint8_t {
  Mine = 0,
  SpiderWeb = 1,
  Poison = 2,
  Rock = 3,
  FireWall = 4,
  Potion = 5,
  Trap = 6,
  Shield = 7,
};

inline constexpr int LineAnchorTypeCount = 8;

namespace LineAnchorTypeExtension {

/// Empty, and logged, for an unknown type.
std::string GetAssetKey(ELineAnchorType type);
/// These two throw `std::out_of_range` for an unknown type.
EBlockSkillType GetRelatedSkillType(ELineAnchorType type);
ESharedObjectType ToSharedObjectType(ELineAnchorType type);

int GetDepth(ELineAnchorType type);
/// Whether a later anchor of the type is drawn over an earlier one.
bool DepthUpdateRequiredById(ELineAnchorType type);
/// Whether the type is thrown onto the other board's road.
bool IsCrossingAnchor(ELineAnchorType type);

}  // namespace LineAnchorTypeExtension
}  // namespace Lumaris
