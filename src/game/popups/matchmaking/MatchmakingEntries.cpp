// The popup manager's entries for the way into a two-player match.

#include "game/popups/PopupManager.h"
#include "game/popups/matchmaking/PopupMatchReady.h"
#include "game/popups/matchmaking/PopupMatchWaitForOpponent.h"
#include "game/popups/matchmaking/PopupMatchWithFriendReady.h"

namespace Lumaris {

// Reserved, each follows one that has closed (the choice of match, the search the player left), and
// waits its turn: refused, it would leave the player with neither.
void PopupManager::ShowPopupMatchReady(bool reserve) {
  ShowWith<PopupMatchReady>([](PopupMatchReady& popup) { popup.SetUp(); },
                            {.reserve = reserve, .waitsItsTurn = reserve});
}

void PopupManager::ShowPopupMatchWithFriend() { Show<PopupMatchWithFriend>(); }

void PopupManager::ReservePopupMatchQuick() {
  ShowWith<PopupMatchWaitForOpponent>([](PopupMatchWaitForOpponent&) {},
                                      {.reserve = true, .waitsItsTurn = true});
}

void PopupManager::ShowPopupMatchQuick(bool isPvp) { Show<PopupMatchWaitForOpponent>(); }

void PopupManager::ShowPopupMatchWithFriendReady(bool isCreateRoom) {
  Show<PopupMatchWithFriendReady>(isCreateRoom);
}

}  // namespace Lumaris
