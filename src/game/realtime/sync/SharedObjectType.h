// The kinds of object that exist on both clients under one shared id.
#pragma once

#include <cstdint>

namespace Lumaris {

enum class ESharedObjectType {
  Enemy = 11,
  LineTracerSnowBall = 101,
  LineTracerStorm,
  LineTracerSuicideBomb,
  LineTracerWave,
  LineAnchorRock = 201,
  LineAnchorMine,
  LineAnchorSpiderWeb,
  LineAnchorPoison,
  LineAnchorFireWall,
  LineAnchorPotion,
  LineAnchorTrap,
  LineAnchorShield,
};

/// Each group counts its own ids and has its own send interval.
enum class ESharedObjectGroup : uint8_t { LineTracer = 1, LineAnchor, Enemy };

/// Both throw `std::invalid_argument` for a value that is no member.
namespace SharedObjectTypeExtensions {
ESharedObjectGroup ToGroup(ESharedObjectType type);
/// Negative for a group whose positions are never sent.
int GetSyncMilliseconds(ESharedObjectGroup group);
}  // namespace SharedObjectTypeExtensions

}  // namespace Lumaris
