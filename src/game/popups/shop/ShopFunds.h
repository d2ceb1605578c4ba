// What happens when the player cannot pay.
#pragma once

#include "game/Namespace.h"
#include "game/data/rewards/RewardParser.h"

namespace Lumaris::ShopFunds {

/// Whether the player has `price` of that currency. If not, an alert says so, and its closing
/// closes every popup and scrolls the shop to the packs of that currency.
bool Require(RewardParser::RewardType currency, int price);

}  // namespace Lumaris::ShopFunds
