// A two-player match that its player could not get back to: what its claim as dropped settled it
// as, and what the player is told of that at home.
#pragma once

#include <string>
#include <string_view>

#include "game/Namespace.h"

namespace Lumaris {

struct ResponseData;

struct DroppedMatch {
  /// "win", "lose" or "draw" of a versus match; empty for co-op, or when the claim failed.
  std::string Result;
  int Trophies = 0;
  /// The wave at which a co-op match was settled; 0 for versus, or when the claim failed.
  int Wave = 0;
  int CoopKeys = 0;

  /// From the claim's own answer: the session's last difference may be an older claim's.
  static DroppedMatch From(const ResponseData& claim, std::string_view matchId);
  /// That the match has ended, and what it came to.
  void Tell() const;
};

}  // namespace Lumaris
