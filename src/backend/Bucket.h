// An allowance that refills at a steady rate up to a burst: bytes a second, questions a second.
#pragma once

#include <algorithm>
#include <cstddef>

namespace Velmora::Backend {

struct Bucket {
  double Left = 0;
  /// Seconds on a clock that only moves forward.
  double At = 0;

  /// Takes `amount` at `now` if that much is there, and else nothing.
  bool Take(double amount, double burst, double perSecond, double now) {
    Left = std::min(burst, Left + std::max(0.0, now - At) * perSecond);
    At = std::max(At, now);
    if (amount > Left) return false;
    Left -= amount;
    return true;
  }

  /// Whether it has refilled to the burst by `now`, as a new one would be.
  bool IsWhole(double burst, double perSecond, double now) const {
    return Left + std::max(0.0, now - At) * perSecond >= burst;
  }
};

}  // namespace Velmora::Backend
