// The engine's random sources, seeded at start so that a run can be repeated.
#pragma once

#include "base/Random.h"

namespace Velmora::Random {

/// For everything that can change what happens. Never for ids, keys or salts.
RandomSource& Game();
/// For particles and other decoration, so that a change of looks leaves a seeded match as it was.
RandomSource& Visual();

void Seed(uint64_t seed);

inline int Range(int min, int max) { return Game().Range(min, max); }
inline float Range(float min, float max) { return Game().Range(min, max); }
inline float Value() { return Game().Value(); }

}  // namespace Velmora::Random
