/*
 * Builds matches on the client that `Open` brings up, lays out their boards and runs them frame by
 * frame until a test can check them. The start methods first write the static `Match3Config` and
 * then go through `BuildMatch`, which passes the decks on to `MatchStage`. The board helpers reach
 * blocks, points and busy cells through `Match3`'s static tables, indexed by group, so they need a
 * built match. A match has to be disposed of before the window is resized for the next one, and
 * `TearDown` disposes of the one still standing.
 */
#include "support/MatchTest.h"

#include <cmath>
#include <set>
#include <stdexcept>
#include <tuple>

#include "engine/host/HeadlessHost.h"
#include "game/app/GameManager.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/combat/road/LineUtil.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/data/statics/StaticTable.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/EDirection.h"
#include "game/match/BlockInfoSystem.h"
#include "game/match/Match3Pool.h"
#include "game/match/SyncRandom.h"
#include "game/match/ai/AISystem.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/flow/FlowSystem.h"
#include "game/match/flow/Match3PvP.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/stage/StageData.h"
#include "game/match/stage/StageDataManager.h"
#include "game/popups/PopupManager.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/realtime/PlayerInfo.h"
#include "game/realtime/RelayServer.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/server/Server.h"
#include "protocol/sheets/SheetBook.h"
#include "stage/MatchStage.h"

namespace Lumaris {
namespace {

// `Settle` needs more than this many calm checks in a row, so the fifth one ends the wait.
constexpr int QuietFrames = 4;

EBlockType TypeOfLetter(char letter) {
  if (letter == 'G') return EBlockType::GalaxyPower;
  if (letter == 'M') return EBlockType::Meteo;
  // The place in the string plus one is the enum value: 'r' gives 1 and 'x' gives 6. For a letter
  // not listed, `npos` plus one wraps round to 0.
  return static_cast<EBlockType>(std::string_view("rygbpx").find(letter) + 1);
}

EBlockType PatternAt(int cell) {
  // Cells of one colour lie along diagonals, so neighbours in a row or column always differ: row 0
  // runs g b p g, row 1 runs b p g b.
  return TypeOfLetter("gbp"[(IndexUtil::RowOf(cell) + IndexUtil::ColumnOf(cell)) % 3]);
}

std::string DescribeBusyCells() {
  std::string text;
  GroupableObject::ForEachGroup([&](int groupId) {
    for (const int cell : IndexUtil::AllIndexes()) {
      const auto mark = Match3::BusyIndex[groupId]->GetData(cell);
      if (mark.IsBusy) text += Format(" board {0}, cell {1}: {2};", groupId, cell, mark.BusyBy);
    }
  });
  return text;
}

}  // namespace

void MatchTest::SetUp() {
  using enum EBlockSkillType;
  // A test may replace these after `SetUp`, since they are read only when a match is built.
  decks[0] = decks[1] = {Fire, Light, Ice, Power, Electric};
  Open();
  MatchStage::Prepare();
}

void MatchTest::TearDown() {
  // A test may have disposed of its match itself.
  if (Match3::Initialized) DisposeMatch();
}

void MatchTest::StartMatch(EGameType type) {
  // `StartEvent` leaves its event in the config, where it would carry over into this match.
  Match3Config::SetSingleGameType(ESingleGameType::None);
  Match3Config::SetGameType(type);
  BuildMatch(false);
}

void MatchTest::StartEvent(ESingleGameType event, int rows, int columns) {
  Match3Config::SetSingleGameType(event);
  Match3Config::UpdateBoardSize(rows, columns);
  BuildMatch(false);
}

void MatchTest::RejoinMatch() { BuildMatch(true); }

void MatchTest::BuildMatch(bool rejoin) {
  Await(MatchStage::Build(rejoin, isNetworked, {decks[0], decks[1]}));
  Step();
}

void MatchTest::StartWaves() { Await(FlowSystem::Instance()->StartGame()); }

void MatchTest::AtEveryWindowShape(const std::function<void(int width, int height)>& check,
                                   EGameType type) {
  for (const auto [width, height] :
       {std::pair(720, 1280), std::pair(1080, 2400), std::pair(1600, 900)}) {
    SCOPED_TRACE(Format("{0}x{1}", width, height));
    // The match of the previous shape goes before the resize, so that the next one is built wholly
    // in the new window. The last one is left to `TearDown`.
    if (Match3::Initialized) DisposeMatch();
    dynamic_cast<HeadlessHost&>(client->GetHost()).Resize(width, height);
    StartMatch(type);
    check(width, height);
  }
}

void MatchTest::StartMode(const Mode& mode) {
  if (Match3::Initialized) DisposeMatch();
  // `mode.type` counts only without an event; an event starts on `StartEvent`'s default board of 9
  // rows and 6 columns.
  if (mode.event == ESingleGameType::None) return StartMatch(mode.type);
  StartEvent(mode.event);
}

void MatchTest::InEveryModeAtEveryWindowShape(const std::function<void(const Mode& mode)>& check) {
  for (const Mode& mode : {Mode{"versus", EGameType::Pvp}, Mode{"co-op", EGameType::CoOp},
                           Mode{"support tower", EGameType::Single, ESingleGameType::SupportTower},
                           Mode{"challenge", EGameType::Single, ESingleGameType::ChallengeMode}}) {
    for (const auto [width, height] :
         {std::pair(540, 960), std::pair(720, 1280), std::pair(1080, 2400), std::pair(1600, 900)}) {
      SCOPED_TRACE(Format("{0} at {1}x{2}", mode.name, width, height));
      if (Match3::Initialized) DisposeMatch();
      dynamic_cast<HeadlessHost&>(client->GetHost()).Resize(width, height);
      StartMode(mode);
      check(mode);
    }
  }
}

void MatchTest::DisposeMatch() {
  Await(MatchStage::Dispose());
  Step();
}

void MatchTest::SetBoard(std::string_view layout, int groupId) {
  std::vector<std::string> cells = SplitNonEmpty(layout, ' ');
  // Pads a short layout with pattern cells, and drops whatever is listed past the last cell.
  cells.resize(StageData::BlockTotal, ".");
  BlockStatus status;
  for (int cell = 0; const std::string& text : cells) {
    status.Types.push_back(ToInt(text == "." ? PatternAt(cell) : TypeOfLetter(text[0])));
    // In "b3" the first character gives the colour and the rest, "3", the level.
    status.Levels.push_back(ToInt(text.substr(1)));
    ++cell;
  }
  Match3::Blocks[groupId]->UpdateBlockStatus(status);
}

void MatchTest::SetRefills(std::vector<std::string_view> columns) {
  for (int column = 0; const std::string_view letters : columns) {
    std::vector<EBlockType> types;
    for (const char letter : letters) types.push_back(TypeOfLetter(letter));
    types.push_back(EBlockType::NotDefined);
    const int index = IndexUtil::ToSpawnerIndex(EBlockSpawnerSide::Top, column);
    // `column` moves on only here, after `index` was worked out from its old value. Columns beyond
    // the given list keep the spawner data they had.
    StageDataManager::Current().BlockSpawnerData[index] = {
        {index, EDirection::Bottom, column++, types}};
  }
}

// Fetch the block again after a swap, as the cell may hold another one by then. An empty cell
// throws, so the test reports which cell it was.
BlockData& MatchTest::Block(int cell, int groupId) {
  const BlockDataPtr block = Match3::Blocks[groupId]->DataAt(cell);
  if (!block) throw std::runtime_error(Format("Cell {0} is empty", cell));
  return *block;
}

void MatchTest::SetPoints(int points, int groupId) { Match3::Points[groupId]->Point = points; }

void MatchTest::Swap(int from, int to, int groupId) {
  Match3SwapManager::Swap(groupId, from, to);
  Settle();
}

void MatchTest::Settle() {
  int quietFrames = 0;
  const bool settled = RunUntil([&] {
    // Counts up first and falls back to zero if any board is unstable, so a run of 1, 2, 0, 1, 2,
    // 3, 4, 5 settles only at the last. A shorter lull does not end the wait.
    ++quietFrames;
    GroupableObject::ForEachGroup([&](int groupId) {
      if (!Match3::Stables[groupId]->IsStable()) quietFrames = 0;
    });
    return quietFrames > QuietFrames;
  });
  if (!settled) throw std::runtime_error("The boards do not settle:" + DescribeBusyCells());
}

void MatchTest::Step(int frames) {
  for (int frame = 0; frame < frames; ++frame) client->GetDriver().Step();
}

void MatchTest::RunFor(double seconds) {
  RunUntil([] { return false; }, seconds - 1e-6);
}

void MatchTest::ExpectSound(int groupId) {
  const auto blocks = Match3::Blocks[groupId];
  std::set<int> ids;
  std::set<int> towerIds;
  for (const int cell : IndexUtil::AllIndexes()) {
    SCOPED_TRACE(Format("board {0}, cell {1}", groupId, cell));
    const BlockDataPtr block = blocks->DataAt(cell);
    const Ref<BlockObject> view = blocks->ViewAt(cell);
    // Leaves the whole function at the first cell without a block or view, so the checks after the
    // loop run only on a full board.
    ASSERT_TRUE(block && view);
    // A block that is not a normal one is expected to show level 0, whatever its record says, and
    // so is never counted as a tower below.
    const int level = IsNormalBlock(block->Type) ? block->Level : 0;
    EXPECT_TRUE(ids.insert(block->BlockId).second);
    EXPECT_EQ(block->Index, cell);
    EXPECT_EQ(block->Status, EBlockStatus::IDLE);
    EXPECT_FALSE(Match3::BusyIndex[groupId]->IsBusy(cell));
    EXPECT_EQ(std::tuple(view->Id, view->Type(), view->Level(), view->GalaxyPower()),
              std::tuple(block->BlockId, block->Type, level, block->GalaxyPower));
    EXPECT_TRUE(view->ActiveInHierarchy());
    EXPECT_LT(glm::distance(view->GetNode()->LocalPosition(), IndexUtil::ToPosition(cell)), 0.01f);
    EXPECT_NEAR(view->GetNode()->LocalScale().x, 1, 0.001f);
    // Whole turns count as upright: 720 gives 0, and 359.995 gives -0.005, which still passes.
    EXPECT_NEAR(std::remainder(view->GetNode()->Rotation(), 360.f), 0, 0.01f);
    if (level > 0 && block->SkillType != EBlockSkillType::None) towerIds.insert(block->BlockId);
  }
  // Each cell has shown a view with an id of its own by now, so a higher count means a view left
  // over from a block that is gone.
  EXPECT_EQ(std::ssize(blocks->Layer->GetNode()->GetComponentsInChildren<BlockObject>(true)),
            StageData::BlockTotal);

  std::set<int> shootingIds;
  for (const auto& tower : Match3::Bullets[groupId]->ShootingBlocks()) shootingIds.insert(tower.Id);
  // Fails both ways: for a tower that is not registered, and for a registered id that is no longer
  // a tower on the board.
  EXPECT_EQ(shootingIds, towerIds);
}

}  // namespace Lumaris
