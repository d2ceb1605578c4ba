/*
 * One seed yields two separate streams: a temporary source draws the seed for `game`, then that
 * for `visual`.
 */
#include "engine/Random.h"

namespace Velmora::Random {
namespace {

RandomSource game;
RandomSource visual;

}  // namespace

RandomSource& Game() { return game; }
RandomSource& Visual() { return visual; }

void Seed(uint64_t seed) {
  RandomSource seeds(seed);
  game = RandomSource(seeds.Next());
  visual = RandomSource(seeds.Next());
}

}  // namespace Velmora::Random
