// Settles a finished match with the game server, and notes its result for the lobby.
/// A private room. A match against the computer is never one.
#pragma once

#include <string_view>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris {

bool IsFriendMatch();

/// The request pipeline shows its own errors, and a failed claim does not hold anything up.
Task<> ClaimMatchResult(bool won);

/// The co-op keys that the last claim of a co-op match paid, as its answer gives them: 0 before
/// one, for a claim that failed, and from the start of each new claim.
int CoOpKeysPaid();

/// Notes a claim of a match of two boards. The backend may settle the match after answering it
/// (a claim waits on what the room service sees), so the history that the answer carried may
/// lack the match: then its record is owed until a later answer brings it.
void NoteClaimed(std::string_view matchId);

/// Whether a match claimed in this run is missing from the session's history. Forgets those that
/// it has since received.
bool IsMatchRecordOwed();

}  // namespace Lumaris
