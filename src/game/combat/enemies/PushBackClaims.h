// What the other client may say of pushes back on one enemy. Each client rolls the push of its own
// copy of a tower's strike, and tells the other; the word is taken only for a strike of a tower
// that pushes, seen on this side, and only as far as that tower pushes. The other's copy of a
// strike lands a link's delay from this one, either side: one word may come before its strike,
// and waits here for it.
#pragma once

#include <optional>

namespace Lumaris {

class PushBackClaims {
 public:
  struct Push {
    int Length = 0;
    /// How many pushes of that length follow one another.
    int Count = 0;
  };

  /// A strike here of a tower that pushes as far as `reach`. Gives what a word that came before
  /// its strike may do now, if one is waiting.
  std::optional<Push> OnStrike(Push reach);
  /// The other's word, as it may be carried out now: empty for one that no strike here bears out
  /// (kept if it may be ahead of its strike), or that pushes nowhere.
  std::optional<Push> Claim(Push said);
  void Clear() { *this = {}; }

  /// Strikes kept for words still on their way; beyond them a tower's strikes are lost to the
  /// other's word, as the other's copy fires at the same rate.
  static constexpr int MaxStrikesKept = 4;

 private:
  std::optional<Push> Bounded(Push said) const;

  int _strikes = 0;
  /// The farthest of the strikes kept.
  Push _reach;
  std::optional<Push> _ahead;
};

}  // namespace Lumaris
