/*
 * Random streams are checked against fixed values, a second generator and their own replay. Init
 * starts them over from the same seed, so a test can draw, start again and compare. A tick counts
 * the draws a stream has made, and moves it to where a peer or a rejoin snapshot stood.
 */
#include "support/MatchTest.h"

#include <array>
#include <stdexcept>

#include "game/match/Match3Pool.h"
#include "game/match/SubtractiveRandom.h"
#include "game/match/SyncRandom.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/realtime/rejoin/Match3RejoinData.h"

namespace Lumaris {
namespace {

TEST(SubtractiveRandomTest, StepsAsThePeerDoes) {
  SubtractiveRandom random(5001);
  for (const int step : {805820754, 437725731, 873946533}) EXPECT_EQ(random.Step(), step);
  // INT32_MIN has no positive counterpart in 32 bits, so it counts as INT32_MAX.
  EXPECT_EQ(SubtractiveRandom(INT32_MIN).Step(), SubtractiveRandom(INT32_MAX).Step());
}

class SyncRandomTest : public MatchTest {
 protected:
  static std::vector<EBlockType> Draw(int groupId, int column, int count) {
    std::vector<EBlockType> types;
    while (count-- > 0) types.push_back(SyncRandom::GetSpawnBlock(groupId, column));
    return types;
  }
};

TEST_F(SyncRandomTest, EachStreamHasItsOwnSeed) {
  decks[1][0] = EBlockSkillType::Solar;
  StartMatch(EGameType::Pvp);
  SyncRandom::Init();
  const int seed = SyncRandom::GetRandomSeed();
  SubtractiveRandom blocks(seed + 7 + 3);
  SubtractiveRandom gauges(seed + 13 + 2);
  for (int draw = 0; draw < 20; ++draw) {
    EXPECT_EQ(ToInt(SyncRandom::GetSpawnBlock(1, 3)), 1 + blocks.Next(0, 5));
    EXPECT_EQ(SyncRandom::GetGaugeData(1, EBlockSkillType::Solar, 14), 8 >> gauges.Next(0, 4));
  }
  EXPECT_THROW(SyncRandom::GetGaugeData(1, EBlockSkillType::Clock, 0), std::invalid_argument);
}

TEST_F(SyncRandomTest, ThePeersTicksOnlyMoveAStreamForward) {
  StartMatch(EGameType::Pvp);
  SyncRandom::Init();
  const std::vector<EBlockType> all = Draw(1, 2, 15);
  SyncRandom::Init();
  SyncRandom::UpdateTicks(std::array{0, 0, 5, 0, 0, 0});
  // Ticks are positions, not steps: after 5, a late 2 changes nothing, where adding would reach 7.
  SyncRandom::UpdateTicks(std::array{0, 0, 2, 0, 0, 0});

  Testing::ExpectError("do not fit");
  SyncRandom::UpdateTicks(std::array{0, 0, 9, 0, 0, 0, 0});
  // One bad count refuses the whole array, so the 9 is not applied either.
  SyncRandom::UpdateTicks(std::array{0, 0, 9, 0, 0, INT32_MAX});
  SyncRandom::UpdateTicks(std::array{0, 0, 9, 0, 0, INT32_MIN});
  EXPECT_EQ(Draw(1, 2, 10), std::vector(all.begin() + 5, all.end()));
}

TEST_F(SyncRandomTest, ARejoinGoesOnWhereTheSnapshotStood) {
  StartMatch(EGameType::Pvp);
  SyncRandom::Init();
  Draw(0, 4, 7);
  Match3::RejoinData = std::make_shared<Match3RejoinData>();
  Match3::RejoinData->RandomBlockDataTick = SyncRandom::RandomBlockDataTick;
  const std::vector<EBlockType> next = Draw(0, 4, 10);
  SyncRandom::Reinit();
  EXPECT_EQ(Draw(0, 4, 10), next);

  Testing::ExpectError("does not fit");
  // One negative tick rejects the whole snapshot, so the block stream also restarts at 0.
  Match3::RejoinData->RandomBossTick = -1;
  SyncRandom::Reinit();
  EXPECT_EQ(SyncRandom::LocalRandomBlockDataTick()[4], 0);
}

TEST_F(SyncRandomTest, BlockIdsCountByColumnAndWrapWithTwoBoards) {
  StartMatch(EGameType::Pvp);
  EXPECT_EQ(Block(2).BlockId, 2001);
  // Block 29 is in column 5 of six: 10000 for board 1, 5000 for the column, 5 for its fifth block.
  EXPECT_EQ(Block(29, 1).BlockId, 15005);
  const auto pool = Match3Pool::Block();
  while (pool->GenerateId(1, 2) != 12999) continue;
  // After 999 the count returns to 1, since 13000 would run into column 3.
  EXPECT_EQ(pool->GenerateId(1, 2), 12001);
}

}  // namespace
}  // namespace Lumaris
