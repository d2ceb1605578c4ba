// Settles a finished match with the game server, and notes its result for the lobby.
/// A private room. A match against the computer is never one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris {

bool IsFriendMatch();

/// The request pipeline shows its own errors, and a failed claim does not hold anything up.
Task<> ClaimMatchResult(bool won);

/// The gold that the last claim of a solo event's match paid, as its answer gives it: none before
/// one, for a claim that failed, was never sent or counted for nothing, and from the start of each
/// new claim; so it is there exactly when the match counted. Another answer's change of gold,
/// which the session keeps until the next one, says nothing of it.
std::optional<int> EventGoldPaid();

/// Why the backend refused the last claim of a solo event's match as its event being closed, once,
/// or nothing: told over the event page once the result has closed.
std::string TakeEventClaimRefusal();

/// After a two-board claim that was answered before the backend settled its match, or whose
/// answer was lost or unreadable, asks again for what a settlement changes, which what the room
/// service saw since may have decided, or the lost answer carried: the lobby then shows the pay
/// of a win that the loser's word bore out after the claim's answer, or that a failed answer hid.
Task<> TakeInAWaitingSettlement();

/// How the backend settled a versus match, as the account's record of the match gives it.
struct VersusSettlement {
  /// "win", "lose" or "draw".
  std::string Result;
  int64_t TrophyGain = 0;
};

/// The settlement of the match of the last versus claim: none before one, for a claim that
/// failed, and for one that waits for what the room service sees next until its record comes.
const std::optional<VersusSettlement>& VersusSettled();

/// How the backend settled a co-op match: the wave that it paid to, as the account's record of
/// the match gives it, the last that the player was in the room for, and the keys that it paid.
struct CoOpSettlement {
  int Wave = 0;
  int Keys = 0;
};

/// The settlement of the match of the last co-op claim, as for `VersusSettled`.
const std::optional<CoOpSettlement>& CoOpSettled();

/// Whether the last claim of a match of two boards was answered before the backend settled its
/// match, whose record has not come since: what the match paid is not known yet.
bool IsSettlementAwaited();

/// Whether the match of the last two-board claim was undone by its room, which saw nobody play
/// it: it paid nothing, and no record of it comes.
bool IsLastClaimUndone();

/// Waits until the record of the match of the last two-board claim has come, which
/// `VersusSettled` or `CoOpSettled` then gives; at once if nothing is awaited. The game's one
/// watch for records asks for it, soon at first, for as long as this waits. Stopped by its
/// caller, whose screen waits on it: a claim that waits may be paid only as its room closes.
Task<> AwaitSettlement();

/// Notes a claim of a match of two boards. The backend may settle the match after answering it
/// (a claim waits on what the room service sees), so the history that the answer carried may
/// lack the match: then its record is owed until a later answer brings it, and the game asks for
/// it now and then at home, and for the account once it has come, for a bounded time.
void NoteClaimed(std::string_view matchId);

/// Whether a match claimed in this run is missing from the session's history. Forgets those that
/// it has since received.
bool IsMatchRecordOwed();

/// Whether the record of `matchId`, claimed in this run by the account signed in, is still looked
/// for at home: false once the history holds it, or once the look for it has run its bound.
bool IsRecordLookedFor(std::string_view matchId);

}  // namespace Lumaris
