/*
 * Scrambles a counter that each draw advances, so the order of calls decides which caller gets
 * which number.
 */
#include "base/Random.h"

namespace Velmora {

// SplitMix64.
uint64_t RandomSource::Next() {
  uint64_t mixed = _state += 0x9e3779b97f4a7c15;
  mixed = (mixed ^ mixed >> 30) * 0xbf58476d1ce4e5b9;
  mixed = (mixed ^ mixed >> 27) * 0x94d049bb133111eb;
  return mixed ^ mixed >> 31;
}

int RandomSource::Range(int min, int max) {
  // In 64 bits no pair of bounds overflows. Range(5, 2) has span -3 and yields 5, 4 or 3.
  const int64_t span = int64_t{max} - min;
  if (span == 0) return min;
  const auto step = static_cast<int64_t>(Next() % static_cast<uint64_t>(span < 0 ? -span : span));
  return static_cast<int>(span < 0 ? min - step : min + step);
}

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

float RandomSource::Value() {
  constexpr int FloatBits = 24;
  // The top 24 bits fit a float exactly.
  return static_cast<float>(Next() >> (64 - FloatBits)) / ((1 << FloatBits) - 1);
}

}  // namespace Velmora
