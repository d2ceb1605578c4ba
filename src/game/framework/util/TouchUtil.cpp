/*
 * Turns the pointer's state into a touch phase and a movement, measured from the position kept at
 * the last press or hold. Read it once a frame: a second reading while held finds no movement.
 */
#include "game/framework/util/TouchUtil.h"

#include "engine/input/Input.h"

namespace Velmora {

TouchInfo TouchUtil::GetTouch() {
  const Vec2 position = GetPosition();
  const Vec2 delta = position - _lastTouchPos;
  if (Input::PointerPressed()) {
    _lastTouchPos = position;
    return {.Position = position, .Phase = ETouchPhase::Began};
  }
  if (Input::PointerReleased()) return {position, delta, ETouchPhase::Ended};
  if (!Input::PointerHeld()) return TouchInfo::None();

  _lastTouchPos = position;
  // Each axis is judged alone: with a threshold of 5, a move of (4, 4) is stationary.
  const bool isStill = std::max(std::abs(delta.x), std::abs(delta.y)) <= StationaryThreshold;
  return {position, delta, isStill ? ETouchPhase::Stationary : ETouchPhase::Moved};
}

Vec2 TouchUtil::GetPosition() { return Input::PointerPosition(); }

}  // namespace Velmora
