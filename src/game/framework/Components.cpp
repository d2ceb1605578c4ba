#include "game/Components.h"

#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterFrameworkComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
