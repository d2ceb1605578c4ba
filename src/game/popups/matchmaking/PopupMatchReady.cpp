/*
 * Takes the player from the choice between a stranger and a friend to the choice between creating
 * and joining a room. The button handlers hand over to PopupManager, which opens the next popup.
 * The quick path closes the first popup and reserves the search behind it, while the friend path
 * leaves the first popup open.
 */
#include "game/popups/matchmaking/PopupMatchReady.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupManager.h"
#include "game/popups/matchmaking/MatchAnalytics.h"

namespace Lumaris {

void PopupMatchReady::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtTitle, txtContents, objPvpArt, objCoOpArt, btnPlayWithFriend, btnPlayQuick, btnClose);
}

// Needs the mode in Match3Config to be settled already; whatever is not PvP is shown as co-op.
void PopupMatchReady::SetUp() {
  const bool isVersus = Match3Config::IsPvpMode();
  txtTitle->SetKey(isVersus ? "LOBBY_HOME_PVP_MODE" : "LOBBY_HOME_COOP_MODE");
  txtContents->SetKey(isVersus ? "LOBBY_HOME_PVP_MODE_DESC" : "LOBBY_HOME_COOP_MODE_DESC");
  objPvpArt->SetActive(isVersus);
  objCoOpArt->SetActive(!isVersus);
}

void PopupMatchReady::PreOpen() {
  SetButtonAction(btnPlayWithFriend, [this] { OnBtnPlayWithFriendClicked(); }, ButtonType::Select);
  SetButtonAction(btnPlayQuick, [this] { OnBtnPlayQuickClicked(); }, ButtonType::Select);
  SetCloseButton(btnClose);
  LogMatchStep("quick_match");
}

void PopupMatchReady::OnBtnPlayWithFriendClicked() {
  if (IsClosing()) return;
  LogMatchStep("friends");
  PopupManager::Instance()->ShowPopupMatchWithFriend();
}

void PopupMatchReady::OnBtnPlayQuickClicked() {
  if (IsClosing()) return;
  // The close begins before the search is reserved, and it also makes a second tap stop at the
  // check above.
  ClosePopup();
  PopupManager::Instance()->ReservePopupMatchQuick();
}

void PopupMatchWithFriend::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(btnCreateRoom, btnJoinRoom, btnClose);
}

void PopupMatchWithFriend::PreOpen() {
  // Set as the popup opens, before a room can be chosen; the quick search sets it back to false
  // when it opens.
  Match3Config::IsGameWithFriend = true;
  SetButtonAction(btnCreateRoom, [this] { OnBtnCreateRoomClicked(); }, ButtonType::Select);
  SetButtonAction(btnJoinRoom, [this] { OnBtnJoinRoomClicked(); }, ButtonType::Select);
  SetCloseButton(btnClose);
}

void PopupMatchWithFriend::OnBtnCreateRoomClicked() {
  LogMatchStep("friends_create");
  PopupManager::Instance()->ShowPopupMatchWithFriendReady(true);
}

void PopupMatchWithFriend::OnBtnJoinRoomClicked() {
  LogMatchStep("friends_join");
  PopupManager::Instance()->ShowPopupMatchWithFriendReady(false);
}

}  // namespace Lumaris
