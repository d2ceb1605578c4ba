/*
 * Keeps one bit per kind of hold and times the single span from the first bit set to the last one
 * cleared.
 */
#include "game/realtime/OpponentHolds.h"

#include <algorithm>

namespace Lumaris {

void OpponentHolds::Begin(EHold hold, double now) {
  if (_holding == 0) _heldSince = now;
  _holding |= Bit(hold);
}

void OpponentHolds::End(EHold hold, double now) {
  if (!IsHolding(hold)) return;
  _holding &= ~Bit(hold);
  // Pause from 10 to 15 with Return from 12 to 18 spends 8 seconds, not 11.
  if (_holding == 0) _spentSeconds += std::max(0.0, now - _heldSince);
}

double OpponentHolds::LeftSeconds(double now) const {
  const double running = _holding == 0 ? 0 : std::max(0.0, now - _heldSince);
  return std::max(0.0, MatchAllowanceSeconds - _spentSeconds - running);
}

}  // namespace Lumaris
