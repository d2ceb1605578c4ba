/*
 * Fills in a slide's first hop from its two ends, leaving the pause, totals and current speed at
 * their defaults.
 */
#include "game/match/gravity/SlidingObject.h"

#include "game/match/gravity/GravityController.h"

namespace Lumaris {

SlidingData SlidingData::Start(int from, int to, float initialSpeed) {
  return {
      .SrcIndex = from,
      .DstIndex = to,
      .MovingDirection = GravityController::GetMovingDirectionByIndex(from, to),
      .InitialSpeed = initialSpeed,
  };
}

}  // namespace Lumaris
