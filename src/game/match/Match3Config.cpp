/*
 * Turns the chosen game type into the settings that depend on it: player count, local test flag,
 * event number, block type count, board size and the height of the board's bottom edge. Choosing a
 * solo type also sets the general game type, so solo modes start from SetSingleGameType. The board
 * size is written to StageData, where the rest of the match reads it.
 */
#include "game/match/Match3Config.h"

#include "base/Log.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/stage/EventSupportTower.h"
#include "game/match/stage/StageData.h"

namespace Lumaris {
namespace {

constexpr int SupportTowerEventType = 201;
constexpr int ChallengeEventType = 202;

}  // namespace

void Match3Config::SetGameType(EGameType type) {
  GameType = type;
  // Any other type is stored, but leaves the player count and the local test flag as they were.
  if (!IsSingleMode() && !IsMultiGame()) return;
  PlayerCount = IsSingleMode() ? 1 : MultiGamePlayerCount;
  GameConfig::LocalTest = IsSingleMode();
}

void Match3Config::SetSingleGameType(ESingleGameType type) {
  // None clears the solo type without changing the general game type.
  if (type != ESingleGameType::None) SetGameType(EGameType::Single);
  SingleGameType = type;
  if (type == ESingleGameType::SupportTower) EventSupportTower::InitEventSkillType();
}

int Match3Config::EventGameTypeToEventType() {
  if (IsSingleSupportTower()) return SupportTowerEventType;
  // -1 stands for a game that belongs to neither event.
  return IsSingleChallengeMode() ? ChallengeEventType : -1;
}

int Match3Config::GetBlockTypeCount() {
  return StageData::BlockTypeCount + (IsSingleSupportTower() ? 1 : 0);
}

// The product is taken in 64 bits, because 70000 by 70000 is 4.9 billion and would overflow an int
// before the comparison.
void Match3Config::UpdateBoardSize(int rows, int columns) {
  // The solo events take their size from a sheet.
  if (rows < 1 || columns < 1 || int64_t{rows} * columns >= IndexUtil::SpawnerIndexDelta) {
    Log::Error("[Match3Config] No board can have {} rows and {} columns", rows, columns);
    // Both sides are replaced even if only one is wrong, so the size is never a mix of sheet and
    // default.
    rows = DefaultRowCount;
    columns = DefaultColCount;
  }
  StageData::RowCount = rows;
  StageData::ColCount = columns;
  StageData::BlockTotal = rows * columns;
}

// At most one delta is added, and co-op is tested first.
int Match3Config::BoardBottomEdgePosY() {
  if (IsCoOpMode()) return BottomUiHeight + BottomUiHeightCoOpModeDelta;
  if (IsSingleSupportTower()) return BottomUiHeight + BottomUiHeightSoloModeDelta;
  if (IsSingleChallengeMode()) return BottomUiHeight + BottomUiHeightChallengeModeDelta;
  return BottomUiHeight;
}

}  // namespace Lumaris
