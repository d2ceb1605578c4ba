#include "game/Components.h"

#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterCombatComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
