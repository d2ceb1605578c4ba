#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include "base/Text.h"

#include "engine/Time.h"
#include "game/app/GameManager.h"
#include "game/combat/anchors/ELineAnchorType.h"
#include "game/combat/anchors/LineAnchorObject.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/anchors/RoadAnchors.h"
#include "game/combat/anchors/StepAnchors.h"
#include "game/combat/anchors/TimedAnchor.h"
#include "game/combat/bosses/EnemyBossBox.h"
#include "game/combat/bosses/EnemyBossMeteo.h"
#include "game/combat/bosses/EnemyBossMortar.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/arrangement/BlockShuffler.h"
#include "game/match/board/BlockData.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/BusyIndexController.h"
#include "game/match/board/EBlockType.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/input/Match3SwapManager.h"
#include "game/match/spawning/BlockSpawner.h"
#include "game/match/spawning/Match3Spawner.h"
#include "game/match/stage/StageData.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/skills/Match3BlockSkillController.h"
#include "support/CombatTest.h"

namespace Lumaris {
namespace {

using enum EEnemyType;

class BossSkillTest : public CombatTest {
 protected:
  /// On a board whose top row is towers, with the boss beside that row.
  void Start(EEnemyType type, const std::string& info, int groupId = 0,
             EGameType game = EGameType::CoOp) {
    SetEnemyInfo(type, info);
    StartMatch(game);
    SetBoard("r3 y1 . y2 r1 y1", groupId);
    boss = AddStandingEnemy({groupId == 0 ? 56 : 664, IndexUtil::ToPosition(0).y}, 1000, type,
                            groupId);
  }

  static int Count(bool BlockData::* flag, int groupId = 0) {
    return std::ranges::count_if(IndexUtil::AllIndexes(),
                                 [&](int cell) { return Block(cell, groupId).*flag; });
  }
  static int Meteors(int groupId = 0) {
    return Match3::Blocks[groupId]->GetBlockCountByType(EBlockType::Meteo);
  }
  bool IsBossFree() const {
    return !boss->IsMoveLockedBy(EMoveLockBy::BossUseSkill) && Match3::Touch->IsTouchable;
  }

  /// Board 1, a copy, is still moving at cell 29 when its owner tells `word` of its lone red at
  /// cell 0 and then a swap whose cascade knocks that red out, or makes it fall into cell 6, and
  /// then `after`; then the copy settles.
  void TellTheCopyWhileItMovesAndThenASwap(const std::function<void()>& word,
                                           const std::function<void()>& after = {}) {
    GameConfig::LocalTest = false;
    SetRefills({"bpbpb", "pbpbp", "bpbpb", "pbpbp", "bpbpb", "pbpbp"});
    SetBoard("r y . . . . g b g g . . . g", 1);
    Match3::BusyIndex[1]->SetAsBusy(29, EBusyBy::Swapping);
    word();
    Match3SwapManager::SwapByRpc(13, 7);
    if (after) after();
    Step(1);
    Match3::BusyIndex[1]->SetAsNormal(29, false);
    Settle();
  }

  /// Thrown from a tower onto the road of `groupId`, for far longer than the test runs.
  Ref<LineAnchorObject> Throw(ELineAnchorType type, int groupId) {
    constexpr Vec3 Tower{160, 300, 0}, OnRoad{56, 300, 0};
    constexpr float Lifetime = 60;
    const Ref<LineAnchorObject> anchor = Await(Match3Pool::LineAnchor()->Get(type));
    anchor->RegisterSharedObject(LineAnchorTypeExtension::ToSharedObjectType(type), groupId);
    switch (type) {
      case ELineAnchorType::Mine:
        anchor.As<LineAnchorMine>()->Create(-1, Tower, OnRoad, 1, 0, 1);
        break;
      case ELineAnchorType::SpiderWeb:
        anchor.As<LineAnchorSpiderWeb>()->Create(-1, Tower, OnRoad, 20, Lifetime);
        break;
      case ELineAnchorType::Rock:
        anchor.As<LineAnchorRock>()->Create(-1, Tower, OnRoad, Lifetime);
        break;
      case ELineAnchorType::Trap: anchor.As<LineAnchorTrap>()->Create(-1, Tower, OnRoad, 2); break;
      default: anchor.As<DamagingAnchor>()->Create(-1, Tower, OnRoad, 1, 0, Lifetime);
    }
    return anchor;
  }

  Ref<EnemyObject> boss;
};

TEST_F(BossSkillTest, ChillFreezesMoreEachTimeUpToItsLimit) {
  Start(BossChill, R"({"cool_time":"2.9,1","count":"1,2","max":4,"clear_time":30})");
  RunFor(2.2);
  EXPECT_EQ(Count(&BlockData::HasIceBox), 1);
  EXPECT_FALSE(Match3::Touch->IsTouchable);
  EXPECT_TRUE(boss->IsMoveLockedBy(EMoveLockBy::BossUseSkill));
  RunFor(1.7);
  EXPECT_EQ(Count(&BlockData::HasIceBox), 3);
  RunFor(5);
  EXPECT_EQ(Count(&BlockData::HasIceBox), 4);
  EXPECT_FALSE(Block(2).HasIceBox);
  EXPECT_TRUE(IsBossFree());
}

// The authority's word of boxes is taken up to as many as the boss keeps boxed at once, however
// many cells it names and however often: it boxed every block of the board for as long as it liked.
// Boxes here about to melt count no more, as the authority's melted a link's delay sooner and it
// may have boxed others since.
TEST_F(BossSkillTest, ACopyTakesNoMoreBoxesThanItsBossKeepsAtOnce) {
  Start(BossChill, R"({"cool_time":"600","count":"2","max":2,"clear_time":5})");
  const auto& chill = dynamic_cast<EnemyBossChill&>(*boss->EnemySkill);
  for (int time = 0; time < 3; ++time) chill.CreateIceBoxByRpc({0, 1, 3, 4, 5});
  RunFor(0.1);
  chill.CreateIceBoxByRpc({6, 7, 8});
  RunFor(1);
  EXPECT_EQ(Count(&BlockData::HasIceBox), 2);
  EXPECT_FALSE(Block(6).HasIceBox);

  // Told again at every frame, a word that can box nothing more leaves the board to its player.
  int held = 0, frames = 0;
  for (const double end = Time::Now() + 1; Time::Now() < end; ++frames) {
    chill.CreateIceBoxByRpc({3, 4, 5});
    Step(1);
    held += Match3::Touch->IsTouchable ? 0 : 1;
  }
  EXPECT_EQ(held, 0) << "of " << frames << " frames";

  RunFor(1.5);
  chill.CreateIceBoxByRpc({6, 7, 8});
  RunFor(0.5);
  EXPECT_EQ(Count(&BlockData::HasIceBox), 4) << "the new boxes, beside two about to melt";
  RunFor(1.5);
  EXPECT_EQ(Count(&BlockData::HasIceBox), 2);
  EXPECT_TRUE(Block(6).HasIceBox && Block(7).HasIceBox);
}

TEST_F(BossSkillTest, APauseOnlyPostponesAnAttack) {
  Start(BossHack, R"({"cool_time":"1,60"})");
  Match3::BusyIndex[0]->SetAsBusy(29, EBusyBy::Swapping);
  RunFor(1.5);
  GameManager::Instance()->Status = GameManager::EStatus::InGamePause;
  Match3::BusyIndex[0]->SetAsNormal(29, false);
  RunFor(3);
  EXPECT_EQ(Count(&BlockData::HasHacked), 0);
  GameManager::Instance()->Status = GameManager::EStatus::InGamePlaying;
  RunFor(1);
  EXPECT_EQ(Count(&BlockData::HasHacked), 1);
  EXPECT_TRUE(IsBossFree());
}

// The match's own pause, as an outage makes it: the cool-down stands with it, rather than run out
// under the loading view and strike the moment play goes on.
TEST_F(BossSkillTest, APauseUsesUpNoneOfACoolDown) {
  Start(BossHack, R"({"cool_time":"3,60"})");
  RunFor(1);
  GameManager::Instance()->PauseGame(false);
  RunFor(10);
  GameManager::Instance()->ResumeGame(false);
  RunFor(1.5);
  EXPECT_EQ(Count(&BlockData::HasHacked), 0);
  RunFor(1);
  EXPECT_EQ(Count(&BlockData::HasHacked), 1);
}

TEST_F(BossSkillTest, ADeadBossGivesTouchBackAndNeverActsThroughItsSuccessor) {
  Start(BossChill, R"({"cool_time":"1"})");
  Match3::BusyIndex[0]->SetAsBusy(29, EBusyBy::Swapping);
  RunFor(1.5);
  Kill(boss);
  RunFor(1.2);
  EXPECT_TRUE(Match3::Touch->IsTouchable);

  SetEnemyInfo(BossChill, R"({"cool_time":"60"})");
  ASSERT_EQ(AddStandingEnemy({56, 100}, 10, BossChill), boss);
  Match3::BusyIndex[0]->SetAsNormal(29, false);
  RunFor(3);
  EXPECT_EQ(Count(&BlockData::HasIceBox), 0);
}

/// When the role passes from this side, which picked the cells of boxes as the authority.
enum class ERolePasses {
  BeforeTheAttack,
  WhileTheBoardMoves,
  WhileTheMatchIsPaused,
  AfterTheBoxes
};

class BoxesAsTheRolePassesTest
    : public BossSkillTest,
      public testing::WithParamInterface<std::tuple<EEnemyType, int, ERolePasses>> {};

// The authority boxes towers of both boards once the board rests and the match runs. The role may
// pass while it waits for that (the usual reason: a master that stood still or was paused, and the
// other took over), and then the attack is off: the boxes that an old master made as it went on,
// and told of, were in no copy of the new master's, whose own boss attacked besides.
TEST_P(BoxesAsTheRolePassesTest, AreMadeOnlyWhileThisSideStillPicksThem) {
  const auto [type, groupId, when] = GetParam();
  Start(type, R"({"cool_time":"1,60","count":"1","clear_time":30})", groupId);
  const auto boxes = [&, type = type, groupId = groupId] {
    return Count(type == BossChill ? &BlockData::HasIceBox : &BlockData::HasHacked, groupId);
  };
  // Outside local play and any room this side decides nothing.
  const auto pass = [] { GameConfig::LocalTest = false; };
  const auto isAttacking = [&] { return boss->IsMoveLockedBy(EMoveLockBy::BossUseSkill); };

  if (when == ERolePasses::BeforeTheAttack) pass();
  if (when != ERolePasses::AfterTheBoxes)
    Match3::BusyIndex[groupId]->SetAsBusy(29, EBusyBy::Swapping);
  if (when != ERolePasses::BeforeTheAttack) {
    ASSERT_TRUE(RunUntil(isAttacking, 3));
    if (when == ERolePasses::WhileTheMatchIsPaused) {
      GameManager::Instance()->PauseGame(false);
      Match3::BusyIndex[groupId]->SetAsNormal(29, false);
      RunFor(1);
    }
    if (when == ERolePasses::AfterTheBoxes) {
      ASSERT_TRUE(RunUntil([&] { return boxes() == 1; }, 3));
    } else {
      ASSERT_EQ(boxes(), 0) << "the attack waits";
    }
    pass();
  }
  if (when == ERolePasses::WhileTheMatchIsPaused) GameManager::Instance()->ResumeGame(false);
  Match3::BusyIndex[groupId]->SetAsNormal(29, false);
  RunFor(4);
  EXPECT_EQ(boxes(), when == ERolePasses::AfterTheBoxes ? 1 : 0);
  EXPECT_TRUE(IsBossFree());
}

std::string BoxesAsTheRolePassesName(
    const testing::TestParamInfo<BoxesAsTheRolePassesTest::ParamType>& info) {
  static constexpr const char* Whens[] = {"BeforeTheAttack", "WhileTheBoardMoves",
                                          "WhileTheMatchIsPaused", "AfterTheBoxes"};
  const auto [type, groupId, when] = info.param;
  return Format("{0}OnBoard{1}{2}", type == BossChill ? "Ice" : "Hack", groupId,
                Whens[static_cast<int>(when)]);
}

INSTANTIATE_TEST_SUITE_P(, BoxesAsTheRolePassesTest,
                         testing::Combine(testing::Values(BossChill, BossHack),
                                          testing::Values(0, 1),
                                          testing::Values(ERolePasses::BeforeTheAttack,
                                                          ERolePasses::WhileTheBoardMoves,
                                                          ERolePasses::WhileTheMatchIsPaused,
                                                          ERolePasses::AfterTheBoxes)),
                         BoxesAsTheRolePassesName);

TEST_F(BossSkillTest, MeteorsSpareTowersAndACrowdedTop) {
  Start(BossMeteo, R"({"time":"1","count":"40","max":24})");
  // With a move, so that the board is not shuffled.
  SetBoard("M M M M M M M . . . . . r r . r . . y1");
  RunFor(4);
  EXPECT_EQ(Meteors(), 7 + 11);
  EXPECT_EQ(Block(18).Level, 1);
  for (int cell = 7; cell < 18; ++cell) EXPECT_NE(Block(cell).Type, EBlockType::Meteo);
  Kill(boss);
  Settle();
  ExpectSound();
}

TEST_F(BossSkillTest, MeteorsOnThePeersBoardComeOnlyByMessage) {
  Start(BossMeteo, R"({"time":"1"})", 1);
  GameConfig::LocalTest = false;
  RunFor(3);
  EXPECT_EQ(Meteors(1), 0);
  dynamic_cast<EnemyBossMeteo&>(*boss->EnemySkill).CreateMeteoBlockByRpc({8, 200});
  Step(3);
  EXPECT_EQ(Meteors(1), 1);
}

// The authority boxes blocks of its board at rest, and the swaps that it tells after that find
// them boxed. Told while the copy still moves, the boxes come once it rests, and a swap told after
// them waits for them: replayed first, its cascade let the red fall out of the cell that the box
// then took, and the copy boxed another block than its owner had.
TEST_F(BossSkillTest, ASwapToldAfterBoxesOfTheCopyIsMadeAfterThem) {
  Start(BossChill, R"({"cool_time":"600","count":"1","max":2,"clear_time":30})", 1);
  int red = 0;
  TellTheCopyWhileItMovesAndThenASwap([&] {
    red = Block(0, 1).BlockId;
    dynamic_cast<EnemyBossChill&>(*boss->EnemySkill).CreateIceBoxByRpc({0});
  });
  const BlockDataPtr boxed = Match3::Blocks[1]->GetBlockDataById(red);
  ASSERT_TRUE(boxed);
  EXPECT_TRUE(boxed->HasIceBox);
  EXPECT_EQ(Count(&BlockData::HasIceBox, 1), 1);
}

// The authority's boss boxes the one tower of the other's board on its copy here at once. The
// owner, not yet told, swaps that tower away, and its boxes come once its board rests; the copy
// cannot replay a swap of a boxed cell. The owner's next words of its board, which the copy no
// longer matches, are taken as after a missed swap, as many as the swaps that the boxes can cross,
// and no more; a word that the copy matches uses up none. Without that, the copy kept a board of
// its own against every word after, and the match went on against two boards.
TEST_F(BossSkillTest, TheOwnersWordsAfterBoxesThatItsCopyGotFirstAreTakenAsAfterAMissedSwap) {
  Start(BossChill, R"({"cool_time":"1,600","count":"1","max":2,"clear_time":30})", 1);
  SetBoard("r1 y r r b g", 1);
  RunFor(1.5);
  ASSERT_TRUE(Block(0, 1).HasIceBox);
  const auto snapshot = [](std::string_view layout) {
    SetBoard(layout, 0);
    return Match3::Blocks[0]->GetCurrentBlockStatus(true);
  };
  const auto tell = [&](int from, int to, const BlockStatus& before) {
    Match3SwapManager::SwapByRpc(from, to, 77, before.Types, before.Levels, before.GalaxyPowers,
                                 before.GaugeData, std::vector(6, 0), 0, Match3::Points[1]->Price);
    Settle();
    return Match3::Blocks[1]->GetCurrentBlockStatus(true);
  };
  // Made on the board before the boxes, which the copy still matches.
  const BlockStatus crossed = tell(0, 1, snapshot("r1 y r r b g"));
  EXPECT_EQ(Block(0, 1).Type, EBlockType::NormalRed) << "a swap of a boxed cell";
  // Two cells apart from the words', which the swap finds no match in and swaps back.
  for (const char* layout : {"y r2 b r b g", "y r2 b r b g y1"}) {
    const BlockStatus word = snapshot(layout);
    const BlockStatus copy = tell(29, 28, word);
    EXPECT_EQ(copy.Types, word.Types) << layout;
    EXPECT_EQ(copy.Levels, word.Levels) << layout;
  }
  const BlockStatus before = Match3::Blocks[1]->GetCurrentBlockStatus(true);
  const BlockStatus beyond = tell(29, 28, snapshot("y r2 b r b g y1 r1"));
  EXPECT_EQ(beyond.Types, before.Types) << "a word beyond what the boxes can cross";
  EXPECT_NE(crossed.Types, before.Types);
}

// The authority's boss boxes the one tower of the other's board on its copy here; the owner's swap
// of its own board, made before it heard of the boxes, is told to the copy after them or before,
// and its cascade lets the tower fall, matches it away or swaps it. The owner's board is board 0
// here, swapped without the boxes. A boxed tower falls with its box, but matches with nothing and
// is swapped with nothing: the copy replays the swap without it and keeps the old block under the
// box, while the owner's box comes on the cell's new block; and where the tower fell, the boxes
// stand apart, and the owner's later swap of that tower is one that the copy cannot replay. The
// owner's next word must be taken all the same: without its missed swap, a versus against a chill
// boss parted the master's copy of the other's board at a swap that matched away a block that the
// boss had just boxed, and the copy refused every word after to the end of the match. A hacking
// boss boxes the same way.
struct BoxesAndASwap {
  const char* name;
  const char* layout;
  int tower;
  bool toldAfterTheBoxes;
  /// The swap, replayed on the boxed copy, ends elsewhere than on the owner's board.
  bool crossingParts;
  /// Where the swap lets the boxed tower fall, boxed there on the copy and free on the owner's
  /// board, whose box comes on the cell told; or -1.
  int fallsTo = -1;
};

class BoxesCrossingASwapTest
    : public BossSkillTest,
      public testing::WithParamInterface<std::tuple<BoxesAndASwap, EEnemyType>> {
 protected:
  static int Boxed() {
    return std::ranges::count_if(IndexUtil::AllIndexes(),
                                 [](int cell) { return Block(cell, 1).IsBoxed(); });
  }
};

TEST_P(BoxesCrossingASwapTest, TheOwnersNextWordIsTheCopysInEveryOrder) {
  const auto& [order, bossType] = GetParam();
  Start(bossType, R"({"cool_time":"3,600","count":"1","max":2,"clear_time":30})", 1,
        EGameType::Pvp);
  const std::vector<std::string_view> refills{"bpbpb", "pbpbp", "bpbpb", "pbpbp", "bpbpb", "pbpbp"};
  const auto boxes = [&] {
    RunUntil([] { return Boxed() > 0; }, 5);
    Settle();
    ASSERT_EQ(Boxed(), 1);
  };
  SetBoard(order.layout, 1);
  SetBoard(order.layout, 0);
  const BlockStatus before = Match3::Blocks[0]->GetCurrentBlockStatus(true);
  SetRefills(refills);
  Swap(13, 7, 0);
  const BlockStatus owners = Match3::Blocks[0]->GetCurrentBlockStatus(true);
  ASSERT_NE(owners.Types, before.Types) << "the swap makes a match";
  ASSERT_EQ(Boxed(), 0);
  if (order.toldAfterTheBoxes) {
    boxes();
    EXPECT_TRUE(Block(order.tower, 1).IsBoxed());
  }
  SetRefills(refills);
  const auto tell = [&](int from, int to, const BlockStatus& word) {
    Match3SwapManager::SwapByRpc(from, to, 77, word.Types, word.Levels, word.GalaxyPowers,
                                 word.GaugeData, std::vector(6, 0), 0, Match3::Points[1]->Price);
    Settle();
  };
  tell(13, 7, before);
  const BlockStatus replayed = Match3::Blocks[1]->GetCurrentBlockStatus(true);
  EXPECT_EQ(replayed.Types != owners.Types || replayed.Levels != owners.Levels,
            order.toldAfterTheBoxes && order.crossingParts)
      << "the copy parts only where the boxes crossed the swap";
  if (!order.toldAfterTheBoxes) boxes();
  // A swap that makes no match, told with the board as the owner has it.
  tell(29, 28, owners);
  const BlockStatus copy = Match3::Blocks[1]->GetCurrentBlockStatus(true);
  EXPECT_EQ(copy.Types, owners.Types);
  EXPECT_EQ(copy.Levels, owners.Levels);
  if (!order.toldAfterTheBoxes || order.fallsTo < 0) return;
  // The owner swaps the fallen tower into a match below, which the copy, its box on that tower,
  // cannot replay; the owner's next word is taken as after a swap missed all the same.
  ASSERT_TRUE(Block(order.fallsTo, 1).IsBoxed());
  const int below = IndexUtil::ToBoardIndex(IndexUtil::ColumnOf(order.fallsTo),
                                            IndexUtil::RowOf(order.fallsTo) + 1);
  SetRefills(refills);
  Swap(order.fallsTo, below, 0);
  const BlockStatus later = Match3::Blocks[0]->GetCurrentBlockStatus(true);
  ASSERT_NE(later.Types, owners.Types) << "the owner's swap makes a match";
  SetRefills(refills);
  tell(order.fallsTo, below, owners);
  EXPECT_NE(Match3::Blocks[1]->GetCurrentBlockStatus(true).Types, later.Types)
      << "a swap of a tower boxed here";
  tell(29, 28, later);
  const BlockStatus after = Match3::Blocks[1]->GetCurrentBlockStatus(true);
  EXPECT_EQ(after.Types, later.Types);
  EXPECT_EQ(after.Levels, later.Levels);

  // More words that differ while the boxes stand apart: the owner swaps the block that the copy's
  // box still holds into a match, which the copy cannot replay, and the copy parts once more. The
  // owner's next swap that lines up three on both boards is replayed, and the word after it is
  // taken as after a missed swap: the copy is the owner's board again. Past the two words that the
  // boxes may cross, the copy once stayed apart to the end of the match.
  ASSERT_LT(IndexUtil::ColumnOf(order.fallsTo) + 3, StageData::ColCount);
  // A kind lined up beside `cell` on both boards alike, so that the swap of `cell` with the next
  // makes the match, and nothing lines up before it.
  const auto linesUp = [](const std::vector<int>& types) {
    const int cols = StageData::ColCount, cells = std::ssize(types);
    for (int cell = 0; cell < cells; ++cell) {
      const int type = types[cell];
      const bool across =
          cell % cols + 2 < cols && types[cell + 1] == type && types[cell + 2] == type;
      const bool down =
          cell + 2 * cols < cells && types[cell + cols] == type && types[cell + 2 * cols] == type;
      if (type > 0 && (across || down)) return true;
    }
    return false;
  };
  const auto layOutBeside = [&](int cell) {
    for (int kind = 1; kind <= 5; ++kind) {
      std::vector<BlockStatus> boards;
      for (const int groupId : {0, 1}) {
        BlockStatus board = Match3::Blocks[groupId]->GetCurrentBlockStatus(true);
        for (const int same : {cell, cell + 2, cell + 3}) board.Types[same] = kind;
        if (board.Types[cell + 1] == kind || linesUp(board.Types)) break;
        boards.push_back(std::move(board));
      }
      if (boards.size() < 2) continue;
      for (const int groupId : {0, 1}) Match3::Blocks[groupId]->UpdateBlockStatus(boards[groupId]);
      return true;
    }
    return false;
  };
  // The gauges stay short of a galaxy power block, which the copy here would make of its own.
  for (const int groupId : {0, 1}) Match3::Points[groupId]->GalaxyPowerMax = 1000;
  // Twice: the first time, the boxes' second word brings the copy back as well.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Block(order.fallsTo, 1).IsBoxed());
    ASSERT_TRUE(layOutBeside(order.fallsTo));
    const BlockStatus third = Match3::Blocks[0]->GetCurrentBlockStatus(true);
    SetRefills(refills);
    Swap(order.fallsTo, order.fallsTo + 1, 0);
    SetRefills(refills);
    tell(order.fallsTo, order.fallsTo + 1, third);
    ASSERT_NE(Match3::Blocks[1]->GetCurrentBlockStatus(true).Types,
              Match3::Blocks[0]->GetCurrentBlockStatus(true).Types)
        << "a swap of a block boxed here";
    const int lower = IndexUtil::ToBoardIndex(0, 4);
    ASSERT_TRUE(layOutBeside(lower));
    const BlockStatus fourth = Match3::Blocks[0]->GetCurrentBlockStatus(true);
    SetRefills(refills);
    Swap(lower, lower + 1, 0);
    const BlockStatus fifth = Match3::Blocks[0]->GetCurrentBlockStatus(true);
    SetRefills(refills);
    tell(lower, lower + 1, fourth);
    tell(29, 28, fifth);
    const BlockStatus healed = Match3::Blocks[1]->GetCurrentBlockStatus(true);
    EXPECT_EQ(healed.Types, fifth.Types);
    EXPECT_EQ(healed.Levels, fifth.Levels);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BossSkillTest, BoxesCrossingASwapTest,
    testing::Combine(
        testing::Values(
            BoxesAndASwap{"FallsAfter", "r1 y . . . . g b g g . . . g . . . . r . . . . . r", 0,
                          true, false, 6},
            BoxesAndASwap{"FallsBefore", "r1 y . . . . g b g g . . . g . . . . r . . . . . r", 0,
                          false, false, 6},
            BoxesAndASwap{"MatchedAfter", "r y . . . . g1 b g g . . . g", 6, true, true},
            BoxesAndASwap{"MatchedBefore", "r y . . . . g1 b g g . . . g", 6, false, true},
            BoxesAndASwap{"SwappedAfter", "r y . . . . g b g g . . . g1", 13, true, true},
            BoxesAndASwap{"SwappedBefore", "r y . . . . g b g g . . . g1", 13, false, true}),
        testing::Values(BossChill, BossHack)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == BossChill ? "Chill" : "Hack");
    });

// The authority's boss boxes a tower of the other's board on its copy here at once; the owner, not
// yet told, shuffles its board, moving that tower to each other cell of the towers' row or below
// them, and its box then comes on the cell told. The copy, told of the shuffle, moves the boxed
// tower as the owner did and keeps the box on its cell; the owner's next word is the copy's. Kept
// out of the shuffle, the boxed tower held its cell here, the tower that the word put elsewhere
// was made plain for want of it, and the copy refused every word after that raised it back.
TEST_F(BossSkillTest, AShuffleOfTheOwnersBeforeItsBoxesCameIsTheCopysWhereverItPutTheBoxedTower) {
  const auto boxedCells = [] {
    return std::ranges::count_if(IndexUtil::AllIndexes(),
                                 [](int cell) { return Block(cell, 1).IsBoxed(); });
  };
  bool started = false;
  for (const EEnemyType bossType : {BossChill, BossHack}) {
    for (const int to : {0, 1, 2, 3, 4, 5, 12}) {
      SCOPED_TRACE(Format("{0}, to cell {1}", bossType == BossChill ? "chill" : "hack", to));
      if (std::exchange(started, true)) DisposeMatch();
      Start(bossType, R"({"cool_time":"1,600","count":"1","max":2,"clear_time":30})", 1,
            EGameType::Pvp);
      const BlockStatus before = Match3::Blocks[1]->GetCurrentBlockStatus(true);
      RunUntil([&] { return boxedCells() > 0; }, 5);
      Settle();
      ASSERT_EQ(boxedCells(), 1);
      const auto cells = IndexUtil::AllIndexes();
      const int boxed =
          *std::ranges::find_if(cells, [](int cell) { return Block(cell, 1).IsBoxed(); });
      if (to == boxed) continue;
      BlockStatus shuffled = before;
      std::swap(shuffled.BlockIds[boxed], shuffled.BlockIds[to]);
      std::swap(shuffled.Types[boxed], shuffled.Types[to]);
      std::swap(shuffled.Levels[boxed], shuffled.Levels[to]);
      Match3::BlockShufflers[1]->ShuffleByRemote(false, shuffled.BlockIds, shuffled.Types,
                                                 shuffled.Levels, shuffled.GalaxyPowers,
                                                 shuffled.GaugeData);
      Settle();
      const BlockStatus copy = Match3::Blocks[1]->GetCurrentBlockStatus(true);
      EXPECT_EQ(copy.Types, shuffled.Types);
      EXPECT_EQ(copy.Levels, shuffled.Levels);
      EXPECT_TRUE(Block(boxed, 1).IsBoxed());
      EXPECT_EQ(boxedCells(), 1);
      // A swap that makes no match and swaps back, told with the board as the owner has it.
      Match3SwapManager::SwapByRpc(29, 28, 77, shuffled.Types, shuffled.Levels,
                                   shuffled.GalaxyPowers, shuffled.GaugeData, std::vector(6, 0), 0,
                                   Match3::Points[1]->Price);
      Settle();
      const BlockStatus later = Match3::Blocks[1]->GetCurrentBlockStatus(true);
      EXPECT_EQ(later.Types, shuffled.Types);
      EXPECT_EQ(later.Levels, shuffled.Levels);
    }
  }
}

// The authority boxes its own board at rest as it tells of it, and its boxes melt their time later.
// The copy here, still moving when told, boxes the block once it rests, and the box melts as long
// after the word as the authority's melted after the box: kept whole from the copy's rest, it
// held the block after the authority had freed it and swapped it.
TEST_F(BossSkillTest, ABoxOnTheCopyMeltsItsTimeAfterTheWordThoughItCameLater) {
  Start(BossChill, R"({"cool_time":"600","count":"1","max":2,"clear_time":1})", 1);
  GameConfig::LocalTest = false;
  Match3::BusyIndex[1]->SetAsBusy(29, EBusyBy::Swapping);
  dynamic_cast<EnemyBossChill&>(*boss->EnemySkill).CreateIceBoxByRpc({0});
  RunFor(0.6);
  EXPECT_FALSE(Block(0, 1).HasIceBox);
  Match3::BusyIndex[1]->SetAsNormal(29, false);
  RunFor(0.2);
  EXPECT_TRUE(Block(0, 1).HasIceBox);
  RunFor(0.4);
  EXPECT_FALSE(Block(0, 1).HasIceBox);
}

// Meteors too: the owner turns its blocks at rest, and tells of them before the swaps after them.
TEST_F(BossSkillTest, ASwapToldAfterMeteorsOfTheCopyIsMadeAfterThem) {
  Start(BossMeteo, R"({"time":"60"})", 1);
  TellTheCopyWhileItMovesAndThenASwap(
      [&] { dynamic_cast<EnemyBossMeteo&>(*boss->EnemySkill).CreateMeteoBlockByRpc({0}); });
  // The red, the one block of its colour, became the meteor, which the swap's cascade knocked out
  // as it did on the owner's board. Replayed first, the cascade moved the red away, and the meteor
  // came on the block that fell into its cell after it.
  EXPECT_EQ(Match3::Blocks[1]->GetBlockCountByType(EBlockType::NormalRed), 0);
  EXPECT_EQ(Meteors(1), 0);
}

// A word told after a swap that waits behind an earlier word is made after that swap, as the owner
// made it: meteors told then joined the earlier word of meteors, and a mortar's strike came as it
// was told, each on the green in cell 6 rather than the red that the swap's cascade let fall there.
TEST_F(BossSkillTest, AWordToldAfterASwapThatWaitsIsMadeAfterIt) {
  const auto reds = [] { return Match3::Blocks[1]->GetBlockCountByType(EBlockType::NormalRed); };
  {
    SCOPED_TRACE("meteors");
    Start(BossMeteo, R"({"time":"60"})", 1);
    auto& meteor = dynamic_cast<EnemyBossMeteo&>(*boss->EnemySkill);
    TellTheCopyWhileItMovesAndThenASwap([&] { meteor.CreateMeteoBlockByRpc({25}); },
                                        [&] { meteor.CreateMeteoBlockByRpc({6}); });
    EXPECT_EQ(reds(), 0);
    EXPECT_EQ(Block(6, 1).Type, EBlockType::Meteo);
    EXPECT_EQ(Meteors(1), 2);
  }
  DisposeMatch();
  {
    SCOPED_TRACE("mortar");
    Start(BossMortar, "{}", 1);
    TellTheCopyWhileItMovesAndThenASwap(
        [] { Match3::Spawners[1]->Block->CreateRainbowBlockRpc(25, 9); },
        [&] {
          dynamic_cast<EnemyBossMortar&>(*boss->EnemySkill).MortarAttackByRpc({}, {}, {6}, false);
        });
    EXPECT_EQ(reds(), 0);
  }
}

// The peer's words of meteors while its board moves here wait together, and every cell that any
// of them named turns once the board rests; a word after that comes as ever.
TEST_F(BossSkillTest, MeteorsToldWhileThePeersBoardMovesAllComeOnceItRests) {
  Start(BossMeteo, R"({"time":"60"})", 1);
  GameConfig::LocalTest = false;
  auto& meteor = dynamic_cast<EnemyBossMeteo&>(*boss->EnemySkill);
  Match3::BusyIndex[1]->SetAsBusy(29, EBusyBy::Swapping);
  for (const std::vector<uint8_t>& cells :
       {std::vector<uint8_t>{8}, {9, 8}, {10}, {}, {8, 10, 200}}) {
    meteor.CreateMeteoBlockByRpc(cells);
  }
  RunFor(1);
  EXPECT_EQ(Meteors(1), 0);
  Match3::BusyIndex[1]->SetAsNormal(29, false);
  Step(3);
  EXPECT_EQ(Meteors(1), 3);
  for (const int cell : {8, 9, 10}) EXPECT_EQ(Block(cell, 1).Type, EBlockType::Meteo) << cell;
  meteor.CreateMeteoBlockByRpc({11});
  Step(3);
  EXPECT_EQ(Meteors(1), 4);
}

TEST_F(BossSkillTest, TheMortarDowngradesItsRowAndClearsTheRoadAhead) {
  Start(BossMortar, R"({"cool_time":"1,60"})");
  std::vector<Ref<LineAnchorObject>> mines;
  for (const Vec2 position : {Vec2(56, 620), Vec2(56, 200), Vec2(300, 640)}) {
    mines.push_back(Await(Match3Pool::LineAnchor()->Get(ELineAnchorType::Mine)));
    mines.back()->RegisterSharedObject(ESharedObjectType::LineAnchorMine, 0);
    mines.back().As<LineAnchorMine>()->Create(-1, position, position, 1, 0, 1);
  }
  const int plainBlock = Block(2).BlockId;
  RunFor(2);
  Settle();
  EXPECT_EQ(Block(0).Level, 2);
  EXPECT_EQ(Block(1).Level, 0);
  EXPECT_FALSE(Match3::Blocks[0]->GetBlockDataById(plainBlock));
  EXPECT_EQ(Match3::Skills[0]->ActiveLineAnchors[ELineAnchorType::Mine],
            (std::vector{mines[1], mines[2]}));
  EXPECT_TRUE(IsBossFree());
  ExpectSound();
}

// The owner of a board may strike it with a boss that this side killed a moment before the owner
// heard of it: the strike comes here all the same, in its turn, but only of a boss of that kind
// that walked that road here. Dropped, the copy lacked those meteors for the rest of the match.
TEST_F(BossSkillTest, AStrikeOfABossThatFellHereComesIfSuchABossWalkedThatRoad) {
  struct Case {
    const char* Name;
    EEnemyType Type;
    std::function<void(int bossId)> Tell;
    std::function<bool()> IsStruck;
  };
  const Case cases[] = {
      {"meteors", BossMeteo,
       [](int bossId) { EnemyBossMeteo::CreateMeteoBlockByRpc(1, bossId, {8}); },
       [] { return Meteors(1) == 1; }},
      {"a mortar", BossMortar,
       [](int bossId) { EnemyBossMortar::MortarAttackByRpc(1, bossId, {}, {}, {0}, false); },
       [] { return Block(0, 1).Level == 2; }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    Start(test.Type, R"({"time":"60","cool_time":"60"})", 1);
    const int bossId = boss->Id;
    Kill(boss);
    Settle();
    ASSERT_FALSE(Match3::Enemies[1]->GetEnemyById(bossId));
    GameConfig::LocalTest = false;
    // Of an id that never walked here, or of a boss of another kind, nothing comes.
    test.Tell(bossId + 1);
    for (const Case& other : cases) {
      if (other.Type != test.Type) other.Tell(bossId);
    }
    Settle();
    EXPECT_FALSE(test.IsStruck());
    test.Tell(bossId);
    Settle();
    EXPECT_TRUE(test.IsStruck());
  }
}

// Only the last few bosses that left a road are remembered, so that no word names one of long ago.
TEST_F(BossSkillTest, AStrikeOfABossThatLeftLongAgoComesNoMore) {
  Start(BossMeteo, R"({"time":"60"})", 1);
  const int first = boss->Id;
  for (size_t left = 0; left <= Match3EnemyController::RememberedLeftBosses; ++left) {
    Kill(boss);
    Settle();
    boss = AddStandingEnemy({664, IndexUtil::ToPosition(0).y}, 1000, BossMeteo, 1);
  }
  GameConfig::LocalTest = false;
  EnemyBossMeteo::CreateMeteoBlockByRpc(1, first, {8});
  Settle();
  EXPECT_EQ(Meteors(1), 0);
}

TEST_F(BossSkillTest, AReplayedColumnKeepsItsCellsInCoOp) {
  Start(BossMortar, "{}", 1);
  dynamic_cast<EnemyBossMortar&>(*boss->EnemySkill).MortarAttackByRpc({}, {}, {0, -3, 99}, false);
  EXPECT_EQ(Block(0, 1).Level, 2);
  EXPECT_EQ(Block(5, 1).Level, 1);
}

TEST_F(BossSkillTest, AnAnchorThatTheOtherSidesMortarStruckGoesHereTooLandedOrStillInTheAir) {
  // The other side's copy of an anchor lands half a round trip before or after this one, so the
  // word of a strike just after it landed there may find this one still flying.
  Start(BossMortar, "{}", 1);
  auto& mortar = dynamic_cast<EnemyBossMortar&>(*boss->EnemySkill);
  for (int type = 0; type < 8; ++type) {
    for (const int groupId : {0, 1}) {
      for (const bool isInTheAir : {true, false}) {
        SCOPED_TRACE(Format("type {0} on board {1}, in the air {2}", type, groupId, isInTheAir));
        const auto kind = static_cast<ELineAnchorType>(type);
        const Ref<LineAnchorObject> struck = Throw(kind, groupId);
        const Ref<LineAnchorObject> spared = Throw(kind, groupId);
        if (!isInTheAir) RunFor(3);
        const Ref<Match3BlockSkillController> road = Match3::Skills[groupId];
        ASSERT_EQ(bool(road->GetLineAnchorBySharedId(struck->SharedId)), !isInTheAir);
        mortar.MortarAttackByRpc({struck->SharedId}, {}, {}, false);
        RunFor(3);
        EXPECT_FALSE(road->GetLineAnchorBySharedId(struck->SharedId));
        EXPECT_TRUE(road->GetLineAnchorBySharedId(spared->SharedId));
        spared->Remove();
        RunFor(1);
        EXPECT_TRUE(Match3Pool::LineAnchor()->ActiveItems().at(kind).empty());
      }
    }
  }
}

}  // namespace

}  // namespace Lumaris
