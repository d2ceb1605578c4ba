// The entries of the profile, mailbox, settings and account link popups.
#include "game/popups/PopupManager.h"
#include "game/popups/profile/PopupSetting.h"
#include "game/popups/profile/PopupSnsLink.h"
#include "game/popups/profile/PopupUserInfo.h"

namespace Lumaris {

// Here the caller chooses the tab that the popup opens on.
void PopupManager::ShowPopupUserInfo(PopupUserInfo::TabType tab) { Show<PopupUserInfo>(tab); }

void PopupManager::ShowPopupSetting() { Show<PopupSetting>(); }

void PopupManager::ShowPopupSnsLink() { Show<PopupSnsLink>(); }

// Both targets come by value, so they live in the coroutine's frame while the popup is awaited.
PopupManager::Shown<PopupBase> PopupManager::ShowPopupSnsLinkChoose(Sns::PlatformType platform,
                                                                    Json target1, Json target2) {
  // Handed on as the base type, so callers need not know the concrete popup.
  co_return co_await ShowAtHome<PopupSnsLinkTarget>(platform, target1, target2);
}

}  // namespace Lumaris
