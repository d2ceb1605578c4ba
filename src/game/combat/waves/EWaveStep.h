// Where a board stands in the cycle of waves and bosses; also known as `WaveSystem::EStep`.
#pragma once

#include "game/Namespace.h"

namespace Lumaris {

enum class EWaveStep {
  Ready = 0,
  Wave = 1,
  BossAssemble = 2,
  Boss = 3,
  /// The boss is gone and the goal stands.
  Wait = 4,
  /// The boss is gone and the goal has fallen.
  End = 5,
};

}  // namespace Lumaris
