// The desktop's stand-in for rewarded ads. No ad network is contacted: a dialog lets the player
// watch, skip, or leave the service without ads for a while.
#pragma once

#include <set>

#include "platform/ads/RewardedAdService.h"

namespace Velmora {

class DesktopAds : public RewardedAdService {
 public:
  static constexpr double NoFillSeconds = 15;

  /// Reads the placements from `assets/config/AdPlacements.json`.
  void Init() override;
  void GrantDataPrivacyConsent() override {}
  void InitClient() override { _isInitialized = true; }
  bool IsClientInitialized() const override { return _isInitialized; }
  std::vector<std::string> DefinedPlacements() const override { return _placements; }

  bool IsReady(const std::string& placement) const override { return _loaded.contains(placement); }
  void Load(const std::string& placement) override;
  void Show(const std::string& placement) override;

 private:
  std::vector<std::string> _placements;
  std::set<std::string> _loaded;
  double _noFillUntil = 0;
  bool _isInitialized = false;
};

}  // namespace Velmora
