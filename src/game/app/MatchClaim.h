// Settles a finished match with the game server, and notes its result for the lobby.
/// A private room. A match against the computer is never one.
#pragma once

#include <cstdint>

#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris {

bool IsFriendMatch();

/// The request pipeline shows its own errors, and a failed claim does not hold anything up.
Task<> ClaimMatchResult(bool won);

/// The co-op keys that the last claim of a co-op match paid, as its answer gives them: 0 before
/// one, for a claim that failed, and from the start of each new claim.
int CoOpKeysPaid();

/// The account's versus win streak with the last versus claim in it, the win of one that the game
/// server has yet to settle too: 0 after a defeat.
int64_t PvpWinStreak();

}  // namespace Lumaris
