// The reward that an invited player earns by finishing the tutorials, claimed once.
#pragma once

#include "engine/tasks/Task.h"
#include "game/Namespace.h"

namespace Lumaris::InviteReward {

/// Asks the server for the invitation state, and claims the tutorial reward when the player was
/// invited and has not had it yet. For the end of the last tutorial.
Task<> ClaimAfterTutorials();

}  // namespace Lumaris::InviteReward
