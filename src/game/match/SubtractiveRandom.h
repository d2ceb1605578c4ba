// Knuth's subtractive generator. Both clients of a match must step it identically.
#pragma once

#include "game/Namespace.h"

#include <array>
#include <cstdint>

namespace Lumaris {

class SubtractiveRandom {
 public:
  explicit SubtractiveRandom(int32_t seed = 0);

  int32_t Step();
  /// From `min` up to but excluding `max`. Takes exactly one step, or none if the two are equal.
  int Next(int min, int max);

 private:
  static constexpr int Size = 55;

  /// Slot 0 is unused.
  std::array<int32_t, Size + 1> _state{};
  int _position = 0;
  int _laggedPosition = 21;
};

}  // namespace Lumaris
