#include "game/Components.h"

#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterAppComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
