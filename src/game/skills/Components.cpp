#include "game/Components.h"
#include "engine/assets/ComponentTable.h"

namespace Lumaris {

void RegisterSkillsComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
