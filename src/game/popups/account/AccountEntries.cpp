// The entries of the start-up and account popups, and of the web pages.
#include "base/Text.h"
#include "game/app/WebPageConfig.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/app/VelmoraUtils.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/account/PopupChangeLanguage.h"
#include "game/popups/account/PopupCredit.h"
#include "game/popups/account/PopupMaintenance.h"
#include "game/popups/account/PopupNickname.h"
#include "game/popups/account/PopupNoticeNewTower.h"
#include "game/popups/account/PopupPushAlert.h"
#include "game/popups/account/PopupReport.h"
#include "game/popups/account/PopupResetMatchInfo.h"
#include "game/popups/account/PopupServiceShutDown.h"
#include "game/popups/account/PopupTermsPrivacy.h"
#include "platform/desktop/WebView.h"

namespace Lumaris {
namespace {

// Long enough to read an address by.
constexpr float LinkNotOpenedSeconds = 4;

// Lower case matters to ShowPopupGameManual, which compares the code with "kr" and "jp".
std::string Country() { return ToLower(VelmoraUtils::CountryCode); }

}  // namespace

// The inner task yields a PopupTermsPrivacy reference, so it is awaited here and its result
// converted to the base type. The result is empty when the entry was refused.
PopupManager::Shown<PopupBase> PopupManager::ShowPopupTermsPrivacy() {
  co_return co_await Show<PopupTermsPrivacy>();
}

PopupManager::Shown<PopupServiceShutDown> PopupManager::ShowPopupServiceShutDown() {
  co_return co_await Show<PopupServiceShutDown>();
}

// Without this notice the player would be left on a screen that goes nowhere.
void PopupManager::ShowPopupMaintenance(int64_t start, int64_t end) {
  // Insist may run the lambda long after this function has returned, so both times are captured by
  // value. While a popup is being made, or one of this class is open or reserved, the call waits.
  // A second notice therefore appears once the first has closed.
  Insist<PopupMaintenance>([=, this] { return Show<PopupMaintenance>(start, end); });
}

void PopupManager::ShowPopupMaintenance(std::string notice) {
  Insist<PopupMaintenance>([=, this] { return Show<PopupMaintenance>(notice); });
}

// ShowWith is used instead of Show because the close callback has to travel in the options. If a
// change is refused, no popup is made and `callback` does not run.
void PopupManager::ShowPopupNickname(bool change, Action callback) {
  const auto show = [=, this] {
    return ShowWith<PopupNickname>([change](PopupNickname& popup) { popup.SetUp(change); },
                                   {.onClosed = IgnoringResults(callback)});
  };
  // A change asked for while another popup is being made is simply dropped. The first nickname
  // goes through Insist, which calls `show` once it would be accepted.
  change ? show() : Insist<PopupNickname>(show);
}

void PopupManager::ShowPopupChangeLanguage() { Show<PopupChangeLanguage>(); }

void PopupManager::ShowPopupReport(std::string userId) { Show<PopupReport>(std::move(userId)); }

void PopupManager::ShowPopupResetMatchInfo() { Show<PopupResetMatchInfo>(); }

void PopupManager::ShowPopupPushAlert(PushStatus status) { Show<PopupPushAlert>(status); }

void PopupManager::ShowPopupCredit() { Show<PopupCredit>(); }

PopupManager::Shown<PopupBase> PopupManager::ShowPopupNoticeNewTower(std::vector<int> newTowerIds,
                                                                     Action callback) {
  // This can stay suspended for a whole match, since ShowAtHome waits for the player to be home.
  // The callback is subscribed only after the popup has been presented, and not at all when a
  // duplicate was refused and `popup` is empty.
  const Ref<PopupBase> popup = co_await ShowAtHome<PopupNoticeNewTower>(std::move(newTowerIds));
  if (popup && callback) popup->OnPopupClosed.Subscribe(this, IgnoringResults(callback));
  co_return popup;
}

void PopupManager::ShowPopupCancellation() {
  OpenLink(WebPageConfig::Url("cancellation", Country()));
}

void PopupManager::ShowPopupRoyalBoxProbability() {
  OpenLink(WebPageConfig::Url("boxProbability", Country()));
}

void PopupManager::ShowPopupGameManual() {
  const std::string url = StaticsExtensions::GetSystem(StaticSystem::GameIntroductionUrl, "");
  // Without an address in the static data nothing happens, and no toast is shown either.
  if (IsNullOrEmpty(url)) return;
  const std::string country = Country();
  // The address is a pattern that takes a suffix for the country: "kr" gives none, "jp" gives
  // "_jp", and any other, such as "us", gives "_en".
  OpenLink(Format(url, country == "kr" ? "" : country == "jp" ? "_jp" : "_en"));
}

// `notOpened` is a finished text, not a key. It matters only when WebView::Open returns false.
void PopupManager::OpenLink(std::string_view url, std::string notOpened) {
  if (WebView::Open(url)) return;
  ShowNotification(
      notOpened.empty() ? LocaleUtil::ToLocale("COMMON_LINK_NOT_OPENED") : std::move(notOpened),
      LinkNotOpenedSeconds);
}

}  // namespace Lumaris
