// The popup manager's entries for the season pass.
#include "game/popups/PopupManager.h"
#include "game/popups/seasonpass/PopupSeasonPass.h"
#include "game/popups/seasonpass/PopupSeasonPassInfo.h"

namespace Lumaris {

void PopupManager::ShowPopupSeasonPass() { Show<PopupSeasonPass>(); }

void PopupManager::ShowPopupSeasonPassInfo() { Show<PopupSeasonPassInfo>(); }

}  // namespace Lumaris
