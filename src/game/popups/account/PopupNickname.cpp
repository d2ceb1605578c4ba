/*
 * Runs the dialog in two modes: the first name, which has to be given, and the paid change, which
 * shows a price and a close button. SetUp has to pick the mode before PreOpen reads it. Both
 * buttons lead to OnSubmitClicked, which checks the name locally, sends it to the server and, on
 * success, notifies the lobby. The first-name mode then closes, while the change mode turns into a
 * result view whose button runs the same handler again, this time just to close.
 */
#include "game/popups/account/PopupNickname.h"

#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/InputField.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/account/SystemPrice.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

constexpr int DefaultMaxLength = 8;

int MaxLength() {
  return StaticsExtensions::GetSystem(StaticSystem::NicknameMaxLength, DefaultMaxLength);
}

}  // namespace

void PopupNickname::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtTitle, txtNicknameLengthInfo, txtChangeNicknamePrice, txtNicknameUpdated);
  BIND(infNickname, imgPayingType, btnSubmit, btnChangeNickname, btnClose);
}

void PopupNickname::SetUp(bool change) {
  _isNicknameChangePopup = change;
  _hasNicknameChanged = false;
}

void PopupNickname::PreOpen() {
  txtTitle->SetKey(_isNicknameChangePopup ? "POPUP_ALERT_TITLE" : "POPUP_NICKNAME_TITLE");
  txtNicknameLengthInfo->SetText(
      Format(LocaleUtil::ToLocale("POPUP_NICKNAME_MAX_LENGTH"), MaxLength()));
  // The field takes no more than the hint names, so a long name is cut as it is typed rather than
  // refused at OK with the text for any name that cannot be used.
  infNickname->SetCharacterLimit(MaxLength());
  btnClose->SetActive(_isNicknameChangePopup);
  btnChangeNickname->SetActive(_isNicknameChangePopup);
  btnSubmit->SetActive(!_isNicknameChangePopup);
  txtNicknameUpdated->SetActive(false);
  if (_isNicknameChangePopup) {
    ShowSystemPrice(StaticSystem::ChangeNicknamePrice, *imgPayingType, *txtChangeNicknamePrice);
  }

  SetCloseButton(btnClose);
  SetButtonAction(btnChangeNickname, [this] { OnSubmitClicked(); });
  SetButtonAction(btnSubmit, [this] { OnSubmitClicked(); });
  Analytics::LogEventToBoth("lobby_name");
}

// A first nickname must be given; only a change may be dismissed.
void PopupNickname::OnDimmedBgClicked() {
  if (_isNicknameChangePopup) ClosePopup();
}

// The empty name is refused first, because all_of holds for an empty range. The current name is
// refused only in change mode, where it would be a purchase without effect. Length counts UTF-16
// units, so a character outside the basic plane uses two: with a limit of 8, four of them fill it.
bool PopupNickname::ValidCheck(const std::string& name) const {
  const std::string& current = ServerModel::Instance()->UserInit.Account.Profile.Nickname;
  if (IsNullOrEmpty(name) || (_isNicknameChangePopup && name == current)) return false;
  return std::ranges::all_of(ToUtf32(name), IsShownLetterOrDigit) &&
         Utf16Length(name) <= MaxLength();
}

Task<> PopupNickname::OnSubmitClicked() {
  if (_isSubmitting || IsClosing()) co_return;
  // Reached from the button of the result view: the name is already set, so nothing is sent again.
  if (_hasNicknameChanged) co_return co_await ClosePopup();
  const Ref<PopupManager> popups = PopupManager::Instance();
  // Copied before the first wait, so the name that HoldsAlready compares is the one that was sent.
  const std::string name = infNickname->GetText();
  if (!ValidCheck(name)) {
    popups->ShowAlert("POPUP_NICKNAME_INVALID_NAME");
    co_return;
  }

  // Held until the coroutine ends, so a failed request leaves the popup ready for another try.
  const ScopedFlag submitting(_isSubmitting);
  const ResponseData response = co_await popups->WhileLoading(
      Server::Instance()->AccountProfileNicknameUpdate(ServerModel::Instance()->Token(), name));
  if (!response.Success && !co_await HoldsAlready(name)) co_return;

  _hasNicknameChanged = true;
  ObserverManager::Instance()->Notify(EObserverKey::LobbyNickNameUpdated);
  if (_isNicknameChangePopup) co_return ShowChanged();
  ClosePopup();
}

// Takes the name by value, since a coroutine keeps its own copy across the wait. The comparison
// relies on the account request having refreshed ServerModel; if that request fails, the answer is
// no.
Task<bool> PopupNickname::HoldsAlready(std::string name) {
  const ResponseData account = co_await PopupManager::Instance()->WhileLoading(
      Server::Instance()->Account(ServerModel::Instance()->Token()));
  if (!account.Success) co_return false;
  co_return ServerModel::Instance()->UserInit.Account.Profile.Nickname == name;
}

void PopupNickname::ShowChanged() {
  infNickname->SetActive(false);
  txtNicknameLengthInfo->SetActive(false);
  btnChangeNickname->SetActive(false);
  txtNicknameUpdated->SetActive(true);
  // PreOpen hid this button in change mode; from here on it is the one that closes the popup.
  btnSubmit->SetActive(true);
}

}  // namespace Lumaris
