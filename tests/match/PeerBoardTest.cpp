#include "support/MatchTest.h"

#include <cmath>
#include <optional>

#include "base/Text.h"
#include "game/combat/bosses/EnemyBossBox.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/Match3Pool.h"
#include "game/match/SyncRandom.h"
#include "game/match/arrangement/BlockShuffler.h"
#include "game/match/board/BlockLayerData.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/board/ObstacleLayerData.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/board/PeersCopyTrust.h"
#include "game/match/finding/HintFinder.h"
#include "game/match/finding/HintScore.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/skills/Match3BlockSkillController.h"

namespace Lumaris {
namespace {

using enum EBlockType;

/// What the other client's messages do to board 1.
class PeerBoardTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    StartMatch(EGameType::Pvp);
    SetRefills({"x", "y", "x", "y", "x", "y"});
  }

  /// The peer's board, as it would send it.
  static BlockStatus Snapshot(std::string_view layout) {
    SetBoard(layout, 0);
    return Match3::Blocks[0]->GetCurrentBlockStatus(true);
  }
  /// At the price that the copy has reached, unless another is given.
  void ReceiveSwap(int from, int to, const BlockStatus& status,
                   std::vector<int> ticks = std::vector(6, 0), int coin = 77, int earned = 0,
                   std::optional<int> price = {}) {
    Match3SwapManager::SwapByRpc(from, to, coin, status.Types, status.Levels, status.GalaxyPowers,
                                 status.GaugeData, ticks, earned,
                                 price.value_or(Match3::Points[1]->Price));
    Settle();
  }
  /// Told while the copy may still be moving.
  static void TellShuffle(const BlockStatus& status) {
    Match3::BlockShufflers[1]->ShuffleByRemote(false, status.BlockIds, status.Types, status.Levels,
                                               status.GalaxyPowers, status.GaugeData);
  }
  void ReceiveShuffle(const BlockStatus& status) {
    TellShuffle(status);
    Settle();
  }
  static const BlockStatus& Board() { return Match3::Blocks[1]->GetCurrentBlockStatus(true); }
  /// In a match started anew, the copy replays a swap whose cells 6 to 8 match, and then rests or
  /// is still settling as the blocks above fall; the owner was at rest.
  void StartWithAMatchedSwap(bool atRest) {
    DisposeMatch();
    StartMatch(EGameType::Pvp);
    SetRefills({"rgbrg", "ypgyp", "gbpgb", "bpgbp", "pgbpg", "ygpyg"});
    SetBoard("y r r . . . r r b r", 1);
    const BlockStatus before = Board();
    Match3SwapManager::SwapByRpc(9, 8, 77, before.Types, before.Levels, before.GalaxyPowers,
                                 before.GaugeData, std::vector(6, 0), 0, Match3::Points[1]->Price);
    atRest ? Settle() : Step();
  }
};

/// The copy has missed `swaps` of the peer's: each told while it still settled a matched one.
void MissSwaps(PeersCopyTrust& trust, int swaps) {
  for (int swap = 0; swap < swaps; ++swap) {
    trust.OnMatchedReplay();
    trust.OnReplay(false);
  }
}

TEST_F(PeerBoardTest, ASwapFirstBringsTheBoardAndItsTowersIntoLineWhereTheCopyMissedASwap) {
  SetBoard("g2 b . . y1 G M", 1);
  BlockStatus status = Snapshot("r r . r y3 b1 g . p");
  status.Types[8] = -1;
  status.GalaxyPowers = {5, 4};
  MissSwaps(Match3::Blocks[1]->Trust, 1);
  ReceiveSwap(3, 2, status);

  EXPECT_EQ(std::pair(Block(2, 1).Type, Block(2, 1).Level), std::pair(NormalRed, 1));
  EXPECT_EQ(Block(4, 1).Level, 3);
  EXPECT_EQ(Block(5, 1).GalaxyPower, 4);
  ExpectSound(1);
  for (const auto& tower : Match3::Bullets[1]->ShootingBlocks()) {
    EXPECT_EQ(tower.RespawnDelay, Match3::Skills[1]->GetRespawnDelay(*tower.BlockData));
  }
}

// The copy replays the peer's swaps itself. It takes the peer's word of the board only after it
// missed a swap, and then only as many towers as the swaps it missed could have built, weighed
// highest against highest; else it keeps its own blocks, whatever kinds, levels and multipliers the
// word holds. Beyond the allowance it takes the word's kinds, its lower levels, and its higher
// towers as far as the allowance goes from the highest down.
TEST_F(PeerBoardTest, TheCopyTakesThePeersTowersOnlyAsFarAsTheSwapsThatItMissedCouldBuild) {
  constexpr const char* Own = "g2 b . . y1";
  const struct {
    const char* copy;
    const char* word;
    /// Cell and multiplier.
    std::vector<uint8_t> powers;
    int missed;
    /// What the copy becomes: null for its own blocks.
    const char* taken;
  } cases[] = {
      {Own, "y7 y7 y7 y7 y7 y7", {}, 0, nullptr},
      {Own, "g2 r . r y1", {}, 0, nullptr},
      {Own, "g2 b . . y4", {}, 1, "g2 b . . y4"},
      // Raised no further than the allowance, the copy's own towers kept.
      {Own, "g2 b . . y5", {}, 1, "g2 b . . y4"},
      {Own, "g2 b . . y7", {}, 2, "g2 b . . y7"},
      // Levels that the word moves from one tower to another are no gain.
      {Own, "g . . . y3", {}, 1, "g . . . y3"},
      // Nor do they make one tower of many: seven levels from four towers onto one, which a sum
      // of the changes took whole.
      {"g2 b2 r2 p2 y1", "g b r p y7", {}, 1, "g b r p y5"},
      {"g2 b2 r2 p2 y1", "g b r p y7", {}, 2, "g b r p y7"},
      {Own, "g2 b . . y1", {1, 5}, 1, Own},
      {Own, "g2 b . . y1", {1, 6}, 1, Own},
      {Own, "g2 b3 . . y1", {1, 9}, 2, "g2 b3 . . y1"},
  };
  for (const auto& [copy, layout, powers, missed, taken] : cases) {
    SCOPED_TRACE(Format("{0} on {1} after {2} missed", layout, copy, missed));
    BlockStatus word = Snapshot(layout);
    word.GalaxyPowers = powers;
    const BlockStatus expected = Snapshot(taken ? taken : copy);
    SetBoard(copy, 1);
    MissSwaps(Match3::Blocks[1]->Trust, missed);
    // Of two cells apart from the word's, which the swap finds no match in and swaps back.
    ReceiveSwap(29, 28, word);
    EXPECT_EQ(Board().Types, expected.Types);
    EXPECT_EQ(Board().Levels, expected.Levels);
    const bool isPowerTaken =
        taken && !powers.empty() && missed * PeersCopyTrust::PowerAMissedSwapAdds >= powers[1] - 1;
    EXPECT_EQ(Block(1, 1).GalaxyPower, isPowerTaken ? powers[1] : 1);
    ExpectSound(1);
  }

  // A lower tower is taken whatever else the word says: the copy may have built one that the
  // peer's board lost.
  SetBoard("g2 b . . y1", 1);
  ReceiveSwap(29, 28, Snapshot("g1 b . . y7"));
  EXPECT_EQ(std::pair(Block(0, 1).Level, Block(4, 1).Level), std::pair(1, 1));
  ExpectSound(1);
  // A cell where the peer had no block tells no level.
  SetBoard("g2 b . . y1", 1);
  BlockStatus word = Snapshot("g2 b . . y1");
  word.Types[4] = -1;
  word.Levels[4] = 0;
  ReceiveSwap(29, 28, word);
  EXPECT_EQ(Block(4, 1).Level, 1);
}

// A copy that ended a matched swap's cascade on another board than its owner's (as one did when the
// frames decided which of two landings came first) is its owner's again at the next word at rest.
TEST_F(PeerBoardTest, ACopyWhoseCascadeEndedElsewhereIsItsOwnersBoardAtTheNextWord) {
  constexpr const char* Owners =
      "y b r y r y b p y2 p2 b b g3 r7 r y3 g y y5 y b1 b5 g4 g r p6 r y y g2";
  SetBoard("y b r y b g b p y2 p g g g3 r7 r y3 p p1 y5 y b1 b5 g4 g1 r p6 r y y g1", 1);
  const BlockStatus word = Snapshot(Owners);
  Match3::Blocks[1]->Trust.OnMatchedReplay();
  // Cells that match nothing on either board, so that the swap goes back.
  ReceiveSwap(0, 1, word);
  EXPECT_EQ(Board().Types, word.Types);
  EXPECT_EQ(Board().Levels, word.Levels);
  ExpectSound(1);
}

// What the copy counts as missed: a swap of the peer's told while the copy still settles one that
// matched, or whose cells it finds not free; one for each matched swap at most, however many the
// peer tells meanwhile, and none on a copy at rest.
TEST_F(PeerBoardTest, ACopyMissesOneSwapAtMostForEachMatchedSwapThatItSettles) {
  PeersCopyTrust& trust = Match3::Blocks[1]->Trust;
  SetBoard("r r g r", 1);
  Match3SwapManager::SwapByRpc(28, 29);
  Settle();
  EXPECT_EQ(trust.MissedSwaps(), 0) << "a swap that matched nothing";
  Match3SwapManager::SwapByRpc(2, 3);
  for (int frame = 0; frame < 60 && trust.MissedSwaps() == 0; ++frame) {
    Step();
    for (int told = 0; told < 5; ++told) Match3SwapManager::SwapByRpc(28, 29);
  }
  EXPECT_EQ(trust.MissedSwaps(), 1);
  Settle();
  Match3SwapManager::SwapByRpc(28, 29);
  Settle();
  EXPECT_EQ(trust.MissedSwaps(), 1) << "told to a copy at rest";
}

TEST_F(PeerBoardTest, EveryMoveThatThePeerPaidForIsPaidForOnceOnItsCopy) {
  // Where this side counts the peer's board itself, it pays for each swap that the peer tells of: a
  // copy still in motion may find no match in one, or cells that cannot move yet, and still pays
  // as the peer did. A galaxy power merge costs nothing, and no price takes points below zero.
  const struct {
    const char* layout;
    bool isBoxed, isPaid;
  } cases[] = {{"r g b", false, true}, {"r g b", true, true}, {"G r b", false, false}};
  // Board 1 is the copy of a peer's, not the computer's.
  GameConfig::LocalTest = false;
  for (const auto& [layout, isBoxed, isPaid] : cases) {
    SetBoard(layout, 1);
    if (isBoxed) Await(Match3::Blocks[1]->SetHackedBox(0, 60));
    Match3PointController& points = *Match3::Points[1];
    points.Point = 5;
    const int price = points.Price;
    Match3SwapManager::SwapByRpc(0, 1);
    Settle();
    EXPECT_EQ(points.Point, isPaid ? std::max(5 - price, 0) : 5) << layout;
    EXPECT_EQ(points.Price, isPaid ? price + points.PriceDelta : price) << layout;
  }
}

TEST_F(PeerBoardTest, WhatFliesWhenARejoinSnapshotIsTakenCountsOnceOnBothSides) {
  // This side sends the snapshot while a boss's bonus flies to the copy's points and a match's to
  // its gauge; the returning owner rebuilds its board from the snapshot and goes on from there.
  GameConfig::LocalTest = false;
  SetBoard("r r . r y6 b3 g . p", 1);
  Match3PointController& copy = *Match3::Points[1];
  copy.SetPointPriceData();
  (void)copy.AddBonusCoin(EBonusPointBy::BossEnemyHalfHp, {}, 5);
  (void)copy.AddRainbowPoint(EBonusPointBy::SpecialBlockMatched, {}, 2);
  const std::vector<std::string> sent = Split(copy.ToRejoinData(), ',');
  copy.StartEarningsAfresh();
  RunFor(2);
  const int rebuilt = ToInt(sent[0]);
  EXPECT_EQ(copy.Point, rebuilt);
  EXPECT_EQ(copy.GalaxyPowerCurrent, ToInt(sent[5]));
}

// The touch is this player's: the peer's galaxy power merges, replayed on its copy, neither hold
// it nor give it back in the middle of this board's own hold.
TEST_F(PeerBoardTest, ThePeersMergesLeaveThisPlayersTouchAlone) {
  for (const bool heldHere : {false, true}) {
    SCOPED_TRACE(heldHere ? "held here" : "free");
    SetBoard("G r2", 1);
    Match3::Touch->SetTouchEnable(!heldHere);
    Match3SwapManager::SwapByRpc(0, 1);
    Step(1);
    EXPECT_EQ(Match3::Touch->IsTouchable, !heldHere) << "as the merge began";
    Settle();
    EXPECT_EQ(Block(1, 1).GalaxyPower, 2) << "the merge was not made";
    EXPECT_EQ(Match3::Touch->IsTouchable, !heldHere) << "once it was made";
  }
  Match3::Touch->SetTouchEnable(true);
}

// A shuffle moves the copy's blocks, towers with their levels and multipliers, and makes no
// tower: what no block here fits, by a level or a multiplier that none has, is made plain.
TEST_F(PeerBoardTest, AShuffleIsMadeToFit) {
  SetBoard("g2 b4", 1);
  BlockStatus status = Snapshot("b g p5 g2");
  status.GalaxyPowers = {3, 6};
  ReceiveShuffle(status);
  EXPECT_EQ(Board().Types, status.Types);
  const BlockStatus expected = Snapshot("b g p g");
  EXPECT_EQ(Board().Levels, expected.Levels);
  EXPECT_EQ(Board().BlockIds, status.BlockIds);
  EXPECT_EQ(Block(3, 1).GalaxyPower, 1);
  ExpectSound(1);

  status.BlockIds.clear();
  status.Types[0] = ToInt(NormalRed);
  status.Types[29] = -1;
  ReceiveShuffle(status);
  EXPECT_EQ(Block(0, 1).Type, NormalRed);
  ExpectSound(1);
}

TEST_F(PeerBoardTest, AShuffleOvertakenByTheNextMessageStillEndsAsThePeersBoard) {
  SetBoard("r g b", 1);
  const BlockStatus status = Snapshot("b r g");
  // The peer shuffled and then raised a galaxy power block on cell 1. Here the block is raised at
  // once, on the green that cell 1 still holds, while the shuffle waits for the board to rest.
  TellShuffle(status);
  Match3::Spawners[1]->Block->CreateRainbowBlockRpc(1, 9);
  Settle();

  BlockStatus expected = status;
  expected.Types[1] = ToInt(GalaxyPower);
  EXPECT_EQ(Board().Types, expected.Types);
  ExpectSound(1);
}

// The authority's boss boxes blocks of the copy at once, and the owner its own board only once
// told, at its next rest; a shuffle that the owner made in between moved the blocks under those
// boxes, and then the owner's boxes came on the cells told. The copy, told of the shuffle at rest
// or while it still moves, shuffles a boxed block that the word has moved with the rest and keeps
// the box on its cell, with the time it had left; a boxed block that the word leaves stays, box
// and all. Kept out of the shuffle, a boxed tower here held its cell against the owner's word, and
// the tower that the word put elsewhere was made plain: in a versus after the wave-16 boss, the
// authority's copy had a level-7 tower of the other's as a block of no level to the end of the
// match, and refused every word of the other's that raised it back.
TEST_F(PeerBoardTest, AShuffleCrossingBoxesOfTheCopyMovesTheBlocksUnderThemAndTheBoxesStay) {
  const struct {
    const char* name;
    const char* copy;
    const char* word;
    std::vector<int> boxed;
  } cases[] = {
      {"the boxed tower moved out", "r3 g b", "b r3 g", {0}},
      {"a tower moved under the box", "r g3 b", "g3 b r", {0}},
      {"the boxed tower left in place", "r3 g b", "r3 b g", {0}},
      {"the boxed tower swapped for a lower one of its kind", "r3 g r", "r g r3", {0}},
      {"one boxed tower moved, one left", "r3 g2 b", "b g2 r3", {0, 1}},
      {"both boxed towers moved", "r3 g2 b", "g2 b r3", {0, 1}},
  };
  for (const auto& which : cases) {
    for (const bool hacked : {false, true}) {
      for (const bool moving : {false, true}) {
        SCOPED_TRACE(Format("{0}, {1}, {2}", which.name, hacked ? "hacked" : "iced",
                            moving ? "while the copy moves" : "at rest"));
        SetBoard(which.copy, 1);
        std::vector<Ref<BlockObject>> views;
        for (const int cell : which.boxed) {
          views.push_back(Match3::Blocks[1]->ViewAt(cell));
          Await(hacked ? Match3::Blocks[1]->SetHackedBox(cell, 4)
                       : Match3::Blocks[1]->SetIceBox(cell, 4));
        }
        const BlockStatus before = Board();
        const BlockStatus word = Snapshot(which.word);
        if (moving) Match3::BusyIndex[1]->SetAsBusy(29, EBusyBy::Swapping);
        TellShuffle(word);
        if (moving) {
          RunFor(0.5);
          Match3::BusyIndex[1]->SetAsNormal(29, false);
        }
        Settle();
        EXPECT_EQ(Board().Types, word.Types);
        EXPECT_EQ(Board().Levels, word.Levels);
        for (size_t box = 0; box < which.boxed.size(); ++box) {
          const int cell = which.boxed[box];
          EXPECT_TRUE(Block(cell, 1).IsBoxed()) << "cell " << cell;
          const bool left =
              before.Types[cell] == word.Types[cell] && before.Levels[cell] == word.Levels[cell];
          const Ref<BlockObject> view = Match3::Blocks[1]->ViewAt(cell);
          ASSERT_TRUE(view);
          EXPECT_EQ(view == views[box], left) << "cell " << cell;
          EXPECT_GT(view->GetBoxRemainTime(hacked ? EEffectType::HackedBoxEffect
                                                  : EEffectType::IceBoxEffect),
                    2.f)
              << "cell " << cell;
        }
        EXPECT_EQ(std::ranges::count_if(IndexUtil::AllIndexes(),
                                        [](int cell) { return Block(cell, 1).IsBoxed(); }),
                  std::ssize(which.boxed))
            << "a box went along with its block";
        RunFor(4);
        EXPECT_FALSE(std::ranges::any_of(IndexUtil::AllIndexes(), [](int cell) {
          return Block(cell, 1).IsBoxed();
        })) << "a box outlived its time";
        ExpectSound(1);
      }
    }
  }
}

// A box on the copy melts in its turn among the owner's words. The owner shuffled with the box
// still on, and its melting came after; melted while the shuffle waited for the copy to rest, the
// box let the copy shuffle the cell that the owner's box held.
TEST_F(PeerBoardTest, ABoxOnTheCopyMeltsAfterTheOwnersWordsThatWaitBeforeIt) {
  SetBoard("r g b", 1);
  Await(Match3::Blocks[1]->SetHackedBox(0, 0.5f));
  const BlockStatus shuffled = Snapshot("r b g");
  Match3::BusyIndex[1]->SetAsBusy(29, EBusyBy::Swapping);
  TellShuffle(shuffled);
  RunFor(1);
  EXPECT_TRUE(Block(0, 1).HasHacked) << "melted past the shuffle that waits";
  Match3::BusyIndex[1]->SetAsNormal(29, false);
  Settle();
  EXPECT_FALSE(Block(0, 1).HasHacked);
  EXPECT_EQ(Board().Types, shuffled.Types);
  ExpectSound(1);
}

// The owner powers a cell of its board once the board is at rest, after the cascades of the swaps
// that it told before. Its copy may still be settling those when the word comes, and powers the
// same block only once it has settled them too.
TEST_F(PeerBoardTest, AGalaxyPowerBlockToldWhileTheCopySettlesASwapIsMadeWhereTheOwnerMadeIt) {
  SetBoard("y . . . . . r r b r", 1);
  const BlockStatus before = Board();
  // Cells 6 to 8 match, and the yellow above falls into cell 6; the owner, at rest after the
  // cascade, powers the refill that has come into cell 0.
  Match3SwapManager::SwapByRpc(9, 8, 77, before.Types, before.Levels, before.GalaxyPowers,
                               before.GaugeData, std::vector(6, 0), 0, Match3::Points[1]->Price);
  Step();
  Match3::Spawners[1]->Block->CreateRainbowBlockRpc(0, 9);
  Settle();

  EXPECT_EQ(Block(0, 1).Type, GalaxyPower);
  EXPECT_EQ(Block(6, 1).Type, NormalYellow);
  ExpectSound(1);
}

// The owner merges its galaxy power block as soon as it is made, and tells the merge in either
// form; the copy, told of the block and then of the merge, merges the same block into the same
// tower, whether the merge comes at once or as the copy still makes the block.
TEST_F(PeerBoardTest, AGalaxyPowerBlockMergedAsSoonAsItIsMadeIsMergedOnTheCopy) {
  int galaxyPowerId = 0;
  for (const bool withBoard : {false, true}) {
    for (const double after : {0.0, 0.1, 2.0}) {
      SCOPED_TRACE(testing::Message() << "with board " << withBoard << ", after " << after);
      DisposeMatch();
      StartMatch(EGameType::Pvp);
      SetBoard("r y2 b", 1);
      Match3::Spawners[1]->Block->CreateRainbowBlockRpc(0, ++galaxyPowerId);
      if (after > 0) RunFor(after);
      if (withBoard) {
        const BlockStatus owner = Snapshot("G y2 b");
        Match3SwapManager::SwapByRpc(0, 1, 77, owner.Types, owner.Levels, owner.GalaxyPowers,
                                     owner.GaugeData, std::vector(6, 0), 0,
                                     Match3::Points[1]->Price);
      } else {
        Match3SwapManager::SwapByRpc(0, 1);
      }
      Settle();
      EXPECT_FALSE(Match3::Blocks[1]->HasGalaxyPowerBlock());
      EXPECT_EQ(Block(1, 1).GalaxyPower, 2);
    }
  }
}

// The owner makes a shuffle and a galaxy power block on its board at rest, and the swaps that it
// tells after them on the board that they left; its copy, told of them while it still settles a
// cascade, makes each in the order told. Every order of such words, each followed by a swap that
// matches on the owner's board, ends as the same words told one by one to a copy at rest.
TEST_F(PeerBoardTest, TheWordsToldWhileTheCopySettlesAreMadeInTheOrderTold) {
  enum Word { GalaxyPower, Shuffle, Swap };
  const BlockStatus shuffled = Snapshot("r y r g b p b r g p y b");
  int galaxyPowerId = 0;
  const auto play = [&](const std::vector<Word>& words, bool atRest) {
    StartWithAMatchedSwap(atRest);
    for (const Word word : words) {
      if (word == GalaxyPower)
        Match3::Spawners[1]->Block->CreateRainbowBlockRpc(13, ++galaxyPowerId);
      if (word == Shuffle) {
        TellShuffle(shuffled);
      }
      // The top row lines up with the block that fell into cell 7, or was shuffled into it.
      if (word == Swap) Match3SwapManager::SwapByRpc(1, 7);
      if (atRest) Settle();
    }
    Settle();
    ExpectSound(1);
    return Board();
  };
  const std::vector<std::vector<Word>> orders = {
      {GalaxyPower, Swap},
      {Shuffle, Swap},
      {GalaxyPower, Shuffle, Swap},
      {Shuffle, GalaxyPower, Swap},
      {GalaxyPower, Swap, Shuffle, Swap},
  };
  for (const std::vector<Word>& words : orders) {
    SCOPED_TRACE(testing::PrintToString(words));
    const BlockStatus told = play(words, true);
    std::vector<Word> withoutSwaps = words;
    std::erase(withoutSwaps, Swap);
    ASSERT_NE(play(withoutSwaps, true).Types, told.Types) << "no swap matched";
    const BlockStatus settling = play(words, false);
    EXPECT_EQ(settling.Types, told.Types);
    EXPECT_EQ(settling.Levels, told.Levels);
    EXPECT_EQ(settling.GalaxyPowers, told.GalaxyPowers);
  }
}

// The owner tells its board with a swap only when it swapped at rest, after the cascade of the
// swap before. Swaps held behind a shuffle that waits for the copy to rest are made each at rest
// too, and end as they end told one by one at rest: made back to back in one frame, the second
// came on cells that the first had set moving.
TEST_F(PeerBoardTest, SwapsHeldBehindAWordAreMadeEachAtRest) {
  const BlockStatus shuffled = Snapshot("r y r g b p b r g p y b");
  std::vector<HintInfo> moves;
  std::vector<BlockStatus> told;
  const auto play = [&](bool atRest) {
    StartWithAMatchedSwap(atRest);
    TellShuffle(shuffled);
    for (size_t swap = 0; swap < 3; ++swap) {
      if (atRest) {
        Settle();
        moves.push_back(Match3::HintFinders[1]->Find(true));
        told.push_back(Board());
      }
      const BlockStatus& board = told.at(swap);
      Match3SwapManager::SwapByRpc(moves[swap].SrcIndex, moves[swap].DstIndex, 77, board.Types,
                                   board.Levels, board.GalaxyPowers, board.GaugeData,
                                   std::vector(6, 0), 0, Match3::Points[1]->Price);
    }
    Settle();
    ExpectSound(1);
    return Board();
  };
  const BlockStatus oneByOne = play(true);
  ASSERT_NE(told[1].Types, told[2].Types) << "the second swap matched nothing";
  const BlockStatus held = play(false);
  EXPECT_EQ(held.Types, oneByOne.Types);
  EXPECT_EQ(held.Levels, oneByOne.Levels);
}

TEST_F(PeerBoardTest, MalformedMessagesChangeNothing) {
  const BlockStatus good = Snapshot("r r . r");
  const BlockStatus before = Board();
  const std::function<void(BlockStatus&)> faults[] = {
      [](BlockStatus& status) { status.Types.pop_back(); },
      [](BlockStatus& status) { status.Levels.clear(); },
      [](BlockStatus& status) { status.Types[29] = 7; },
      [](BlockStatus& status) { status.Levels[29] = 8; },
      [](BlockStatus& status) { status.GalaxyPowers = {3}; },
      [](BlockStatus& status) { status.GaugeData = {30, 1}; },
  };
  Testing::ExpectError("Dropped");
  for (const auto& spoil : faults) {
    BlockStatus status = good;
    spoil(status);
    ReceiveSwap(3, 2, status);
    ReceiveShuffle(status);
  }
  ReceiveSwap(3, 2, good, {0, 0});
  for (const auto& [from, to] : {std::pair(5, 6), {0, 2}, {29, 35}, {-1, 0}})
    ReceiveSwap(from, to, good);
  Match3::Spawners[1]->Block->CreateRainbowBlockRpc(30, 1);
  EXPECT_FALSE(Match3BridgeData::ParseBridgeData(good.Types, {1, 2, 3}));

  EXPECT_EQ(Board().Types, before.Types);
  EXPECT_NE(Match3::Points[1]->Point, 77);
}

/// The boards as they stand, with the ice obstacles of board 0 that `obstacles` names.
std::shared_ptr<Match3RejoinData> SnapshotWithObstacles(std::string obstacles) {
  const auto snapshot = std::make_shared<Match3RejoinData>();
  for (const int groupId : {0, 1}) {
    snapshot->BlockData[groupId] = Match3::Blocks[groupId]->Data->ToRejoinData();
    snapshot->PointData[groupId] = Match3::Points[groupId]->ToRejoinData();
    snapshot->EnemyData[groupId] = snapshot->LineAnchors[groupId] = snapshot->LineTracers[groupId] =
        "";
    snapshot->SkillData[groupId] = {};
  }
  snapshot->ObstacleData = {{0, std::move(obstacles)}, {1, ""}};
  snapshot->RandomBlockDataTick = SyncRandom::RandomBlockDataTick;
  snapshot->BlockIdTick = Match3Pool::Block()->BlockIdTick();
  return snapshot;
}

TEST_F(PeerBoardTest, ARejoinBringsBackTowersBoxesAndObstacles) {
  SetBoard("r3 G M");
  Await(Match3::Blocks[0]->SetHackedBox(7, 2));
  const int tower = Block(0).BlockId;
  const auto snapshot = SnapshotWithObstacles("12-1-0.5,99-1-3");
  DisposeMatch();

  Match3::RejoinData = snapshot;
  Testing::ExpectError("99-1-3");
  Testing::AllowError("The room has no property");
  RejoinMatch();
  ExpectSound();
  EXPECT_EQ(Block(0).BlockId, tower);
  EXPECT_GT(Block(0).AttackDamage, 0);
  EXPECT_TRUE(Match3::Obstacles[0]->Data->ToRejoinData().starts_with("12-1-0.4"));
  RunFor(1);
  EXPECT_FALSE(Match3::Obstacles[0]->HasObstacleAt(12));
  EXPECT_TRUE(Block(7).HasHacked);
  RunFor(1.1);
  EXPECT_FALSE(Block(7).HasHacked);

  // The copy rebuilt from the other's snapshot takes that other's next word of its board whole,
  // and the one after only as any copy does.
  ReceiveSwap(29, 28, Snapshot("g . . . y2"));
  EXPECT_EQ(Block(4, 1).Level, 2);
  ReceiveSwap(29, 28, Snapshot("g . . . y3"));
  EXPECT_EQ(Block(4, 1).Level, 2);
}

// Ice obstacles come only from a return's snapshot, the other client's word, and each thaws within
// a chill boss's box time. Entries that no game writes (one without a time, a cell named twice,
// more than the chill boss keeps boxed) are dropped: one without a time had no view to thaw it
// and stood for the rest of the match, so that a snapshot naming every cell left the board no
// match, slide or shuffle.
TEST_F(PeerBoardTest, ARejoinsIceObstaclesAreNoMoreThanABossKeepsAndAllThaw) {
  const std::vector<std::string> forms{"{0}-1", "{0}-1-3600", "{0}-1-2,{0}-1-2", "{0}-1-x",
                                       "{0}-1-2-9"};
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    SetBoard("r g b y p r g b y p");
    std::vector<std::string> entries;
    for (int cell = 0; cell < StageData::BlockTotal; ++cell) entries.push_back(Format(form, cell));
    const auto snapshot = SnapshotWithObstacles(Join(entries, ","));
    DisposeMatch();
    Match3::RejoinData = snapshot;
    Testing::AllowError("");
    RejoinMatch();
    const auto iced = [] {
      int count = 0;
      for (int cell = 0; cell < StageData::BlockTotal; ++cell)
        count += Match3::Obstacles[0]->HasObstacleAt(cell) ? 1 : 0;
      return count;
    };
    EXPECT_LE(iced(), EnemyBossBox::MostBoxedCells(false));
    RunFor(EnemyBossBox::BoundTimeLeft(INFINITY) + 1);
    EXPECT_EQ(iced(), 0);
    DisposeMatch();
    StartMatch(EGameType::Pvp);
  }
}

}  // namespace
}  // namespace Lumaris
