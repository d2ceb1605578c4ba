#include "game/Components.h"

#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterRealtimeComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
