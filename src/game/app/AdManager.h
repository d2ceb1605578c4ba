// Rewarded ads, one at a time. The caller claims the reward itself, with the server's `EAdType`,
// which is numbered differently from the placements.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/lifetime/Signal.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

class AdManager : public SceneSingleton<AdManager> {
 public:
  enum class EStatus { None, Loading, Watching };
  /// Named as the ad service defines them.
  enum class EPlacement {
    CoOpTicket,
    AdBox,
    DailyGoodsRefresh,
    AdMessage,
    SoloSupportTowerTicket,
    SoloSupportTowerGalaxyPower,
    SoloChallengeModeTicket,
    SoloChallengeModeGalaxyPower,
  };
  using Callback = std::function<void(bool)>;

  void Initialize();

  /// `callback` hears whether the ad was watched to its end. A request made during another is
  /// ignored, with its callback.
  Task<> Show(EPlacement placement, Callback callback);
  /// `Show` for a task. During another request it gives false at once.
  Task<bool> Watch(EPlacement placement);

 private:
  void OnEnable() override;
  void OnDisable() override;

  void SetReady();
  /// Ends once every placement has an ad.
  Task<> ReadyForRewardedAd();
  Task<> ShowNotReadyAlert(EPlacement placement);
  void OnRewardedAdCompleted();
  void OnRewardedAdSkipped() { Finish(false); }
  void Finish(bool isWatched);

  EStatus _status = EStatus::None;
  Callback _callback;
  /// Only those that the service defines.
  std::map<EPlacement, std::string> _placements;
  Subscription _completed, _skipped;
};

}  // namespace Lumaris
