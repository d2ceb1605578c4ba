/*
 * Checks a board description and reads single cells from it. The accessors look up sparse pairs
 * and fall back to a neutral value, so `IsValid` has to pass before they are relied on.
 */
#include "game/match/board/BlockStatus.h"

#include <algorithm>

#include "game/match/Match3Config.h"
#include "game/match/board/EBlockType.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"

namespace Lumaris {
namespace {

bool ArePairsValid(const std::vector<uint8_t>& pairs, int minValue) {
  if (pairs.size() % 2 != 0) return false;
  for (size_t i = 0; i < pairs.size(); i += 2) {
    if (!IndexUtil::IsOnBoard(pairs[i]) || pairs[i + 1] < minValue) return false;
  }
  return true;
}

// With the pairs {5, 3}, cell 5 gives 3 and another cell the fallback; of duplicates the first
// counts.
uint8_t FindValue(const std::vector<uint8_t>& pairs, int index, uint8_t fallback) {
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] == index) return pairs[i + 1];
  }
  return fallback;
}

bool IsTypeValid(int number) {
  const auto type = static_cast<EBlockType>(number);
  return type == EBlockType::NotDefined || IsPlaceableBlock(type);
}

}  // namespace

bool BlockStatus::IsValid() const {
  // The size tests must come first: `std::ranges::max` needs a non-empty range.
  return std::ssize(Types) == StageData::BlockTotal && Levels.size() == Types.size() &&
         std::ranges::all_of(Types, IsTypeValid) &&
         std::ranges::max(Levels) <= Match3Config::MaxBlockLevel &&
         ArePairsValid(GalaxyPowers, 1) && ArePairsValid(GaugeData, 0);
}

int BlockStatus::IdAt(int index) const {
  // Negative ids other than -1 also become -1.
  return index < std::ssize(BlockIds) ? std::max(BlockIds[index], -1) : -1;
}

int BlockStatus::GalaxyPowerAt(int index) const { return FindValue(GalaxyPowers, index, 1); }
uint8_t BlockStatus::GaugeAt(int index) const { return FindValue(GaugeData, index, 0); }

}  // namespace Lumaris
