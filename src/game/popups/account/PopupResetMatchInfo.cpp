/*
 * Offers the reset at its price, sends the request on a tap and then turns the same popup into its
 * confirmation. SetUpdated switches between the two views and records which one is showing;
 * OnSubmitClicked reads that record to tell a purchase from a tap that only closes.
 */
#include "game/popups/account/PopupResetMatchInfo.h"

#include "base/ScopeGuard.h"
#include "engine/assets/Fields.h"
#include "game/framework/events/ObserverManager.h"
#include "game/popups/PopupManager.h"
#include "game/popups/account/SystemPrice.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {

void PopupResetMatchInfo::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtContents, txtPrice, txtConfirm, imgPayingType, btnSubmit, btnClose);
}

void PopupResetMatchInfo::PreOpen() {
  // Back to the offer first, so a popup opened again does not start with an earlier result.
  SetUpdated(false);
  ShowSystemPrice(StaticSystem::ResetMatchPrice, *imgPayingType, *txtPrice);
  SetButtonAction(btnSubmit, [this] { OnSubmitClicked(); });
  SetCloseButton(btnClose);
  Analytics::LogEventToBoth("popup_reset_match_info");
}

Task<> PopupResetMatchInfo::OnSubmitClicked() {
  if (_isSubmitting || IsClosing()) co_return;
  if (_matchInfoUpdated) co_return co_await ClosePopup();

  const ScopedFlag submitting(_isSubmitting);
  const ResponseData response = co_await PopupManager::Instance()->WhileLoading(
      Server::Instance()->MatchStatisticsReset(ServerModel::Instance()->Token()));
  // After a failure the offer stays as it was, and leaving the coroutine releases the flag for
  // another try.
  if (!response.Success) co_return;
  SetUpdated(true);
  ObserverManager::Instance()->Notify(EObserverKey::LobbyMatchStatisticsUpdated);
}

void PopupResetMatchInfo::SetUpdated(bool isUpdated) {
  _matchInfoUpdated = isUpdated;
  txtContents->SetKey(isUpdated ? "POPUP_RESET_MATCH_INFO_UPDATED"
                                : "POPUP_RESET_MATCH_INFO_CONTENTS");
  imgPayingType->SetActive(!isUpdated);
  txtPrice->SetActive(!isUpdated);
  // The result view keeps only btnSubmit, whose next tap closes the popup.
  btnClose->SetActive(!isUpdated);
  txtConfirm->SetActive(isUpdated);
}

}  // namespace Lumaris
