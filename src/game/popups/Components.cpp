#include "game/Components.h"

#include "engine/assets/ComponentTable.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/LoadingEffect.h"
#include "game/popups/common/Notification.h"
#include "game/popups/common/PopupAlert.h"
#include "game/popups/common/PopupLoading.h"

namespace Lumaris {

void RegisterPopupsComponents() {
  ComponentTable::AddTag("Popup", {"RectTransform"});
  REGISTER_COMPONENT(LoadingEffect);
  REGISTER_COMPONENT(Notification);
  REGISTER_COMPONENT(PopupAlert);
  REGISTER_COMPONENT(PopupLoading);
  REGISTER_COMPONENT(PopupManager);
}

}  // namespace Lumaris
