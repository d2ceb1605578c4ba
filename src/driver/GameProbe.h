// Where in the game the player is.
#pragma once

#include <string>
#include <vector>

namespace Lumaris::GameProbe {

/// "Boot" until the game has loaded, then the name of the game manager's status.
std::string Status();

/// The class names of the open popups, the top one last.
std::vector<std::string> Popups();

}  // namespace Lumaris::GameProbe
