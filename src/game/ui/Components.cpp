#include "game/Components.h"

#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterUiComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
