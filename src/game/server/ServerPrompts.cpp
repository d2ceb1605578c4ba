/*
 * Puts the server client's failures on screen through PopupManager, and through GameManager for
 * the alert that resets the app. ShowError and OfferRetry give tasks to wait on, while the other
 * two return at once.
 */
#include "game/server/ServerPrompts.h"

#include "game/app/GameManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/popups/PopupManager.h"

namespace Lumaris {
namespace {

constexpr float NotificationSeconds = 2;

Task<bool> AskForRetry(std::string text) {
  // The popup's callback and the wait share this answer, which stays empty until a button is
  // pressed.
  const auto pressedOk = std::make_shared<std::optional<bool>>();
  PopupManager::Instance()->ShowPopupNetworkError([pressedOk](bool isOk) { *pressedOk = isOk; },
                                                  text, "POPUP_ALERT_TITLE");
  co_await TaskExtension::WaitUntil([pressedOk] { return pressedOk->has_value(); });
  // The popup's OK means giving up: isOk true gives false, and isOk false gives true, another try.
  co_return !pressedOk->value_or(true);
}

}  // namespace

Task<> ServerPrompts::ShowError(std::string text, std::string buttonKey) {
  // Only the button comes as a locale key, so it alone is translated here.
  return PopupManager::Instance()->ShowPopupNetworkErrorOneButton(std::move(text),
                                                                  LocaleUtil::ToLocale(buttonKey));
}

void ServerPrompts::ShowFatalError(std::string text) {
  PopupManager::Instance()->HideLoading();
  GameManager::AlertAndResetApp(std::move(text));
}

void ServerPrompts::ShowNotification(std::string text) {
  PopupManager::Instance()->ShowNotification(std::move(text), NotificationSeconds);
}

Task<bool> ServerPrompts::OfferRetry(std::string text) { return AskForRetry(std::move(text)); }

}  // namespace Lumaris
