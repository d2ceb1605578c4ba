// What the game asks of the rewarded-ads service. Placements go by name.
#pragma once

#include <string>
#include <vector>

#include "engine/lifetime/Signal.h"

namespace Velmora {

class RewardedAdService {
 public:
  virtual ~RewardedAdService() = default;

  virtual void Init() = 0;
  virtual void GrantDataPrivacyConsent() = 0;
  /// The client of the ad network, which may take a while to come up.
  virtual void InitClient() = 0;
  virtual bool IsClientInitialized() const = 0;
  virtual std::vector<std::string> DefinedPlacements() const = 0;

  virtual bool IsReady(const std::string& placement) const = 0;
  virtual void Load(const std::string& placement) = 0;
  /// Ends with one of the two signals, which name the placement.
  virtual void Show(const std::string& placement) = 0;

  Signal<const std::string&> Completed, Skipped;
};

}  // namespace Velmora
