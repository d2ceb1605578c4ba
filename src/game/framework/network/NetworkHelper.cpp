#include "game/framework/network/NetworkHelper.h"

#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/tasks/Wait.h"
#include "game/framework/config/NetworkConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/PopupAlert.h"
#include "game/server/ApiConfig.h"
#include "platform/Platform.h"
#include "platform/http/ConnectivityChecker.h"
#include "platform/http/Http.h"

namespace Velmora::NetworkHelper {
namespace {

using EStatus = ConnectivityChecker::EStatus;

// The waits run on unscaled time, so that a paused game still probes and retries.
constexpr double ProbeIntervalSeconds = 0.5;
constexpr double RetrySeconds = 1;
constexpr float NotificationSeconds = 2;

/// Lives in the check loop, and so exactly as long as the engine.
Ref<ConnectivityChecker> checker;
/// Flows in `WaitForInternetAvailable`.
int waiting = 0;
/// Counts the checker's changes of status, so that a word that waited can tell it is outdated.
int statusChanges = 0;
std::string publicIpCache;

EStatus LastStatus() { return checker ? checker->Status() : EStatus::Pending; }

std::string ProbeUrl() {
  const std::string& configured = NetworkConfig::Instance()->probeUrl;
  if (!configured.empty() && Platform::Options().ServerUrl.empty()) return configured;
  return TrimEnd(Lumaris::ApiConfig::Instance()->GetUrl(), "/") + "/ping";
}

Task<> CheckInternetAsync() {
  ConnectivityChecker own;
  checker = &own;
  own.StatusChanged.Subscribe(&own, [] {
    ++statusChanges;
    OnOnlineStatusChange.Emit(IsInternetAvailable());
  });
  while (true) {
    own.Probe(ProbeUrl());
    co_await WaitSeconds(ProbeIntervalSeconds, EClock::Unscaled);
  }
}

void Notify(std::string_view key) {
  Lumaris::PopupManager::Instance()->ShowNotification(LocaleUtil::ToLocale(key),
                                                      NotificationSeconds);
}

/// The word that the network is back must not stand beside an alert that it was gone, which
/// another flow may have raised while this one's popup was refused: it waits until the player has
/// answered, and a later change outdates it.
Task<> TellReconnected() {
  const int change = statusChanges;
  const Ref<Lumaris::PopupManager> popups = Lumaris::PopupManager::Instance();
  const auto isClear = [popups] {
    return !popups || !popups->HasSameTypePopup<Lumaris::PopupAlert>();
  };
  if (!isClear()) co_await WaitFor(isClear);
  if (change == statusChanges && IsInternetAvailable()) Notify("NETWORK_STATUS_RECONNECTED");
}

}  // namespace

void Initialize() {
  if (!checker) Spawn(Owner::Process(), &CheckInternetAsync);
}

bool IsInternetAvailable() { return LastStatus() == EStatus::Connected; }

bool IsProbeAwaited() {
  if (!checker || !checker->IsProbing()) return false;
  // While the network is held for lost, what the player may do next waits on this answer too.
  return waiting > 0 || (LastStatus() != EStatus::Pending && !IsInternetAvailable());
}

Task<> WaitForInternetAvailable(bool showErrorPopup, bool showErrorNotification) {
  if (IsInternetAvailable()) co_return;
  ++waiting;
  const ScopeGuard done([] { --waiting; });
  while (true) {
    while (LastStatus() == EStatus::Pending) co_await NextFrame();
    if (IsInternetAvailable()) break;
    if (showErrorPopup) {
      co_await Outcome(Lumaris::PopupManager::Instance()->ShowPopupNetworkErrorOneButton(
          LocaleUtil::ToLocale("NETWORK_ERROR_BAD_STATUS"), "", IsBackFromLoss()));
      if (IsInternetAvailable()) break;
    }
    if (showErrorNotification) Notify("NETWORK_ERROR_BAD_STATUS");
    co_await WaitSeconds(RetrySeconds, EClock::Unscaled);
  }
  TellReconnected();
}

std::function<bool()> IsBackFromLoss() {
  return [wasLost = std::make_shared<bool>(!IsInternetAvailable())] {
    if (!IsInternetAvailable()) *wasLost = true;
    return *wasLost && IsInternetAvailable();
  };
}

Task<std::string> GetPublicIp() {
  const std::string url = NetworkConfig::Instance()->publicIpUrl;
  if (!publicIpCache.empty() || url.empty()) co_return publicIpCache;
  const std::string answer = Trim((co_await Http::Get(url)).Body);
  // It goes into another address, so an error page must not pass for one.
  if (Http::IsIpAddress(answer)) publicIpCache = answer;
  co_return publicIpCache;
}

}  // namespace Velmora::NetworkHelper
