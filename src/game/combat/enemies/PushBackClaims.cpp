/*
 * Pairs words with strikes in either order: a strike first serves a waiting word, a word first
 * uses up a kept strike, and Bounded trims the pair's push.
 */
#include "game/combat/enemies/PushBackClaims.h"

#include <algorithm>
#include <utility>

namespace Lumaris {

std::optional<PushBackClaims::Push> PushBackClaims::OnStrike(Push reach) {
  // With no strikes kept, an old reach must not widen the new one.
  if (_strikes == 0) _reach = {};
  _reach = {std::max(_reach.Length, reach.Length), std::max(_reach.Count, reach.Count)};
  if (const std::optional<Push> ahead = std::exchange(_ahead, std::nullopt)) return Bounded(*ahead);
  _strikes = std::min(_strikes + 1, MaxStrikesKept);
  return std::nullopt;
}

std::optional<PushBackClaims::Push> PushBackClaims::Claim(Push said) {
  if (said.Length <= 0 || said.Count <= 0) return std::nullopt;
  if (_strikes == 0) {
    // Only one may wait: a second before any strike is one too many.
    if (!_ahead) _ahead = said;
    return std::nullopt;
  }
  --_strikes;
  return Bounded(said);
}

std::optional<PushBackClaims::Push> PushBackClaims::Bounded(Push said) const {
  // A reach of 100 by 2 and a word of 150 by 1 give 100 by 1.
  const Push push{std::min(said.Length, _reach.Length), std::min(said.Count, _reach.Count)};
  if (push.Length <= 0 || push.Count <= 0) return std::nullopt;
  return push;
}

}  // namespace Lumaris
