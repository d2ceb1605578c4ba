// A small seeded generator that gives the same numbers on every machine.
#pragma once

#include <cstdint>
#include <iterator>
#include <utility>

namespace Velmora {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 0) : _state(seed) {}

  uint64_t Next();
  /// From `min` up to but excluding `max`. The bounds may come in either order; equal ones give
  /// `min`.
  int Range(int min, int max);
  /// Both bounds included.
  float Range(float min, float max);
  /// From 0 to 1, both included.
  float Value();

  template <typename List>
  void Shuffle(List& list) {
    for (int i = static_cast<int>(std::size(list)) - 1; i > 0; --i) {
      std::swap(list[i], list[Range(0, i + 1)]);
    }
  }

 private:
  uint64_t _state;
};

}  // namespace Velmora
