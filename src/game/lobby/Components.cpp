#include "game/Components.h"

#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterLobbyComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
