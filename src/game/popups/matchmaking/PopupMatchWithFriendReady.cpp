/*
 * Runs both sides of a friend match's room in one popup, with the side fixed by SetUp before
 * PreOpen reads it. The host's path asks the relay for a room and shows its number once the
 * observer notice arrives; the guest's path has the backend translate a typed number into a match,
 * checks the answer and joins it. Every way out that the player has goes through
 * CancelAndLeaveRoom, which waits for a room still being made. The flags for creating, cancelling
 * and translating keep these overlapping tasks from running into each other.
 */
#include "game/popups/matchmaking/PopupMatchWithFriendReady.h"

#include <utility>

#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/host/Host.h"
#include "engine/lifetime/Owner.h"
#include "engine/render/Sprite.h"
#include "engine/tasks/Wait.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3Config.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayNotices.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"
#include "protocol/MatchRules.h"

namespace Lumaris {
namespace {

constexpr Vec2 HostBusyMarkPosition{0, -4};
constexpr Vec2 GuestBusyMarkPosition{0, -80};
constexpr const char* AlertTitle = "POPUP_ALERT_TITLE";
constexpr const char* ServerErrorTitle = "POPUP_SERVER_ERROR_TITLE";

// A code without a text of its own falls back to the general message: code 5 gives
// RELAY_ERROR_CODE_5 if the locale has that key, and ERROR_UNKNOWN_PLZ_RETRY if not.
std::string JoinErrorKey(int returnCode) {
  const std::string key = Format("RELAY_ERROR_CODE_{0}", returnCode);
  return LocaleUtil::HasKey(key) ? key : "ERROR_UNKNOWN_PLZ_RETRY";
}

}  // namespace

void PopupMatchWithFriendReady::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtTitle, txtContents, txtRoomNo, infRoomNo, btnOk, btnCancel, btnClose, btnCopyCode,
       imgCopyCode, objLoadingEffect);
}

void PopupMatchWithFriendReady::SetUp(bool isCreateRoom) {
  _isCreateRoom = isCreateRoom;
  txtTitle->SetKey(isCreateRoom ? "POPUP_MATCH_WITH_FRIEND_WAITING"
                                : "POPUP_MATCH_WITH_FRIEND_JOIN");
  txtContents->SetKey(isCreateRoom ? "POPUP_MATCH_WITH_FRIEND_SHARE_CODE"
                                   : "POPUP_MATCH_WITH_FRIEND_ENTER_CODE");
  btnOk->SetActive(!isCreateRoom);
  infRoomNo->SetActive(!isCreateRoom);
  // The limit follows the protocol's own digit count, so the field cannot drift from the numbers
  // that rooms are given.
  infRoomNo->SetCharacterLimit(MatchRules::RoomNumberDigits);
  btnCancel->SetActive(isCreateRoom);
  // One button: the host copies the number from it, the guest pastes one in.
  imgCopyCode->SetSprite(Sprite::Find(isCreateRoom ? "Kit/icon_copy" : "Kit/icon_paste"));
  // Hidden for both sides at first. For the host its being shown later means that the number has
  // arrived, and the copy button relies on that.
  txtRoomNo->SetActive(false);
  objLoadingEffect->SetActive(isCreateRoom);
  objLoadingEffect->SetAnchoredPosition(isCreateRoom ? HostBusyMarkPosition
                                                     : GuestBusyMarkPosition);
}

void PopupMatchWithFriendReady::PreOpen() {
  SetButtonAction(btnOk, [this] { OnBtnOkClicked(); });
  SetButtonAction(btnCopyCode, [this] { OnBtnCopyCodeClicked(); });
  SetButtonAction(btnCancel, [this] { CancelAndLeaveRoom(true); });
  SetButtonAction(btnClose, [this] { CancelAndLeaveRoom(true); });
  // Registered before CreateRoom is called, so that the notice of a finished room cannot come
  // before there is a receiver for it.
  ObserverManager::Instance()->Register(this, EObserverKey::RelayOnCreatedPrivateRoom);
  ObserverManager::Instance()->Register(this, EObserverKey::RelayOnJoinRoomFailed);
  if (_isCreateRoom) CreateRoom();
}

// Success leaves the waiting flag up on purpose: the request was accepted, but the number is only
// there when OnReceive gets the created notice and lowers the flag. Failure lowers it here, since
// no notice is then waited for and a cancel would otherwise wait on it.
Task<> PopupMatchWithFriendReady::CreateRoom() {
  _isWaitingCreateRoom = true;
  if (co_await Server::Instance()->Relay->CreatePrivateRoom()) co_return;
  _isWaitingCreateRoom = false;
  objLoadingEffect->SetActive(false);
}

// Only the host has a time limit: 300000 milliseconds divided by 1000.0 gives 300 seconds. A guest
// may take as long as they like to type.
void PopupMatchWithFriendReady::PostOpen() {
  if (!_isCreateRoom) return;
  // Through the cancel, so that a room still being made is waited for before it is given up.
  _autoClose = CallAfter(this, TimeForAutoClose / 1000.0, [this] { CancelAndLeaveRoom(true); });
}

void PopupMatchWithFriendReady::PreClose() {
  _autoClose.Stop();
  ObserverManager::Instance()->Unregister(this);
}

// A join failure carries its return code under the notice's own key, with 0 if there is none. What
// passes that check is taken as the created notice, and it counts only while a room is awaited:
// the exchange reads and lowers the flag in one step, so a repeat, or a notice after LeaveRoom,
// changes nothing.
void PopupMatchWithFriendReady::OnReceive(EObserverKey key, Hashtable& param) {
  if (key == EObserverKey::RelayOnJoinRoomFailed) {
    return ShowErrorPopup(AlertTitle, JoinErrorKey(param.Get(key, 0)));
  }
  if (!std::exchange(_isWaitingCreateRoom, false)) return;
  objLoadingEffect->SetActive(false);
  txtRoomNo->SetText(RelayHelper::GetRoomProperty(RelayHelper::CustomProperty::RoomNumber, ""));
  txtRoomNo->SetActive(true);
}

void PopupMatchWithFriendReady::OnBtnCopyCodeClicked() {
  if (!_isCreateRoom) return infRoomNo->SetText(Host::Current().Clipboard());
  // Until the number is shown there is nothing to copy.
  if (!txtRoomNo->ActiveSelf()) return;
  ExtensionMethod::CopyToClipboard(txtRoomNo->GetText());
  RelayNotices::Notify("POPUP_MATCH_WITH_FRIEND_CODE_COPIED");
}

Task<> PopupMatchWithFriendReady::OnBtnOkClicked() {
  // Pressed as the popup goes, the number was looked up, out of the few lookups that the backend
  // allows, for a room that nobody would join, and a refusal was told over the lobby.
  if (_isTranslating || IsClosing()) co_return;
  if (infRoomNo->GetText().empty()) {
    co_return ShowErrorPopup(AlertTitle, "POPUP_MATCH_WITH_FRIEND_GAME_ID_ERROR");
  }
  // Lowered on every way out of the task, so the guest can try again after a failed lookup.
  const ScopedFlag translating(_isTranslating);
  objLoadingEffect->SetActive(true);
  const ResponseData response = co_await Server::Instance()->MatchTranslateV2(
      ServerModel::Instance()->Token(), infRoomNo->GetText());
  // A failed lookup only takes the busy mark away here. After a success the mark stays on while
  // the join runs, and a popup that began to close during the wait joins nothing.
  if (!response.Success) {
    objLoadingEffect->SetActive(false);
  } else if (!IsClosing()) {
    JoinRoom(response);
  }
}

// Checks everything before touching the connection, so a refused match leaves the relay as it was.
// Each refusal goes through ShowErrorPopup, which gives the guest the buttons back.
void PopupMatchWithFriendReady::JoinRoom(const ResponseData& match) {
  const std::string matchId = match.GetResponseModelData("match_id");
  if (matchId.empty()) {
    return ShowErrorPopup(ServerErrorTitle, "POPUP_MATCH_WITH_FRIEND_GAME_ID_ERROR");
  }
  const std::string type = match.GetResponseModelData("match_type");
  if (type.empty()) {
    return ShowErrorPopup(ServerErrorTitle, "POPUP_MATCH_WITH_FRIEND_MATCH_TYPE_NOT_DEFINED");
  }
  // Only a clear contradiction is refused: in co-op mode a type containing "pvp" stops here, while
  // a type naming neither mode passes both checks.
  if (Match3Config::IsCoOpMode() && Contains(type, "pvp")) {
    return ShowErrorPopup(AlertTitle, "FRIEND_MATCH_GAME_TYPE_NOT_MATCHED_PVP");
  }
  if (Match3Config::IsPvpMode() && Contains(type, "coop")) {
    return ShowErrorPopup(AlertTitle, "FRIEND_MATCH_GAME_TYPE_NOT_MATCHED_COOP");
  }
  const std::string region = match.GetResponseModelData("region");
  if (region.empty()) {
    return ShowErrorPopup(ServerErrorTitle, "POPUP_MATCH_WITH_FRIEND_REGION_NOT_DEFINED");
  }

  // A room is reached only through its own region, so the present connection is left before the
  // region is fixed and JoinMatch runs. The false keeps the popup open for the join.
  if (region != RelayNetwork::Client().Region()) {
    LeaveRoom(false);
    RelayNetwork::Client().FixedRegion = region;
  }
  Match3Config::AiPlay = false;
  GameConfig::LocalTest = false;
  Server::Instance()->Relay->JoinMatch(matchId);
  // Locked while the join is under way; a failure notice unlocks both through ShowErrorPopup.
  btnOk->SetInteractable(false);
  btnClose->SetInteractable(false);
}

void PopupMatchWithFriendReady::ShowErrorPopup(std::string_view titleKey,
                                               std::string_view contentsKey) {
  btnOk->SetInteractable(true);
  btnClose->SetInteractable(true);
  objLoadingEffect->SetActive(false);
  PopupManager::Instance()->ShowAlertOneButton(LocaleUtil::ToLocale(titleKey),
                                               LocaleUtil::ToLocale(contentsKey));
}

// Safe to call from several places at once, since a second call returns while the first still
// waits.
Task<> PopupMatchWithFriendReady::CancelAndLeaveRoom(bool closePopup) {
  if (_isCancelling) co_return;
  const ScopedFlag cancelling(_isCancelling);
  if (_isWaitingCreateRoom) {
    PopupManager::Instance()->ShowLoading(false);
    // Ends when the created notice or a failed request lowers the flag. Closing has to end it too,
    // because PreClose unregisters the receiver and the notice would no longer arrive.
    co_await WaitFor([this] { return !_isWaitingCreateRoom || IsClosing(); });
    PopupManager::Instance()->HideLoading();
  }
  // With the friend already in the room, the match is about to close this popup.
  if (!Server::Instance()->Relay->IsReadyForGame() && !IsClosing()) LeaveRoom(closePopup);
}

// The backend is told first, while the current room still gives its name; without a room only the
// relay is left. Lowering the waiting flag makes OnReceive ignore a created notice that comes
// late.
void PopupMatchWithFriendReady::LeaveRoom(bool closePopup) {
  if (const auto* room = RelayNetwork::CurrentRoom()) {
    // The request outlives this popup.
    const OwnerScope scope(Owner::Run());
    Server::Instance()->MatchCancel(ServerModel::Instance()->Token(), room->Name);
  }
  _isWaitingCreateRoom = false;
  Server::Instance()->Relay->LeaveRoom(true);
  if (closePopup) ClosePopup();
}

void PopupMatchWithFriendReady::ClosePopupByBackButton(PopupCallback onClosed, bool destroy) {
  // The manager answers `onClosed` itself, whether the close begins now, later or never.
  CancelAndLeaveRoom(true);
}

}  // namespace Lumaris
