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

Task<> Alert(std::string text, std::string titleKey) {
  const Completion<> closed;
  // It waits its turn behind another alert, and behind live play, since a flow goes on only from
  // its closing; it comes even if that flow is stopped meanwhile.
  PopupManager::Instance()->RaiseAlert(LocaleUtil::ToLocale(titleKey), std::move(text),
                                       [closed] { closed.Set(); });
  return closed.GetTask();
}

Task<> AlertAlone(std::string text) {
  PopupManager::Instance()->CloseAllPopup();
  co_await PopupManager::Instance()->AwaitAllPopupClosed();
  co_await Alert(std::move(text));
}

}  // namespace Lumaris::RelayNotices
