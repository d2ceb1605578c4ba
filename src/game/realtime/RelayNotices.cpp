/*
 * Shows localized notifications and alerts through PopupManager and passes status text to the
 * server's log; word of the other player is first checked against IsMatchDecided, so none is
 * started over a decided match.
 */
#include "game/realtime/RelayNotices.h"

#include "game/app/GameManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/events/RelayMatch3Events.h"
#include "game/server/Server.h"

namespace Lumaris::RelayNotices {
namespace {

constexpr int NotificationSeconds = 2;

// WithdrawPartnerTells takes down only what is listed here, so a new key told of the partner must
// be added too.
constexpr std::string_view PartnerTells[] = {"NETWORK_STATUS_DISCONNECTED_INGAME",
                                             "NETWORK_STATUS_RECONNECTED_INGAME",
                                             "ERROR_OPPONENT_LEFT"};

// A surrender decides the match while its alert is still up, before HasEnded holds, so both are
// asked.
bool IsMatchDecided() {
  return GameManager::Instance()->HasEnded() || RelayMatch3Events::IsSurrenderAlertUp();
}

}  // namespace

void LogStatus(std::string_view text) {
  Server::Instance()->SendLog(ServerLogKey::GameStatus, text);
}

void Notify(std::string_view textKey) {
  PopupManager::Instance()->ShowNotification(LocaleUtil::ToLocale(textKey), NotificationSeconds);
}

void TellOfPartner(std::string_view textKey, float seconds) {
  if (IsMatchDecided()) return;
  PopupManager::Instance()->ShowNotification(LocaleUtil::ToLocale(textKey), seconds);
}

void TellOfPartnersLostLink() {
  if (IsMatchDecided()) return;
  PopupManager::Instance()->ShowNotificationWhile(
      LocaleUtil::ToLocale("NETWORK_STATUS_DISCONNECTED_INGAME"), [] {
        // Looked up at each check and tested for null, so the notification relies on no captured
        // RelayServer; silence that turns into a leaving keeps it up, since IsOpponentAway covers
        // both.
        const Ref<RelayServer>& relay = Server::Instance()->Relay;
        return relay && relay->IsOpponentAway() && !IsMatchDecided();
      });
}

void WithdrawPartnerTells() {
  for (const std::string_view key : PartnerTells) {
    PopupManager::Instance()->WithdrawNotification(LocaleUtil::ToLocale(key));
  }
}

// The text comes already localized, the title as a key.
Task<> Alert(std::string text, std::string titleKey, std::function<bool()> closesWhen) {
  const Completion<> closed;
  // It waits its turn behind another alert, and behind live play, since a flow goes on only from
  // its closing; it comes even if that flow is stopped meanwhile.
  PopupManager::Instance()->RaiseAlert(
      LocaleUtil::ToLocale(titleKey), std::move(text), [closed] { closed.Set(); },
      std::move(closesWhen));
  return closed.GetTask();
}

Task<> AlertAlone(std::string text, std::function<bool()> closesWhen) {
  PopupManager::Instance()->CloseAllPopup();
  // The new alert is raised only after this wait, so it is not among the popups being closed.
  co_await PopupManager::Instance()->AwaitAllPopupClosed();
  co_await Alert(std::move(text), "POPUP_ALERT_TITLE", std::move(closesWhen));
}

}  // namespace Lumaris::RelayNotices
