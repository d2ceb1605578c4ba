// How long the other player may still hold this client's match. It holds it by pausing it, and by
// coming back to it: the match waits, paused, while the returning player rebuilds it. Each hold
// has its own limit, but a peer that pauses and resumes over and over, or comes and goes, would
// stop the match for good, so all of them together draw on one allowance for the match.
#pragma once

#include <cstdint>

namespace Lumaris {

class OpponentHolds {
 public:
  /// About four returns that each take the longest the match waits for one.
  static constexpr double MatchAllowanceSeconds = 20;

  enum class EHold : uint8_t {
    /// The opponent's pause event.
    Pause = 1,
    /// The wait for the returning player's rebuilt match, on either side of a rejoin.
    Return = 2,
  };

  /// A new match, with the whole allowance.
  void Renew() { *this = {}; }
  /// Holds that overlap are counted once.
  void Begin(EHold hold, double now);
  void End(EHold hold, double now);
  bool IsHolding(EHold hold) const { return (_holding & Bit(hold)) != 0; }
  /// What is left, with whatever is being held now already taken off.
  double LeftSeconds(double now) const;

 private:
  static uint8_t Bit(EHold hold) { return static_cast<uint8_t>(hold); }

  uint8_t _holding = 0;
  double _spentSeconds = 0;
  double _heldSince = 0;
};

}  // namespace Lumaris
