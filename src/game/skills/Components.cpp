#include "engine/assets/ComponentTable.h"
#include "game/Components.h"

namespace Lumaris {

void RegisterSkillsComponents() {
  // Keep sorted by name.
}

}  // namespace Lumaris
