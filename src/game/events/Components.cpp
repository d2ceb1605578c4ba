#include "game/Components.h"

#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterEventsComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
