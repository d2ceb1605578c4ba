#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/ui/CanvasUtil.h"
#include "game/ui/SafeArea.h"

namespace Lumaris {

void RegisterUiComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(AutoCanvasScaler);
  REGISTER_COMPONENT(SafeArea);
}

}  // namespace Lumaris
