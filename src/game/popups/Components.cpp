#include "game/Components.h"

#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterPopupsComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
