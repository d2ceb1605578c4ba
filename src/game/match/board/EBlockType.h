// The kinds of block, and what the rules allow each of them.
#pragma once

#include "game/Namespace.h"

namespace Lumaris {

enum class EBlockType {
  NotDefined = -1,
  /// In a stage layout or an arrangement: a colour that is still to be chosen.
  Random = 0,
  NormalRed = 1,
  NormalYellow = 2,
  NormalGreen = 3,
  NormalBlue = 4,
  NormalPurple = 5,
  NormalGray = 6,
  GalaxyPower = 11,
  Meteo = 301,
};

/// One of the six colours, tower or not.
constexpr bool IsNormalBlock(EBlockType type) {
  return type >= EBlockType::NormalRed && type <= EBlockType::NormalGray;
}

/// Whether a block of this type can lie on a board; for values from a file or the peer.
constexpr bool IsPlaceableBlock(EBlockType type) {
  return IsNormalBlock(type) || type == EBlockType::GalaxyPower || type == EBlockType::Meteo;
}

namespace EBlockTypeUtil {

constexpr bool IsSlidable(EBlockType) { return true; }
constexpr bool IsSwappable(EBlockType type) { return type != EBlockType::Meteo; }
constexpr bool IsShufflable(EBlockType type) { return IsNormalBlock(type); }
constexpr bool IsMatchableType(EBlockType type) { return IsNormalBlock(type); }
constexpr bool IsLayered(EBlockType) { return false; }
constexpr bool IsRemovableByAroundAttack(EBlockType type) { return type == EBlockType::Meteo; }

}  // namespace EBlockTypeUtil

namespace BlockTypeExtension {

using EBlockTypeUtil::IsMatchableType;
using Lumaris::IsNormalBlock;
constexpr bool IsNormalSpriteBlock(EBlockType type) { return type != EBlockType::GalaxyPower; }
constexpr bool IsMeteoBlockCreatableType(EBlockType type) {
  return type != EBlockType::GalaxyPower && type != EBlockType::Meteo;
}

}  // namespace BlockTypeExtension
}  // namespace Lumaris
