// The price of an account service, which the system sheet sets.
#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/StaticsExtensions.h"

namespace Lumaris {

inline void ShowSystemPrice(std::string_view key, Image& icon, Text& amount) {
  const auto [item, count] =
      RewardParser::ParsePriceBnfStyle(StaticsExtensions::GetSystem(key, "dia=>100"));
  icon.SetSprite(
      RewardInfoExtension::ToRewardSprite(RewardInfoExtension::TranslateSimpleItemKey(item)));
  amount.SetText(std::to_string(count));
}

}  // namespace Lumaris
