// The kinds of rewarded ad. The numbers are the ids in the `ads` sheet and in an ad claim.
#pragma once

namespace Velmora {

enum class EAdType {
  AdBox = 1,
  CoOpTicket = 2,
  DailyShopRefresh = 3,
  AdMessage = 4,
  SoloSupportTowerTicket = 5,
  SoloSupportTowerGalaxyPower = 6,
  SoloChallengeModeTicket = 7,
  SoloChallengeModeGalaxyPower = 8,
};

}  // namespace Velmora
