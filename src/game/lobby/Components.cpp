#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/lobby/LobbyMain.h"

namespace Lumaris {

void RegisterLobbyComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(LobbyMain);
}

}  // namespace Lumaris
