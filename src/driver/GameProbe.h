// Where in the game the player is.
#pragma once

#include <string>
#include <vector>

#include "base/Json.h"
#include "game/Namespace.h"

namespace Lumaris::GameProbe {

/// "Boot" until the game has loaded, then the name of the game manager's status.
std::string Status();

/// The class names of the open popups, the top one last.
std::vector<std::string> Popups();

/// The room that the game is in: null outside one, else `{"name","players","master"}`, where
/// `players` counts the active players, this one too, and `master` says whether this one holds the
/// room.
Json Room();

}  // namespace Lumaris::GameProbe
