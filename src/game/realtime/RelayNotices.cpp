#include "game/realtime/RelayNotices.h"

#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/PopupAlert.h"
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
  // It waits its turn behind another alert, since a flow goes on only from its closing.
  const Ref<PopupManager> popups = PopupManager::Instance();
  popups->Insist<PopupAlert>([=] {
    return popups->ShowAlertOneButton(LocaleUtil::ToLocale(titleKey), text,
                                      [closed] { closed.Set(); });
  });
  return closed.GetTask();
}

Task<> AlertAlone(std::string text) {
  PopupManager::Instance()->CloseAllPopup();
  co_await PopupManager::Instance()->AwaitAllPopupClosed();
  co_await Alert(std::move(text));
}

}  // namespace Lumaris::RelayNotices
