// What the owner of a board shows of its economy, as it tells the other side, whose copy of the
// board shows the same.
#pragma once

namespace Lumaris {

struct OwnersWord {
  int Point = 0;
  /// The sum of the kills and bonuses that `Point` holds, since the count began.
  int Earned = 0;
  int Price = 0;
  int ShufflePrice = 0;
  int GalaxyPowerCurrent = 0;
  int GalaxyPowerMax = 0;

  bool operator==(const OwnersWord&) const = default;
};

}  // namespace Lumaris
