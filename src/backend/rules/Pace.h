// How far a match can have come in the time that it has run on the backend's clock, from what the
// wave sheets say of its pace. Claims are bounded by it, since the backend does not replay a match.
#pragma once

#include <string_view>

#include "backend/store/Catalog.h"

namespace Velmora::Backend::Pace {

/// What a match can have reached at the most.
struct Reach {
  /// Waves begun, counted from 1.
  int64_t Waves = 0;
  /// Bosses met, on both boards together.
  int64_t Bosses = 0;
};

/// On the wave sheet `sheet`, `elapsedMs` after the match began.
Reach After(const Catalog& sheets, std::string_view sheet, int64_t elapsedMs);

/// The soonest after its start that a versus match can end with a fallen goal: the loading, and
/// the fastest enemy that can be on the road walking all of it. Three of one kind can take the
/// goal's hearts together, as a tower's merge sends ghosts; a kind that the wave sheet brings comes
/// no sooner than its wave.
int64_t SoonestVersusEndMs(const Catalog& sheets);

/// Time that a count of seconds played can have taken, at the least.
int64_t LeastMsFor(int64_t seconds);

}  // namespace Velmora::Backend::Pace
