#include "game/Components.h"

#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterMatchComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
