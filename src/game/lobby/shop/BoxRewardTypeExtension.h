// Tells the kinds of boxes apart.
#pragma once

#include "game/Namespace.h"
#include "game/data/rewards/RewardTypes.h"

namespace Lumaris {

namespace BoxRewardTypeExtension {

/// One of the four class boxes that the shop sells.
constexpr bool IsRoyalGoods(BoxRewardType type) {
  return type >= BoxRewardType::Gold && type <= BoxRewardType::Origin;
}

}  // namespace BoxRewardTypeExtension

}  // namespace Lumaris
