// The popup manager's entries for the solo events.
#include "game/popups/PopupManager.h"
#include "game/popups/events/PopupEventEnd.h"
#include "game/popups/events/PopupEventInfo.h"

namespace Lumaris {

// Awaiting the typed `Show` here lets callers hold the result as a plain `PopupBase`, without
// knowing the popup's class.
PopupManager::Shown<PopupBase> PopupManager::ShowPopupSupportTowerEventInfo() {
  co_return co_await Show<PopupSupportTowerEventInfo>();
}

PopupManager::Shown<PopupBase> PopupManager::ShowPopupSupportTowerGroupEventInfo() {
  co_return co_await Show<PopupSupportTowerGroupEventInfo>();
}

PopupManager::Shown<PopupBase> PopupManager::ShowPopupChallengeModeEventInfo() {
  co_return co_await Show<PopupChallengeModeEventInfo>();
}

PopupManager::Shown<PopupBase> PopupManager::ShowPopupChallengeModeGroupEventInfo() {
  co_return co_await Show<PopupChallengeModeGroupEventInfo>();
}

// The two end popups hand `Insist` a callable instead of a popup already being shown, so `Insist`
// decides when `Show` runs and can run it more than once.
PopupManager::Shown<PopupBase> PopupManager::ShowPopupSoloSupportTowerEnd() {
  using Popup = PopupEventSupportTowerEnd;
  co_return co_await Insist<Popup>([this] { return Show<Popup>(); });
}

PopupManager::Shown<PopupBase> PopupManager::ShowPopupEventChallengeModeEnd() {
  using Popup = PopupEventChallengeModeEnd;
  co_return co_await Insist<Popup>([this] { return Show<Popup>(); });
}

}  // namespace Lumaris
