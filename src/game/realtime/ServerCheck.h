// The moments of a match that are reported to the game server. A two-player match sends them
// through its room; a match without a room posts them to the relay endpoint of its mode.
#pragma once

#include "base/WireValue.h"
#include "game/Namespace.h"
#include "game/realtime/events/RaiseEventIds.h"

namespace Lumaris::ServerCheck {

/// Posts `check` (its id, then ints and texts) to the relay of the running computer, support-tower
/// or challenge match, without waiting for the answer. Nothing in a two-player match.
void Post(const WireList& check);

/// The user id on that board's card.
std::string UserIdOf(int groupId);
/// The check of an enemy that has reached that board's goal.
WireList GoalHit(int groupId, bool isBoss);

// Each of these knows in which kinds of match, and by which route, its check is sent.

/// After a paid shuffle on either board. Counts it if it was the local player's.
void ReportShuffle(int groupId);
/// The HTTP form only: `RelayWrapper::AttackEndPoint` sends the room's.
void ReportGoalHit(int groupId, bool isBoss);
/// Sent by the authority only.
void ReportBossRemoved(int groupId);
/// The master also writes the wave into the room. A challenge reports its play time instead.
void ReportNewWave(int waveIndex);

}  // namespace Lumaris::ServerCheck
