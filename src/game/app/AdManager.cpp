#include "game/app/AdManager.h"

#include <algorithm>

#include "base/Enum.h"
#include "game/app/UserTokenManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/popups/PopupManager.h"
#include "game/popups/common/PopupAlert.h"
#include "platform/Platform.h"
#include "platform/ads/RewardedAdService.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

constexpr double ClientCheckSeconds = 1;
constexpr double PreloadIntervalSeconds = 5;
constexpr int MaxLoadTries = 4;
constexpr int LoadWaitMs = 500;

RewardedAdService& Service() { return Platform::Require<RewardedAdService>(); }

void LogNotDefined(AdManager::EPlacement placement) {
  Log::Error("NotDefined AdPlacement - {}", placement);
}

}  // namespace

void AdManager::OnEnable() {
  _completed = Service().Completed.Subscribe(this, [this](auto&) { OnRewardedAdCompleted(); });
  _skipped = Service().Skipped.Subscribe(this, [this](auto&) { OnRewardedAdSkipped(); });
}

void AdManager::OnDisable() {
  _completed.Dispose();
  _skipped.Dispose();
}

void AdManager::Initialize() {
  Service().Init();
  Service().GrantDataPrivacyConsent();
  SetReady();
}

void AdManager::SetReady() {
  Service().InitClient();
  _status = EStatus::None;
  _placements.clear();
  const std::vector<std::string> defined = Service().DefinedPlacements();
  for (const EPlacement placement : EnumValues<EPlacement>()) {
    const auto found = std::ranges::find(defined, EnumName(placement));
    if (found == defined.end()) {
      LogNotDefined(placement);
    } else {
      _placements[placement] = *found;
    }
  }
  ReadyForRewardedAd();
}

Task<> AdManager::ReadyForRewardedAd() {
  while (true) {
    while (!Service().IsClientInitialized()) co_await WaitSeconds(ClientCheckSeconds);
    bool isAllReady = true;
    for (const auto& [placement, name] : _placements) {
      if (Service().IsReady(name)) continue;
      Service().Load(name);
      isAllReady = false;
    }
    if (isAllReady) break;
    co_await WaitSeconds(PreloadIntervalSeconds);
  }
  Log::Info("[AdManager] All rewardedAd has been ready");
}

Task<> AdManager::Show(EPlacement placement, Callback callback) {
  if (_status != EStatus::None) co_return;
  if (!_placements.contains(placement)) {
    LogNotDefined(placement);
    if (callback) callback(false);
    co_return;
  }
  const std::string name = _placements.at(placement);
  Attribution::SendEvent("af_ad_view", {{"af_adrev_ad_type", EnumName(placement)}});
  _status = EStatus::Loading;
  _callback = std::move(callback);
  PopupManager::Instance()->ShowLoading();

  for (int tries = 0; tries < MaxLoadTries && !Service().IsReady(name); ++tries) {
    Service().Load(name);
    co_await TaskExtension::Delay(LoadWaitMs);
  }
  if (!Service().IsReady(name)) {
    PopupManager::Instance()->HideLoading();
    co_return co_await ShowNotReadyAlert(placement);
  }
  // The token must outlast the ad, for the claim. When it cannot be renewed the app restarts.
  if (!co_await UserTokenManager::Instance()->RefreshToken()) co_return;
  PopupManager::Instance()->HideLoading();
  _status = EStatus::Watching;
  Service().Show(name);
}

Task<bool> AdManager::Watch(EPlacement placement) {
  if (_status != EStatus::None) co_return false;
  const Completion<bool> watched;
  Show(placement, [watched](bool isWatched) { watched.Set(isWatched); });
  co_return co_await watched;
}

Task<> AdManager::ShowNotReadyAlert(EPlacement placement) {
  // Only its second button tries again. Swept with no press, by a match that begins or by the
  // network's alert, it tried again all the same, and the ad or its question came back over
  // whatever had taken the screen; the back key and a tap beside it give up as well.
  const auto onClosed = [this, placement](bool givesUp) {
    // Giving up forgets the callback, so that a stray completion later cannot answer it with true.
    if (givesUp) return Finish(false);
    _status = EStatus::None;
    Show(placement, _callback);
  };
  const Ref<PopupAlert> alert = co_await PopupManager::Instance()->ShowAlertTwoButton(
      LocaleUtil::ToLocale("POPUP_ALERT_TITLE"), LocaleUtil::ToLocale("REWARDED_AD_NOT_READY"),
      Guarded(this, onClosed), "POPUP_BTN_OK", "POPUP_BTN_RETRY", true);
  // A refused alert never closes, and would bar every later ad.
  if (!alert) Finish(false);
}

void AdManager::OnRewardedAdCompleted() {
  ReadyForRewardedAd();
  Finish(true);
}

void AdManager::Finish(bool isWatched) {
  _status = EStatus::None;
  if (const Callback callback = std::exchange(_callback, nullptr)) callback(isWatched);
}

}  // namespace Lumaris
