#include "game/Components.h"

#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterPresentationComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
