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
  int missed = std::exchange(_missedSwaps, 0);
  _settlingMatch = false;
  // A word that the copy already matches was made before any swap that the boxes crossed, and
  // uses up none of the words that they may have.
  if (_wordsAfterBoxes > 0 && Differs(word, copy)) {
    --_wordsAfterBoxes;
    missed = SaturatingAdd(missed, 1);
  }
  if (std::exchange(_rebuilt, false) || Takes(word, copy, missed)) return word;
  BlockStatus own = copy.GetCurrentBlockStatus(true);
  for (int cell = 0; cell < std::ssize(own.Levels); ++cell) {
    // Where the peer had no block, the word says nothing of the level.
    if (static_cast<EBlockType>(word.Types[cell]) == EBlockType::NotDefined) continue;
    own.Levels[cell] = std::min(own.Levels[cell], word.Levels[cell]);
  }
  return own;
}

bool PeersCopyTrust::Differs(const BlockStatus& word, const BlockWrapper& copy) {
  for (int cell = 0; cell < std::ssize(word.Types); ++cell) {
    const BlockDataPtr block = copy.DataAt(cell);
    const auto type = static_cast<EBlockType>(word.Types[cell]);
    if (!block || type == EBlockType::NotDefined) continue;
    if (block->Type != type || block->Level != word.Levels[cell] ||
        block->GalaxyPower != word.GalaxyPowerAt(cell))
      return true;
  }
  return false;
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
