// How a tower chooses what to shoot at.
#pragma once

#include <string>

#include "game/Namespace.h"

namespace Lumaris {

enum class EEnemyTargetingWay {
  Front = 0,
  MostHp = 1,
  Random = 2,
  RandomMultiTarget = 3,
  FrontWithoutCrack = 4,
  /// Straight up, at whatever will be on the road above the tower.
  TopSide = 5,
  FrontDoubleShot = 6,
  /// `Front` while the tower's gauge is set, else `MostHp`.
  Switch = 7,
};

namespace EnemyTargetingWayExtensionMethod {
std::string ToTargetingWayString(EEnemyTargetingWay way);
}

}  // namespace Lumaris
