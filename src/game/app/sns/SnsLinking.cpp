// Linking the guest account to a provider's identity.
#include "base/Enum.h"
#include "base/ScopeGuard.h"
#include "game/app/GameManager.h"
#include "game/app/sns/Sns.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"

namespace Velmora {
namespace {

using Lumaris::PopupBase;
using Lumaris::PopupManager;
using Lumaris::ResponseData;
using Lumaris::Server;
using Lumaris::ServerModel;

constexpr float NotificationSeconds = 2;

void Notify(std::string text) {
  PopupManager::Instance()->ShowNotification(std::move(text), NotificationSeconds);
}

void NotifyBadAnswer(const std::string& platformName, std::string_view stepKey) {
  Notify(LocaleUtil::ToLocale("RESPONSE_MODEL_ERROR") + "\nTarget:" + platformName + ", " +
         LocaleUtil::ToLocale(stepKey));
}

Task<ResponseData> RequestCheck(const Sns& sns) {
  return Server::Instance()->LinkCheck(ServerModel::Instance()->Token(), sns.GetPlatformName(),
                                       sns.GetPlatformId(), sns.GetPlatformToken());
}

// The guest id is passed separately because the current controller is already the provider's, so
// the getters no longer describe the guest.
Task<ResponseData> RequestLink(const Sns& sns) {
  return Server::Instance()->LinkPlatform(ServerModel::Instance()->Token(), Sns::GetGuestUniqueId(),
                                          sns.GetPlatformName(), sns.GetPlatformId(),
                                          sns.GetPlatformToken(), "guest");
}

/// Nothing when the check failed, which the player has then been told.
Task<std::optional<Json>> CheckLink(Ref<Sns> sns, Sns::PlatformType type) {
  ResponseData response = co_await RequestCheck(*sns);
  // Only an expired Apple session earns a second check, made with the new session. If signing in
  // again fails, the response is still the first refusal, and the alert shows the sign-in's own
  // message.
  if (!response.Success && Sns::NeedsAppleReLogin(type, response.ErrorCode)) {
    const std::string failure = co_await sns->ReLoginWithApple();
    if (failure.empty()) response = co_await RequestCheck(*sns);
    if (!response.Success) {
      PopupManager::Instance()->ShowAlert(failure.empty() ? "UNKNOWN_ERROR" : failure);
    }
  }
  if (!response.Success) co_return std::nullopt;
  co_return std::optional<Json>(std::in_place, response.ResponseModels);
}

}  // namespace

Task<> Sns::TryToLinkSns(PlatformType type) {
  // A link spans several awaits, so a second call can arrive while one is running; it returns
  // without effect.
  if (_isLinking) co_return;
  ScopedFlag linking(_isLinking);
  // The cache may still hold the guest's id. SnsFbController would take any cached id for its own
  // and try to link the guest to itself.
  RemoveCachedPlatformData();
  const std::string failure = co_await Login(type);
  if (failure.empty() && co_await LinkSns(type)) {
    ObserverManager::Instance()->Notify(EObserverKey::LobbySnsLoggedIn);
    // Set before the reset and held in a static, so that it outlives this object.
    JustLinked = type;
    co_return Lumaris::GameManager::ResetApp();
  }
  Notify(LocaleUtil::ToLocale(failure));
  co_await LoginAsGuestAgain();
}

Task<> Sns::LoginAsGuestAgain() {
  Log::Info("[SNS] LoginAsGuestAgain");
  PopupManager::Instance()->ShowLoading();
  // Clears whatever the provider's sign-in has cached, such as its session expiry, before the
  // guest's controller replaces the provider's.
  RemoveCachedPlatformData();
  co_await Login(PlatformType::guest);
  PopupManager::Instance()->HideLoading();
}

// Shows the loading overlay for the check. From there it comes down either in LinkKeepingGuest or
// right after the check, before any notice or choice appears.
Task<bool> Sns::LinkSns(PlatformType type) {
  const Ref<PopupManager> popups = PopupManager::Instance();
  popups->ShowLoading();
  const std::optional<Json> check = co_await CheckLink(this, type);
  // A true flag means that the identity is free to link, so the guest account is kept and nothing
  // needs choosing.
  if (check && check->GetBool("success")) co_return co_await LinkKeepingGuest(type);
  popups->HideLoading();
  if (!check) co_return false;

  const std::string name = EnumName(type);
  // The choice needs both accounts' records, keyed "guest" and, for Apple, "apple". A reply
  // without "success" is reported as the check step, and one that lacks only a record as the link
  // step.
  if (!check->Has("success") || !check->Has("guest") || !check->Has(name)) {
    NotifyBadAnswer(name, check->Has("success") ? "[API_SNS_LINK]" : "[API_SNS_CHECK]");
    co_return false;
  }
  // The identity has an account of its own, so the player chooses which one to keep.
  const Hashtable results = co_await PopupBase::AwaitClosed(
      co_await popups->ShowPopupSnsLinkChoose(type, (*check)[name], (*check)["guest"]));
  // A choice popup that could not open ends like one closed without a link: back at the guest.
  co_return results.Get("linked", false);
}

// Begins under the check's loading overlay, and takes it down.
Task<bool> Sns::LinkKeepingGuest(PlatformType type) {
  const Ref<PopupManager> popups = PopupManager::Instance();
  ResponseData response = co_await RequestLink(*this);
  popups->HideLoading();
  // The overlay is already down while the player signs in again. If that fails, the first refusal
  // stays in response and is what the alert below reports.
  if (NeedsAppleReLogin(type, response.ErrorCode) && (co_await ReLoginWithApple()).empty()) {
    popups->ShowLoading();
    response = co_await RequestLink(*this);
    popups->HideLoading();
  }
  // The request can succeed while the reply's own flag says that the link was not made, so both
  // must hold.
  if (!response.Success || !response.ResponseModels.GetBool("success")) {
    popups->ShowAlert(response.Message.empty() ? "UNKNOWN_ERROR" : response.Message);
    co_return false;
  }
  // TryToLinkSns has emptied the cache, so the linked identity is stored here for the start that
  // follows the app reset.
  CacheUserId(type, GetPlatformId());
  co_return true;
}

}  // namespace Velmora
