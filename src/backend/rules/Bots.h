// Computer players: opponents, and company on boards that would otherwise be empty.
#pragma once

#include "backend/Dice.h"
#include "backend/store/Catalog.h"

namespace Velmora::Backend::Bots {

/// Cards like `Player::Card`, with different names and with trophies within the bounds. The more
/// trophies, the rarer and higher the towers.
std::vector<Json> Make(const Catalog& sheets, Dice& random, int count, int minTrophy,
                       int maxTrophy);

/// {id, lv} pairs of those towers, each `upgrades` levels above its first.
Json Deck(const Catalog& sheets, const std::vector<int>& towers, int upgrades);

}  // namespace Velmora::Backend::Bots
