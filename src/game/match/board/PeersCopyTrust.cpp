#include "game/match/board/PeersCopyTrust.h"

#include <algorithm>
#include <utility>

#include "base/Numbers.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/EBlockType.h"

namespace Lumaris {

void PeersCopyTrust::OnReplay(bool asTold) {
  if (asTold || !_settlingMatch) return;
  _settlingMatch = false;
  ++_missedSwaps;
}

BlockStatus PeersCopyTrust::Believe(const BlockStatus& word, BlockWrapper& copy) {
  const int missed = std::exchange(_missedSwaps, 0);
  _settlingMatch = false;
  if (std::exchange(_rebuilt, false) || Takes(word, copy, missed)) return word;
  BlockStatus own = copy.GetCurrentBlockStatus(true);
  for (int cell = 0; cell < std::ssize(own.Levels); ++cell) {
    // Where the peer had no block, the word says nothing of the level.
    if (static_cast<EBlockType>(word.Types[cell]) == EBlockType::NotDefined) continue;
    own.Levels[cell] = std::min(own.Levels[cell], word.Levels[cell]);
  }
  return own;
}

bool PeersCopyTrust::Takes(const BlockStatus& word, const BlockWrapper& copy, int missed) const {
  if (missed == 0) return false;
  // What the word adds over the cells that it would change, as `UpdateBlockStatus` changes them.
  int levels = 0;
  int power = 0;
  for (int cell = 0; cell < std::ssize(word.Types); ++cell) {
    const BlockDataPtr block = copy.DataAt(cell);
    if (!block || static_cast<EBlockType>(word.Types[cell]) == EBlockType::NotDefined) continue;
    levels = SaturatingAdd(levels, word.Levels[cell] - block->Level);
    power = SaturatingAdd(power, word.GalaxyPowerAt(cell) - block->GalaxyPower);
  }
  return levels <= SaturatingMultiply(missed, LevelsAMissedSwapBuilds) &&
         power <= SaturatingMultiply(missed, PowerAMissedSwapAdds);
}

}  // namespace Lumaris
