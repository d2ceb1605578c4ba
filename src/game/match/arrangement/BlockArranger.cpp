/*
 * Deals block colours to cells in two ways. Arrange rolls colours at random and lets a match
 * finder and a hint finder judge the board, rolling again from the first fault. ArrangeWith deals
 * a given stock of colours: it first plants three blocks that one swap can line up, then fills the
 * other cells one by one with colours that make no line. ArrangeV2 feeds it an even stock for the
 * whole board. Callers must check for an empty result, which means that nothing was dealt.
 */
#include "game/match/arrangement/BlockArranger.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/Log.h"
#include "base/Ranges.h"
#include "game/framework/util/EDirection.h"
#include "game/framework/util/RandomUtil.h"
#include "game/match/board/BlockTypeExtension.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/finding/MatchFinder.h"
#include "game/match/stage/StageData.h"
#include "game/match/stage/StageDataManager.h"

namespace Lumaris {
namespace {

using Counts = BlockArranger::Counts;
using Types = BlockArranger::Types;
using enum EDirection;

constexpr int MatchSize = 3;
constexpr int ArrangeTryCount = 301;

/// Three cells of one colour that a single swap turns into a line.
using PreparedMove = std::array<int, MatchSize>;

bool CanMatch(const Counts::Entry& count) { return count.second >= MatchSize; }

/// Recolours one or two blocks so that some colour has three.
bool ResetBlockTypesToArrange(Counts& counts) {
  // Each other colour gives up at most one block to the most frequent one, until that has three.
  // Counts of 2, 2, 1 become 3, 1, 1, and 1, 1, 1 become 3, 0, 0. Two single blocks only reach 2,
  // and the result is false.
  const auto most = std::ranges::max_element(counts, {}, &Counts::Entry::second);
  if (most == counts.end() || most->second == 0) return false;
  for (int number = 1; number <= Match3Config::GetBlockTypeCount() && !CanMatch(*most); ++number) {
    int* other = counts.Find(static_cast<EBlockType>(number));
    if (!other || other == &most->second || *other == 0) continue;
    --*other;
    ++most->second;
  }
  return CanMatch(*most);
}

/// The spawnable colours in a random order, which breaks ties; then any others that are counted.
Counts InRandomOrder(const Counts& counts) {
  Counts shuffled;
  // The zeros only claim places in the random order; the real counts are filled in next. GetType
  // keeps the first of equal colours, so this order settles its ties.
  for (const EBlockType type : EBlockTypeUtil::GetRandomTypeList()) shuffled.Add(type, 0);
  for (const auto& [type, count] : counts) shuffled.Set(type, count);
  return shuffled;
}

// ArrangeWith makes sure beforehand that at least one colour has three blocks, so the candidates
// are never empty.
EBlockType GetBeforeHandMatchingType(const Counts& counts) {
  std::vector<EBlockType> candidates;
  for (const Counts::Entry& count : counts) {
    if (CanMatch(count)) candidates.push_back(count.first);
  }
  return RandomUtil::GetOneInList(candidates, false);
}

// Steps from the neighbour that lead to the cells around the gap. For Right, the two diagonals lie
// above and below the gap, and Right itself stands for the cell beyond it.
std::vector<EDirection> GetAwayIndexDirections(EDirection direction) {
  switch (direction) {
    case Top: return {TopLeft, Top, TopRight};
    case Right: return {TopRight, Right, BottomRight};
    case Bottom: return {BottomLeft, Bottom, BottomRight};
    default: return {TopLeft, Left, BottomLeft};
  }
}

/// The target, its neighbour, and a cell next to the gap that follows the two.
std::optional<PreparedMove> GetMatchingTypeIndexes(int target, const std::vector<int>& cells) {
  for (const EDirection direction : RandomUtil::GetList(std::vector{Top, Right, Bottom, Left})) {
    const int neighbour = IndexUtil::GetIndexByDirection(target, direction);
    const int gap = IndexUtil::GetIndexByDirection(target, direction, 2);
    // The gap gets no colour of the move, but it must be one of the dealt cells too, since its
    // block has to change places with the mover.
    if (!Holds(cells, neighbour) || !Holds(cells, gap)) continue;
    for (const EDirection away : RandomUtil::GetList(GetAwayIndexDirections(direction))) {
      // One step straight on would be the gap itself, so that direction takes two. With the target
      // in column 2 and the neighbour in column 3, the gap is column 4 and the mover is in column
      // 5, or in column 4 one row up or down.
      const int mover = IndexUtil::GetIndexByDirection(neighbour, away, away == direction ? 2 : 1);
      if (Holds(cells, mover)) return PreparedMove{target, neighbour, mover};
    }
  }
  return std::nullopt;
}

// Tries every cell as the target, so an empty result means that the cells have no room for such a
// move, not that the draw was unlucky.
std::optional<PreparedMove> GetBeforeHandMatchingIndexes(const std::vector<int>& cells) {
  for (const int target : RandomUtil::GetList(cells)) {
    if (const auto move = GetMatchingTypeIndexes(target, cells)) return move;
  }
  return std::nullopt;
}

bool WouldMakeLine(const Types& board, int cell, EBlockType type) {
  const auto runLength = [&](EDirection direction) {
    int length = 0;
    for (int next = cell; (next = IndexUtil::GetSideIndex(next, direction, 1)) >= 0; ++length) {
      if (board[next] != type) break;
    }
    return length;
  };
  // The cell counts as 1 whatever the board holds there, so a colour can be tested before it is
  // placed. Two equal blocks on the left give 1 + 2 = 3, a line. Rows and columns are counted
  // apart: one equal block on the left and one above give only 2 each.
  return 1 + runLength(Left) + runLength(Right) >= MatchSize ||
         1 + runLength(Top) + runLength(Bottom) >= MatchSize;
}

/// The allowed colour with the most blocks left or, as often, the one that led before it.
Counts::Entry* GetType(Counts& counts, const Types& board, int cell) {
  Counts::Entry* best = nullptr;
  Counts::Entry* formerBest = nullptr;
  for (Counts::Entry& count : counts) {
    // Starting from 0 rules out colours that are used up. With counts 4, 6, 6, 7 in order and all
    // allowed, the lead passes from 4 to the first 6 and then to 7; the coin toss below chooses
    // between 7 and that 6.
    if (count.second <= (best ? best->second : 0) || WouldMakeLine(board, cell, count.first))
      continue;
    formerBest = std::exchange(best, &count);
  }
  return formerBest && RandomUtil::GetBool() ? formerBest : best;
}

/// Empty when some cell is left with no colour that it may take.
Types TryFill(const std::vector<int>& cells, Counts counts, const PreparedMove& move,
              EBlockType moveType, const Types& staying) {
  Types board = staying;
  board.resize(StageData::BlockTotal, EBlockType::Random);
  // Cells to be dealt are cleared, so that old colours in them do not count as neighbours. This
  // has to come before the move is planted.
  for (const int cell : cells) board[cell] = EBlockType::Random;
  for (const int cell : move) board[cell] = moveType;
  // The move's own blocks may line up with one that stays.
  if (std::ranges::any_of(move, [&](int cell) { return WouldMakeLine(board, cell, moveType); }))
    return {};
  // Cannot go below zero, as the move's colour was chosen among those with three or more. The
  // counts are this call's own copy, so each try starts with the full stock.
  counts[moveType] -= MatchSize;
  for (const int cell : cells) {
    if (Holds(move, cell)) continue;
    Counts::Entry* colour = GetType(counts, board, cell);
    // A dead end gives up the whole board instead of stepping back. The coin tosses in GetType let
    // the next try take another path.
    if (!colour) return {};
    board[cell] = colour->first;
    --colour->second;
  }
  // What stays is only the setting: the deal is of the cells.
  for (int cell = 0; cell < std::ssize(board); ++cell) {
    if (!Holds(cells, cell)) board[cell] = EBlockType::Random;
  }
  return board;
}

void SetBlockTypes(Types& board, int firstCell) {
  const StageData& stage = StageDataManager::Current();
  for (int cell = firstCell; cell < std::ssize(board); ++cell) {
    // Random in the stage data marks a cell that is free to roll; any other type is kept.
    const EBlockType fixed = stage.GetBlockTypeAt(cell);
    board[cell] = fixed == EBlockType::Random ? stage.GetBlockTypeByRandom() : fixed;
  }
}

}  // namespace

Types BlockArranger::Arrange() const {
  MatchFinder matchFinder;
  matchFinder.Init(GroupId, false);
  HintFinder hintFinder;
  hintFinder.SetGroup(GroupId);
  hintFinder.SetMatchFinder(&matchFinder);

  // The cells before the first ready match are sound, so only the rest is dealt again.
  int& lastSoundCell = matchFinder.LastSuccessInitIndex;
  Types board(StageData::BlockTotal);
  for (int attempt = 0; attempt < ArrangeTryCount; ++attempt) {
    // If cell 10 is the last sound one, cells 0 to 10 keep their colours and the roll starts at
    // 11.
    SetBlockTypes(board, lastSoundCell + 1);
    if (matchFinder.HasMatchedBlockWithTypes(board)) continue;
    if (hintFinder.Find(board, true, true).IsNotNull()) return board;
    // The board has no match but no move either. From a sound cell in the last row, a new roll
    // would change less than a row, so everything is rolled again.
    if (lastSoundCell >= StageData::BlockTotal - StageData::ColCount) lastSoundCell = -1;
  }
  return {};
}

Types BlockArranger::ArrangeV2() const {
  Counts counts;
  for (int cell = 0; cell < StageData::BlockTotal; ++cell) {
    // With five colours, cells 0 to 4 count for colours 1 to 5 and cell 5 for colour 1 again, so
    // the counts differ by at most one.
    ++counts[static_cast<EBlockType>(cell % Match3Config::GetBlockTypeCount() + 1)];
  }
  return ArrangeWith(IndexUtil::AllIndexes(), std::move(counts));
}

Types BlockArranger::ArrangeWith(const std::vector<int>& requiredIndexes, Counts withBlocks,
                                 const Types& staying) const {
  // Recolouring is the last resort, used only when no colour has three blocks. It changes this
  // function's copy, and the caller's counts stay as they were.
  if (std::ranges::none_of(withBlocks, CanMatch) && !ResetBlockTypesToArrange(withBlocks)) {
    Log::Warning("Can not arrange blocks");
    return {};
  }
  const Counts counts = InRandomOrder(withBlocks);
  // Each outer try picks a new colour and place for the planted move, and the inner tries repeat
  // the fill around it: at most 10 × 300 = 3000 fills.
  for (int outerTry = 0; outerTry < OuterTryCount; ++outerTry) {
    const EBlockType moveType = GetBeforeHandMatchingType(counts);
    const std::optional<PreparedMove> move = GetBeforeHandMatchingIndexes(requiredIndexes);
    // Another try would not help, as the search has already gone through all the cells.
    if (!move) {
      Log::Warning("CANNOT arrange blocks::no indexes for before-hand-matching");
      return {};
    }
    for (int innerTry = 0; innerTry < InnerTryCount; ++innerTry) {
      Types board = TryFill(requiredIndexes, counts, *move, moveType, staying);
      if (!board.empty()) return board;
    }
  }
  Log::Warning("BlockArranger::ArrangeWith() - tryCount == TRY_COUNT");
  Types board(StageData::BlockTotal);
  std::ranges::generate(board, [] { return StageDataManager::Current().GetBlockTypeByRandom(); });
  return board;
}

}  // namespace Lumaris
