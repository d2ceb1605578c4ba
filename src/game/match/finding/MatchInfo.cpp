/*
 * Collects the cells of a match around a source cell and reads its shape back from index
 * distances. The source has to be set before the shape is asked for, since each listed cell is
 * compared with it. Scoring stands apart and reads the live board.
 */
#include "game/match/finding/MatchInfo.h"

#include <algorithm>

#include "base/Ranges.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/StageData.h"

namespace Lumaris {
namespace {

/// -1 for a diagonal.
int SlotOf(EDirection direction) {
  return static_cast<int>(EDirection4Util::ConvertEDirectionToEDirection4(direction));
}

}  // namespace

void MatchInfo::SetSrcIndex(int index) {
  _srcIndex = index;
  Add(index);
}

void MatchInfo::SetInfo(EDirection direction, EMatchInfo value, int index1, int index2) {
  // A diagonal has slot -1, which would index outside `_dir`.
  if (SlotOf(direction) < 0) return;
  _dir[SlotOf(direction)] = value;
  if (IsOneMatchAt(direction)) _matchedIndice.push_back(index1);
  if (IsTwoMatchAt(direction)) _matchedIndice.push_back(index2);
}

void MatchInfo::Add(int index) {
  if (!Holds(_matchedIndice, index)) _matchedIndice.push_back(index);
}

void MatchInfo::Remove(int index) {
  const auto found = std::ranges::find(_matchedIndice, index);
  if (found != _matchedIndice.end()) _matchedIndice.erase(found);
}

EMatchInfo MatchInfo::At(EDirection direction) const {
  return SlotOf(direction) < 0 ? EMatchInfo::NOT_DEFINED : _dir[SlotOf(direction)];
}

// Meant for cells in line with the source: within its row indexes differ by less than a row's
// width, within its column by at least that.
bool MatchInfo::IsBesideSource(int index) const {
  return std::abs(index - _srcIndex) < StageData::ColCount;
}

bool MatchInfo::IsMatchHorizontal() const {
  for (const int index : _matchedIndice) {
    if (index != _srcIndex) return IsBesideSource(index);
  }
  return false;
}

bool MatchInfo::IsLT_5Match() const {
  int balance = 0;
  for (const int index : _matchedIndice) {
    // Two beside and two above give 1 + 1 - 1 - 1 = 0.
    if (index != _srcIndex) balance += IsBesideSource(index) ? 1 : -1;
  }
  return balance == 0;
}

int MatchInfo::GetSideIndex(EDirection direction, int distance) const {
  return IndexUtil::GetSideIndex(_srcIndex, direction, distance);
}

int MatchScoreController::GetScoreByRemovingBlockLevel(const BlockRemovalData& data, int src,
                                                       int dst) const {
  int score = 0;
  for (const int cell : data.Indexes) {
    // The board is still as before the move: for 10 moving to 11, the match 11, 12, 13 sums the
    // levels at 10, 12 and 13.
    const BlockDataPtr block = Match3::Blocks[GroupId]->DataAt(cell == dst ? src : cell);
    if (block) score += block->Level;
  }
  return score;
}

}  // namespace Lumaris
