// Reads the pointer as a touch, with its phase and its movement since the last reading.
#pragma once

#include "base/Geometry.h"

namespace Velmora {

enum class ETouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, None = 4 };

/// In screen pixels.
struct TouchInfo {
  Vec2 Position{0, 0};
  Vec2 DeltaPosition{0, 0};
  ETouchPhase Phase = ETouchPhase::None;

  static TouchInfo None() { return {}; }
  bool IsNone() const { return Phase == ETouchPhase::None; }
};

class TouchUtil {
 public:
  /// The largest movement of one reading, on each axis, that counts as stationary.
  static inline float StationaryThreshold = 0;
  static void SetStationaryThreshold(float value) { StationaryThreshold = value; }

  TouchInfo GetTouch();
  static Vec2 GetPosition();

 private:
  Vec2 _lastTouchPos{0, 0};
};

}  // namespace Velmora
