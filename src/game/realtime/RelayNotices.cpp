#include "game/realtime/RelayNotices.h"

#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"

namespace Lumaris::RelayNotices {
namespace {

constexpr int NotificationSeconds = 2;

}  // namespace

void LogStatus(std::string_view text) {
  Server::Instance()->SendLog(ServerLogKey::GameStatus, text);
}

void Notify(std::string_view textKey) {
  PopupManager::Instance()->ShowNotification(LocaleUtil::ToLocale(textKey), NotificationSeconds);
}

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
  co_await PopupManager::Instance()->AwaitAllPopupClosed();
  co_await Alert(std::move(text), "POPUP_ALERT_TITLE", std::move(closesWhen));
}

}  // namespace Lumaris::RelayNotices
