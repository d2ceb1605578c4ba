// What the driver sees of a running match.
#pragma once

#include <optional>

#include "base/Geometry.h"
#include "base/Json.h"
#include "game/Namespace.h"

namespace Lumaris::MatchProbe {

/// The "match" member of the `state` reply; null outside a match.
Json Describe();

/// Two cell centres, in screen pixels; the same one twice for a tap.
struct Move {
  Vec2 from;
  Vec2 to;
};

/// The best swap on the local board, while the player is allowed one, or the tap a tutorial awaits.
std::optional<Move> BestMove();

}  // namespace Lumaris::MatchProbe
