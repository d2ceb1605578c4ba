// The clock of play: the match's own clock, standing still while the match is paused (an outage
// under the loading view, a partner standing still). Everything that lasts in a match and that a
// player or the other side's copy counts (a trap's hold, a lock, a box or ice, a boss's cool-down,
// a block still forming) counts on it, so that a pause neither uses up nor skips any of its time.
// Looks may run on the match's clock, as long as they end with what they show.
#pragma once

#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris {
namespace PlayClock {

/// Seconds of play on the board of the group; the match's clock where it has no skills.
double Now(int groupId);
/// Waits out so much play on the board; true when cut short, as `TaskExtension`'s waits are.
Task<bool> Delay(int groupId, double seconds);
/// The same, in milliseconds.
Task<bool> DelayMs(int groupId, int milliseconds);

}  // namespace PlayClock
}  // namespace Lumaris
