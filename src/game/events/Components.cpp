#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/events/tutorial/TutorialLayer.h"

namespace Lumaris {

void RegisterEventsComponents() {
  // Keep sorted by name.
  REGISTER_COMPONENT(TutorialLayer);
}

}  // namespace Lumaris
