/*
 * Fills a table of 55 numbers from the seed, mixes it, then makes each new number from two table
 * entries a fixed distance apart, overwriting one of them. The sequence depends on the exact
 * integer steps, so any change here must be made on both clients.
 */
#include "game/match/SubtractiveRandom.h"

#include <cstdlib>
#include <limits>

namespace Lumaris {
namespace {

constexpr int32_t Modulus = std::numeric_limits<int32_t>::max();
constexpr int32_t SeedConstant = 161803398;
constexpr int WarmUpRounds = 4;

/// Large seeds overflow 32 bits here, and the peer's generator wraps round.
int32_t Difference(int32_t lhs, int32_t rhs) { return static_cast<int32_t>(int64_t{lhs} - rhs); }

int32_t LiftNegative(int32_t value) { return value < 0 ? value + Modulus : value; }

}  // namespace

SubtractiveRandom::SubtractiveRandom(int32_t seed) {
  // The smallest int has no positive counterpart, so `abs` would overflow.
  const int32_t magnitude = seed == std::numeric_limits<int32_t>::min() ? Modulus : std::abs(seed);
  int32_t previous = SeedConstant - magnitude;
  int32_t current = 1;
  _state[Size] = previous;
  for (int i = 1; i < Size; ++i) {
    // As 21 and 55 share no factor, slots 1 to 54 are each filled once, in scattered order: `i` =
    // 3 gives 63 % 55 = 8.
    const int slot = 21 * i % Size;
    _state[slot] = current;
    current = LiftNegative(Difference(previous, current));
    previous = _state[slot];
  }
  for (int round = 0; round < WarmUpRounds; ++round) {
    for (int i = 1; i <= Size; ++i) {
      // The partner lies 31 slots ahead, wrapping past 55: slot 1 uses 32, slot 25 uses 1.
      _state[i] = LiftNegative(Difference(_state[i], _state[1 + (i + 30) % Size]));
    }
  }
}

int32_t SubtractiveRandom::Step() {
  // Runs from 1 to 55 and back to 1, never touching slot 0.
  _position = _position % Size + 1;
  _laggedPosition = _laggedPosition % Size + 1;
  int32_t value = Difference(_state[_position], _state[_laggedPosition]);
  // Keeps the fraction in `Next` below 1, so `max` is never returned.
  if (value == Modulus) --value;
  return _state[_position] = LiftNegative(value);
}

int SubtractiveRandom::Next(int min, int max) {
  if (min == max) return min;
  const double fraction = Step() * (1.0 / Modulus);
  // The width is taken in double, since `max - min` could overflow an int.
  return static_cast<int>(fraction * (static_cast<double>(max) - min)) + min;
}

}  // namespace Lumaris
