// The two starting boards of a two-player match, as the room's master has dealt them.
#pragma once

#include <optional>
#include <vector>

#include "game/Namespace.h"

namespace Lumaris {

struct Match3BridgeData {
  /// Nothing, logged, unless each array is a whole two-player board of colours.
  static std::optional<Match3BridgeData> ParseBridgeData(std::vector<int> masterTypes,
                                                         std::vector<int> slaveTypes);

  /// The block type of each cell of the master's own board.
  std::vector<int> BlockTypesMaster;
  std::vector<int> BlockTypesSlave;
};

}  // namespace Lumaris
