#include "support/MatchTest.h"

#include "support/ExpectedErrors.h"

#include <random>
#include <set>
#include <string>
#include <tuple>

#include "base/Text.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/host/HeadlessHost.h"
#include "game/combat/points/Match3PointController.h"
#include "game/match/Match3Pool.h"
#include "game/match/SyncRandom.h"
#include "game/match/arrangement/BlockShuffler.h"
#include "game/match/board/BlockStableController.h"
#include "game/match/board/BoardData.h"
#include "game/match/board/BoardWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/finding/BlockRemovalData.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/gravity/BlockSlider.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/removal/BlockTowerController.h"
#include "game/match/removal/ELevelChangeBy.h"
#include "game/match/removal/Match3Remover.h"
#include "game/match/removal/ObstacleRemover.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/match/spawning/ObstacleSpawner.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/presentation/board/ObstacleLayer.h"
#include "game/presentation/board/ObstacleObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/hud/Match3Camera.h"

namespace Lumaris {
namespace {

using enum EBlockType;

class BoardPlayTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    StartMatch();
    // Gray matches nothing else here, so that no refill sets off a cascade.
    SetRefills({"x", "y", "x", "y", "x", "y"});
  }
  void TearDown() override {
    Settle();
    ExpectSound();
    MatchTest::TearDown();
  }

  /// Adds a spare move in the bottom row, which keeps the board from being shuffled.
  static void SetTop(std::string layout) {
    for (size_t cells = SplitNonEmpty(layout, ' ').size(); cells < 24; ++cells) layout += " .";
    SetBoard(layout + " y y . y");
  }

  void Touch(EHostEvent type, int cell, Vec2 offset = {}) {
    const Vec2 point = Vec2(IndexUtil::ToPosition(cell)) + offset;
    client->GetHost().Inject(
        {.type = type, .position = Match3Camera::Main()->WorldToScreen(point)});
    Step();
  }
  void Tap(int cell) {
    Touch(EHostEvent::PointerDown, cell);
    Touch(EHostEvent::PointerUp, cell);
  }
};

TEST_F(BoardPlayTest, AMatchRaisesATowerAndIsChargedOnce) {
  SetTop("r r4 . r");
  Match3::Blocks[0]->SetGalaxyPowerValue(0, 2);
  Match3::Blocks[0]->SetGalaxyPowerValue(1, 3);
  const int moved = Block(3).BlockId;
  SetPoints(25);
  Swap(3, 2);
  EXPECT_EQ(std::tuple(Block(2).BlockId, Block(2).Level, Block(2).GalaxyPower),
            std::tuple(moved, 5, 5));
  EXPECT_GT(Block(2).AttackDamage, 0);
  EXPECT_EQ(Block(0).Type, NormalGray);
  EXPECT_EQ(Match3::Points[0]->Point, 15);
}

TEST_F(BoardPlayTest, ASwapWithoutAMatchReturnsEvenIfThePointsHaveGone) {
  SetTop("r y");
  Match3SwapManager::Swap(0, 0, 1);
  SetPoints(0);
  Settle();
  EXPECT_EQ(Block(0).Type, NormalRed);
  EXPECT_EQ(Match3::Points[0]->Point, 0);
}

TEST_F(BoardPlayTest, SomeSwapsAreRefused) {
  SetTop("r r . r M");
  Match3SwapManager::Swap(0, 3, 4);
  Block(2).HasIceBox = true;
  Match3SwapManager::Swap(0, 3, 2);
  Block(2).HasIceBox = false;
  SetPoints(Match3::Points[0]->Price - 1);
  Match3SwapManager::Swap(0, 3, 2);
  EXPECT_TRUE(Match3::Stables[0]->IsStable());
}

TEST_F(BoardPlayTest, FallingBlocksCascadeAndKnockOutMeteors) {
  SetTop(
      "y . . . . . "
      "r y1 y M . . "
      "r . . . . . "
      ". r . . . . ");
  SetRefills({"xr"});
  Swap(19, 18);
  EXPECT_EQ(Block(18).Level, 1);
  // The yellow block has fallen past its row, and the meteor still stands.
  EXPECT_EQ(Block(12).Type, NormalYellow);
  EXPECT_EQ(Block(9).Type, Meteo);

  SetTop(
      "y . . . . . "
      "r . . . . . "
      "r y1 y M . . "
      ". r . . . . ");
  SetRefills({"xrx", "x", "r", "x"});
  Swap(19, 18);
  EXPECT_EQ(Block(12).Level, 2);
  EXPECT_EQ(Match3::Blocks[0]->GetBlockCountByType(Meteo), 0);
}

TEST_F(BoardPlayTest, BonusTilesAddUpAndAreSpent) {
  SetTop("r r . r");
  Match3::Boards[0]->CreateTileAt(0, EBoardType::AttackDamageUpX3);
  Match3::Boards[0]->CreateTileAt(1, EBoardType::AttackDamageUpX3);
  Match3::Boards[0]->CreateTileAt(2, EBoardType::UpgradeToMaxLevel);
  Swap(3, 2);
  EXPECT_EQ(Block(2).GalaxyPower, 7);
  EXPECT_EQ(Block(2).Level, 7);
  for (const int cell : {0, 1, 2})
    EXPECT_EQ(Match3::Boards[0]->GetTypeAt(cell), EBoardType::Normal);
}

TEST_F(BoardPlayTest, AGalaxyPowerBlockMergesEitherWayForFree) {
  SetPoints(0);
  for (const auto& [from, to] : {std::pair(0, 1), std::pair(1, 0)}) {
    SetTop("G r2");
    const int tower = Block(1).BlockId;
    Swap(from, to);
    EXPECT_EQ(std::pair(Block(to).BlockId, Block(to).GalaxyPower), std::pair(tower, 2));
    EXPECT_FALSE(Match3::Blocks[0]->HasGalaxyPowerBlock());
    EXPECT_TRUE(Match3::Touch->IsTouchable);
  }
}

TEST_F(BoardPlayTest, TwoMergesAtOnceDoNotWaitForEachOther) {
  SetTop("G r2 . . G y1");
  Match3SwapManager::Swap(0, 0, 1);
  Swap(4, 5);
  EXPECT_EQ(std::pair(Block(1).GalaxyPower, Block(5).GalaxyPower), std::pair(2, 2));
}

TEST_F(BoardPlayTest, EachFillingOfTheGaugeChangesOneOfTheLowestBlocks) {
  SetTop("");
  for (const int cell : IndexUtil::AllIndexes()) {
    if (cell != 8) Match3::TowerControllers[0]->UpgradeAt(cell, ELevelChangeBy::SkillBless, 1);
  }
  Match3::Spawners[0]->Block->CreateRainbowBlock(6);
  Match3::Spawners[0]->Block->CreateRainbowBlock(6);
  Settle();
  EXPECT_EQ(Block(8).Type, GalaxyPower);
  EXPECT_EQ(Match3::Blocks[0]->GetBlockCountByType(GalaxyPower), 1);
}

TEST_F(BoardPlayTest, ATowerLoweredToNothingStopsShooting) {
  SetTop("r1");
  for (int hit = 0; hit < 2; ++hit) Match3::TowerControllers[0]->Downgrade(0);
  EXPECT_EQ(Block(0).Level, 0);
}

TEST_F(BoardPlayTest, ABoardWithoutAMoveIsShuffledAroundItsFixedBlocks) {
  SetBoard("M . . . . . . g3");
  const int tower = Block(7).BlockId;
  const int hacked = Block(20).BlockId;
  Match3::Blocks[0]->SetHackedBox(20, 60);
  Match3::Stables[0]->CheckStableAndNotify();
  RunFor(0.6);
  EXPECT_TRUE(Match3::HintFinders[0]->Find(true).IsNotNull());
  EXPECT_EQ(Match3::Blocks[0]->GetBlockDataById(tower)->Level, 3);
  EXPECT_EQ(Block(0).Type, Meteo);
  EXPECT_EQ(Block(20).BlockId, hacked);
  EXPECT_TRUE(Match3::Touch->IsTouchable);
}

// A boxed block stays where it is in a shuffle, and matches once its box melts: the blocks dealt
// beside it never line up with it. Two reds dealt next to a boxed red matched with it after the
// shuffle, untold; the partner's copy, whose box had often melted before the shuffle came, took
// the line as told and never made that match.
TEST_F(BoardPlayTest, AShuffleLinesNoBlockUpWithOneThatStays) {
  SetBoard("r . . r . . . . r . . . . r . . r . . . r . . r . . . . r");
  const std::vector<int> boxed = {0, 8, 16, 28};
  for (const int cell : boxed) Match3::Blocks[0]->SetHackedBox(cell, 60);
  const auto makesLine = [](int cell) {
    const EBlockType type = Block(cell).Type;
    const auto run = [&](int rows, int columns) {
      int length = 0;
      for (int row = IndexUtil::RowOf(cell) + rows, column = IndexUtil::ColumnOf(cell) + columns;
           row >= 0 && row < StageData::RowCount && column >= 0 && column < StageData::ColCount &&
           Block(row * StageData::ColCount + column).Type == type;
           row += rows, column += columns) {
        ++length;
      }
      return length;
    };
    return 1 + run(0, -1) + run(0, 1) >= 3 || 1 + run(-1, 0) + run(1, 0) >= 3;
  };
  for (int shuffle = 0; shuffle < 20; ++shuffle) {
    Match3::BlockShufflers[0]->Shuffle(nullptr, nullptr);
    RunFor(0.6);
    for (const int cell : boxed) {
      ASSERT_TRUE(Block(cell).HasHacked);
      EXPECT_FALSE(makesLine(cell)) << "shuffle " << shuffle << ", cell " << cell;
    }
  }
}

TEST_F(BoardPlayTest, AShuffleGivesACellWithoutAViewABlockAsWell) {
  SetBoard("M . . . . . . g3");
  const int viewless = 5;
  const BlockDataPtr before = Match3::Blocks[0]->DataAt(viewless);
  const Ref<BlockObject> lost = Match3::Blocks[0]->ViewAt(viewless);
  Match3::Blocks[0]->Layer->SetNullAt(viewless);
  Match3Pool::Block()->Push(lost);
  // Its record was counted for the arrangement, but no view of it was gathered.
  Testing::ExpectError("ShuffleBlocks => !data.ContainsKey(type)");
  Match3::BlockShufflers[0]->Shuffle(nullptr, nullptr);
  RunFor(0.6);
  const Ref<BlockObject> view = Match3::Blocks[0]->ViewAt(viewless);
  ASSERT_TRUE(view);
  EXPECT_NE(Match3::Blocks[0]->DataAt(viewless), before);
  EXPECT_EQ(view->Id, Block(viewless).BlockId);
}

TEST_F(BoardPlayTest, AThawedBlockCompletesItsMatch) {
  SetTop("r r r");
  Match3::Blocks[0]->SetIceBox(1, 2.5f);
  RunFor(1);
  EXPECT_NEAR(Match3::Blocks[0]->ViewAt(1)->GetIceBoxRemainTime(), 1.5, 0.1);
  Match3::Removers[0]->FindAndRemoveAt(0);
  EXPECT_EQ(Block(0).Level, 0);
  RunFor(1.6);
  EXPECT_EQ(Block(1).Level, 1);
}

// A box's or an ice obstacle's time left, which a return's snapshot carries, counts on the clock
// that its wait does, the match's own, however slow the frames: on the real one it said that it
// had thawed a third of its time before it did, and the returner's copy thawed that much sooner.
TEST_F(BoardPlayTest, AnIcesTimeLeftKeepsToItsThawHoweverSlowTheFrames) {
  SetTop("r . . . . . . . .");
  Match3::Spawners[0]->Obstacle->CreateObstacle(8, EObstacleType::IceBox);
  Settle();
  const auto obstacle = Match3::Obstacles[0]->Layer->Item(8).As<ObstacleIceBox>();
  ASSERT_TRUE(obstacle);
  dynamic_cast<HeadlessHost&>(client->GetHost()).SetFrameRate(2);
  Match3::Blocks[0]->SetIceBox(0, 10);
  obstacle->Thaw(10);
  Step();
  const struct {
    const char* Name;
    std::function<bool()> Stands;
    std::function<float()> Left;
  } ices[] = {
      {"a block's box", [] { return Block(0).HasIceBox; },
       [] { return Match3::Blocks[0]->ViewAt(0)->GetIceBoxRemainTime(); }},
      {"an obstacle", [] { return Match3::Obstacles[0]->HasObstacleAt(8); },
       [&] { return obstacle->RemainTime(); }},
  };
  const double from = Time::Now();
  std::vector<float> left;
  for (const auto& ice : ices) left.push_back(ice.Left());
  std::vector<double> thawedAfter(std::size(ices), -1);
  for (int frame = 0; frame < 60; ++frame) {
    for (size_t i = 0; i < std::size(ices); ++i) {
      SCOPED_TRACE(ices[i].Name);
      if (ices[i].Stands()) {
        EXPECT_NEAR(ices[i].Left(), left[i] - (Time::Now() - from), 0.01);
      } else if (thawedAfter[i] < 0) {
        thawedAfter[i] = Time::Now() - from;
      }
    }
    Step();
  }
  for (size_t i = 0; i < std::size(ices); ++i) {
    EXPECT_GT(left[i], 9) << ices[i].Name;
    EXPECT_NEAR(thawedAfter[i], left[i], 0.5) << ices[i].Name;
  }
}

TEST_F(BoardPlayTest, ABlockThatThawsDuringAShuffleMatchesAfterIt) {
  SetTop("r r r");
  const auto blocks = Match3::Blocks[0];
  const BlockStatus same = blocks->GetCurrentBlockStatus(true);
  blocks->SetIceBox(1, 0.15f);
  Match3::BlockShufflers[0]->ShuffleByRemote(false, same.BlockIds, same.Types, same.Levels, {}, {});
  RunFor(0.3);
  ASSERT_FALSE(Block(1).HasIceBox);
  EXPECT_EQ(Block(1).Level, 0);
  Settle();
  EXPECT_EQ(Block(1).Level, 1);
  EXPECT_EQ(blocks->GetBlockDataById(same.BlockIds[0]), nullptr);
}

TEST_F(BoardPlayTest, ABoxTimerEndsWithItsView) {
  SetTop("r");
  const Ref<BlockObject> view = Match3::Blocks[0]->ViewAt(0);
  Await(Match3::Blocks[0]->SetIceBox(0, 1));
  Match3::Removers[0]->RemoveAtWithoutAction(0, true);
  Settle();
  ASSERT_EQ(Match3::Blocks[0]->ViewAt(0), view);
  Match3::Blocks[0]->SetIceBox(0, 5);
  RunFor(2);
  EXPECT_TRUE(view->HasAnimationEffect(EEffectType::IceBoxEffect));
}

TEST_F(BoardPlayTest, BlocksSlideRoundAnObstacle) {
  SetTop(". . . . . . . . r . . . . x . x");
  Match3::Spawners[0]->Obstacle->CreateObstacle(8, EObstacleType::IceBox);
  Settle();
  const int held = Block(8).BlockId;
  Match3::Removers[0]->Remove(14, EBlockRemovalType::RemoveByMortar);
  Settle();
  EXPECT_EQ(Block(8).BlockId, held);

  Match3::Removers[0]->Remove(8, EBlockRemovalType::RemoveByMortar);
  Settle();
  EXPECT_EQ(Block(8).BlockId, held);
  EXPECT_FALSE(Match3::Obstacles[0]->HasObstacleAt(8));
}

// The peer's copy settles the same falls on its own, so a cell that only its diagonals can fill
// takes the same one whatever the game's own random stream has drawn.
TEST_F(BoardPlayTest, ACellFilledFromADiagonalTakesTheSameOneWhateverTheGameHasDrawn) {
  std::set<std::string> fills;
  for (const uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SetTop(". . . . . . . r . r . . . x . x");
    if (!Match3::Obstacles[0]->HasObstacleAt(8)) {
      Match3::Spawners[0]->Obstacle->CreateObstacle(8, EObstacleType::IceBox);
    }
    Settle();
    const int left = Block(7).BlockId, right = Block(9).BlockId;
    Velmora::Random::Seed(seed);
    Match3::Removers[0]->Remove(14, EBlockRemovalType::RemoveByMortar);
    Settle();
    const int filled = Block(14).BlockId;
    fills.insert(filled == left ? "left" : filled == right ? "right" : "neither");
  }
  EXPECT_THAT(fills, testing::ElementsAre(testing::AnyOf("left", "right")));
}

TEST_F(BoardPlayTest, ACellIsRefilledOnceHoweverOftenItAsks) {
  SetTop("");
  SetRefills({""});
  Match3::Removers[0]->RemoveAtWithoutAction(0, true);
  Match3::BlockSliders[0]->RequestSlidingAt(0, 0);
  EXPECT_EQ(SyncRandom::LocalRandomBlockDataTick()[0], 1);
}

TEST_F(BoardPlayTest, ADragOf28UnitsSwapsAndOneOf27DoesNot) {
  SetTop("r r . r");
  Touch(EHostEvent::PointerDown, 3);
  Touch(EHostEvent::PointerMove, 3, {-27, 0});
  Touch(EHostEvent::PointerUp, 3, {-27, 0});
  EXPECT_TRUE(Match3::Stables[0]->IsStable());
  Touch(EHostEvent::PointerDown, 3);
  Touch(EHostEvent::PointerMove, 3, {-28, 0});
  EXPECT_TRUE(Match3::BusyIndex[0]->IsSwapping(2));
}

TEST_F(BoardPlayTest, AFlickSwapsButNeverAcrossTheEdge) {
  SetTop("r r . r");
  Touch(EHostEvent::PointerDown, 5);
  Touch(EHostEvent::PointerMove, 5, {35, 0});
  Touch(EHostEvent::PointerMove, 6);
  Touch(EHostEvent::PointerUp, 6, {-60, 0});
  EXPECT_TRUE(Match3::Stables[0]->IsStable());
  Touch(EHostEvent::PointerDown, 3);
  Touch(EHostEvent::PointerUp, 0);
  EXPECT_TRUE(Match3::BusyIndex[0]->IsSwapping(2));
}

TEST_F(BoardPlayTest, TwoTapsSwitchAnyTwoBlocks) {
  SetTop("r r . . M . . . . . . . . . . . r2");
  Match3::Touch->SetSwitchMode(true);
  for (const int cell : {4, 16, 2}) Tap(cell);
  Settle();
  EXPECT_EQ(Block(2).Level, 3);
  EXPECT_FALSE(Match3::Touch->SwitchMode);
}

// Both clients play each swap of a board, each at its own frame times; a cascade must end on the
// same board at any of them. Where two blocks of a falling column landed at one time, the frames
// once decided which landed first and so which of their matches was made. A galaxy block's merge
// waits for its move and for the board to rest, which a frame sees: it must end there too.
TEST_F(BoardPlayTest, ACascadeEndsOnTheSameBoardWhateverTheFrameTimes) {
  struct Case {
    std::string Board;
    std::vector<std::string> Refills;
    int From, To;
  };
  // As a guest's copy once parted from its owner's board, at a swap of cells 12 and 13.
  std::vector<Case> cases = {
      {"y b y2 b g g b p r b4 p p1 r3 g3 r r6 y y2 y5 y b1 b2 g4 g1 r p6 r y y g1",
       {"x", "x", "rbxg", "ypyxgr", "bgrxpy", "gbyxrp"},
       12,
       13}};
  std::mt19937 random(23);
  const auto pick = [&](int count) { return std::uniform_int_distribution(0, count - 1)(random); };
  const int columns = StageData::ColCount;
  constexpr int Galaxy = 5;
  while (cases.size() < 40) {
    std::vector<int> types(StageData::BlockTotal);
    for (int& type : types) type = pick(5);
    const auto lined = [&](const std::vector<int>& board) {
      for (const int cell : IndexUtil::AllIndexes()) {
        const int column = cell % columns;
        if (board[cell] == Galaxy) continue;
        if (column + 2 < columns && board[cell] == board[cell + 1] &&
            board[cell] == board[cell + 2])
          return true;
        if (cell + 2 * columns < std::ssize(board) && board[cell] == board[cell + columns] &&
            board[cell] == board[cell + 2 * columns])
          return true;
      }
      return false;
    };
    if (lined(types)) continue;
    // Every other board has a galaxy block, swapped with a neighbour: it merges into that block.
    const int galaxy = pick(2) == 0 ? pick(StageData::BlockTotal) : -1;
    if (galaxy >= 0) types[galaxy] = Galaxy;
    std::vector<std::pair<int, int>> swaps;
    for (const int cell : IndexUtil::AllIndexes()) {
      for (const int other : {cell + 1, cell + columns}) {
        if (other >= StageData::BlockTotal || (other == cell + 1 && other % columns == 0)) continue;
        std::vector<int> swapped = types;
        std::swap(swapped[cell], swapped[other]);
        const bool merges = cell == galaxy || other == galaxy;
        if (merges || (galaxy < 0 && lined(swapped))) swaps.emplace_back(cell, other);
      }
    }
    if (swaps.empty()) continue;
    Case made;
    for (const int type : types) {
      made.Board += type == Galaxy ? "G "
                                   : std::string(1, "rygbp"[type]) +
                                         (pick(3) == 0 ? std::to_string(1 + pick(5)) : "") + " ";
    }
    for (int column = 0; column < columns; ++column) {
      std::string refill;
      for (int block = 0; block < 40; ++block) refill += "rygbp"[pick(5)];
      made.Refills.push_back(refill);
    }
    std::tie(made.From, made.To) = swaps[pick(std::ssize(swaps))];
    cases.push_back(made);
  }

  const auto endOf = [&](const Case& played, const std::vector<int>& rates) {
    // Anew, so that no gauge fills with the last play's matches.
    DisposeMatch();
    StartMatch();
    SetRefills(std::vector<std::string_view>(played.Refills.begin(), played.Refills.end()));
    SetBoard(played.Board);
    SetPoints(1000);
    Settle();
    auto& host = dynamic_cast<HeadlessHost&>(client->GetHost());
    Match3SwapManager::Swap(0, played.From, played.To);
    for (int frame = 0; frame < 2 || !Match3::Stables[0]->IsStable(); ++frame) {
      host.SetFrameRate(rates[frame % rates.size()]);
      Step();
    }
    host.SetFrameRate(60);
    Settle();
    std::string board;
    for (const int cell : IndexUtil::AllIndexes()) {
      board += Format("{0}:{1}:{2} ", ToInt(Block(cell).Type), Block(cell).Level,
                      Block(cell).GalaxyPower);
    }
    return board;
  };
  for (const Case& played : cases) {
    SCOPED_TRACE(Format("{0}, swapped {1} and {2}", played.Board, played.From, played.To));
    const std::string first = endOf(played, {60});
    // A board left without a move is shuffled from the game's own draws, which the owner's word
    // brings to the copy.
    if (endOf(played, {60}) != first) continue;
    for (const std::vector<int>& rates :
         std::vector<std::vector<int>>{{30}, {20}, {144}, {60, 10}, {24, 60, 15}}) {
      SCOPED_TRACE(Format("at {0} frames a second first", rates[0]));
      EXPECT_EQ(endOf(played, rates), first);
    }
  }
}

}  // namespace
}  // namespace Lumaris
