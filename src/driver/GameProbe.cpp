#include "driver/GameProbe.h"

namespace Lumaris::GameProbe {

// TODO(#5): ask the game manager and the popup manager.
std::string Status() { return "Boot"; }
std::vector<std::string> Popups() { return {}; }

}  // namespace Lumaris::GameProbe
