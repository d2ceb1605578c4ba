#include "game/match/board/PeersCopyTrust.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

#include "base/Log.h"
#include "base/Numbers.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/EBlockType.h"

namespace Lumaris {
namespace {

/// The cells that both the word and the copy hold a block on, which `UpdateBlockStatus` changes.
std::vector<int> CellsBothHold(const BlockStatus& word, const BlockWrapper& copy) {
  std::vector<int> cells;
  for (int cell = 0; cell < std::ssize(word.Types); ++cell) {
    if (copy.DataAt(cell) && static_cast<EBlockType>(word.Types[cell]) != EBlockType::NotDefined) {
      cells.push_back(cell);
    }
  }
  return cells;
}

/// The levels of `cells`, highest first.
std::vector<int> Ranked(std::vector<int> levels) {
  std::ranges::sort(levels, std::greater());
  return levels;
}

}  // namespace

void PeersCopyTrust::OnReplay(bool asTold) {
  if (asTold || !_settlingMatch) return;
  _settlingMatch = false;
  ++_missedSwaps;
}

BlockStatus PeersCopyTrust::Believe(const BlockStatus& word, BlockWrapper& copy) {
  int missed = std::exchange(_missedSwaps, 0);
  // A matched swap that no swap told meanwhile was missed on: the copy may have parted from its
  // owner's board there all the same (a cascade that went otherwise, a box that melted on one side
  // first), and the word may bring it back as far as a missed swap would.
  if (std::exchange(_settlingMatch, false)) missed = SaturatingAdd(missed, 1);
  // A word that the copy already matches was made before any swap that the boxes crossed, and
  // uses up none of the words that they may have.
  if (_wordsAfterBoxes > 0 && Differs(word, copy)) {
    --_wordsAfterBoxes;
    missed = SaturatingAdd(missed, 1);
  }
  if (std::exchange(_rebuilt, false)) return word;
  if (missed > 0) return Bounded(word, copy, missed);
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

BlockStatus PeersCopyTrust::Bounded(const BlockStatus& word, const BlockWrapper& copy, int missed) {
  BlockStatus taken = word;
  const std::vector<int> cells = CellsBothHold(word, copy);
  std::vector<int> own;
  for (const int cell : cells) own.push_back(copy.DataAt(cell)->Level);
  const std::vector<int> ownRanked = Ranked(own);
  // The word's levels where they are the copy's or lower, and then its higher towers, highest
  // first, a level at a time, while the towers taken stand above the copy's, highest against
  // highest, by no more than the allowance.
  std::vector<int> levels(cells.size());
  for (size_t at = 0; at < cells.size(); ++at) {
    levels[at] = std::min<int>(own[at], word.Levels[cells[at]]);
  }
  const auto raised = [&] {
    const std::vector<int> ranked = Ranked(levels);
    int sum = 0;
    for (size_t rank = 0; rank < ranked.size(); ++rank) {
      sum = SaturatingAdd(sum, std::max(ranked[rank] - ownRanked[rank], 0));
    }
    return sum;
  };
  std::vector<size_t> byLevel(cells.size());
  std::iota(byLevel.begin(), byLevel.end(), 0);
  std::ranges::stable_sort(byLevel, std::greater(),
                           [&](size_t at) { return word.Levels[cells[at]]; });
  const int allowance = SaturatingMultiply(missed, LevelsAMissedSwapBuilds);
  int shortOf = 0;
  for (const size_t at : byLevel) {
    while (levels[at] < word.Levels[cells[at]]) {
      ++levels[at];
      if (raised() <= allowance) continue;
      --levels[at];
      shortOf += word.Levels[cells[at]] - levels[at];
      break;
    }
    taken.Levels[cells[at]] = static_cast<uint8_t>(levels[at]);
  }
  if (shortOf > 0) {
    Log::Info("[PeersCopyTrust] Took the peer's word of its board {} levels short of its towers",
              shortOf);
  }
  // Multipliers are merged into one another as they are matched, so they are weighed in all.
  int power = 0;
  for (const int cell : cells) {
    power = SaturatingAdd(power, word.GalaxyPowerAt(cell) - copy.DataAt(cell)->GalaxyPower);
  }
  if (power > SaturatingMultiply(missed, PowerAMissedSwapAdds)) {
    taken.GalaxyPowers.clear();
    for (const int cell : cells) {
      const int lower = std::min(word.GalaxyPowerAt(cell), copy.DataAt(cell)->GalaxyPower);
      if (lower > 1) {
        taken.GalaxyPowers.push_back(static_cast<uint8_t>(cell));
        taken.GalaxyPowers.push_back(static_cast<uint8_t>(lower));
      }
    }
  }
  return taken;
}

}  // namespace Lumaris
