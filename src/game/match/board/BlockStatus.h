// A board's blocks in the compact form that swaps and shuffles send to the peer.
#pragma once

#include <cstdint>
#include <vector>

#include "game/Namespace.h"

namespace Lumaris {

struct BlockStatus {
  /// Whether it describes a board of the current size with only blocks that can exist. The ids
  /// may be short or missing.
  bool IsValid() const;

  // For a cell of a valid status.
  /// -1 when unknown.
  int IdAt(int index) const;
  int GalaxyPowerAt(int index) const;
  uint8_t GaugeAt(int index) const;

  // One entry a cell; an empty cell has id -1, type -1 and level 0.
  std::vector<int> BlockIds;
  std::vector<int> Types;
  std::vector<uint8_t> Levels;
  /// Pairs of cell and value, for the blocks whose galaxy power is above 1.
  std::vector<uint8_t> GalaxyPowers;
  /// Pairs of cell and value, for the blocks of gauge skills.
  std::vector<uint8_t> GaugeData;
};

}  // namespace Lumaris
