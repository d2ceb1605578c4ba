#include "game/match/Match3BridgeData.h"

#include <algorithm>

#include "base/Log.h"
#include "game/match/Match3Config.h"
#include "game/match/board/EBlockType.h"

namespace Lumaris {
namespace {

bool IsStartingBoard(const std::vector<int>& types) {
  // A longer array is from a master that dealt at the size of its last solo event.
  return std::ssize(types) >= Match3Config::DefaultRowCount * Match3Config::DefaultColCount &&
         std::ranges::all_of(types,
                             [](int type) { return IsNormalBlock(static_cast<EBlockType>(type)); });
}

}  // namespace

std::optional<Match3BridgeData> Match3BridgeData::ParseBridgeData(std::vector<int> masterTypes,
                                                                  std::vector<int> slaveTypes) {
  if (IsStartingBoard(masterTypes) && IsStartingBoard(slaveTypes)) {
    return Match3BridgeData{std::move(masterTypes), std::move(slaveTypes)};
  }
  Log::Error("[Match3BridgeData] Dropped starting boards that cannot be played");
  return std::nullopt;
}

}  // namespace Lumaris
