// The kinds of boxes and currencies that rewards come in.
#pragma once

namespace Velmora {

/// The `type` column of the two box sheets.
enum class BoxRewardType {
  None = -1,
  Gold = 1,
  Platinum = 2,
  Dia = 3,
  Origin = 4,
  DailyFree = 5,
  DailyLegend = 6,
  SupportAd = 7,
  CoopKey = 8,
  SeasonDisaster = 9,
  SeasonThunder = 10,
  SeasonExplosion = 11,
  SeasonStorm = 12,
  SpecialOfferCold = 13,
  SpecialOfferDivinity = 14,
  SpecialOfferDimension = 15,
  SpecialOfferHeatwave = 16,
};

enum class CurrencyRewardType {
  NotDefined = -1,
  Dia = 0,
  Gold = 1,
  Trophy = 2,
  CoopKey = 3,
  SeasonPassExp = 4,
  CoopTicket = 5,
  SoloModeCrown = 6,
};

}  // namespace Velmora
