// The popup manager's entries for the popups that frame a match.

#include "engine/tasks/Task.h"
#include "game/app/GameManager.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/popups/PopupBase.h"
#include "game/popups/PopupManager.h"
#include "game/popups/match/PopupDefenceEnd.h"
#include "game/popups/match/PopupDefenceStart.h"
#include "game/popups/match/PopupRandomBoss.h"

namespace Lumaris {

Task<> PopupManager::ShowPopupDefenceStart() {
  co_await PopupBase::AwaitClosed(co_await ShowInTurn<PopupDefenceStart>());
}

Task<> PopupManager::ShowPopupRandomBoss(EEnemyType target, Action onClose) {
  const auto show = [=, this] {
    return ShowWith<PopupRandomBoss>([target](PopupRandomBoss& popup) { popup.SetUp(target); },
                                     {.onClosed = IgnoringResults(onClose), .reserve = true});
  };
  const Ref<PopupRandomBoss> popup = co_await Insist<PopupRandomBoss>(show);
  // The end of the match closes all popups, and so does the alert of the other's give-up, but
  // either misses one that is still being made: the next boss stood under the alert.
  if (popup && GameManager::Instance()->IsDecided()) popup->ClosePopup();
}

PopupManager::Shown<PopupBase> PopupManager::ShowPopupDefenceEnd(bool win) {
  co_return co_await Insist<PopupDefenceEnd>([=, this] { return Show<PopupDefenceEnd>(win); });
}

}  // namespace Lumaris
