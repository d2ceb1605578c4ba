/*
 * Checks the road geometry that enemies walk and the lookup of the board line a mortar strikes
 * beside it. Each test first calls BuildRoad, which puts the shape into static state, and then
 * compares LineUtil's answers with coordinates worked out by hand. A line index of -1 means that a
 * point is off the road, and the mortar test passes that index on to GetStruckLine.
 */
#include <gtest/gtest.h>

#include "game/combat/bosses/EnemyBossMortar.h"
#include "game/combat/road/LineUtil.h"
#include "game/match/Match3Config.h"
#include "game/match/board/IndexUtil.h"
#include "protocol/MatchRules.h"

namespace Lumaris {
namespace {

// The mode, event and board size go in before the Init calls, which take no arguments and work
// from those statics. The event is written even when it is None, so a loop chosen by an earlier
// test does not linger.
void BuildRoad(EGameType type, ESingleGameType event = ESingleGameType::None) {
  Match3Config::SetGameType(type);
  Match3Config::SingleGameType = event;
  Match3Config::UpdateBoardSize(5, 6);
  IndexUtil::Init();
  LineUtil::Init();
}

TEST(RoadTest, VersusPositionsFallOnTheirSegments) {
  BuildRoad(EGameType::Pvp);
  // The legs are 555 up, 608 across and 495 down, 1658 in all.
  EXPECT_EQ(LineUtil::TotalLength(), MatchRules::VersusRoadLength)
      << "the backend bounds the soonest end of a versus match by it";
  const std::pair<Vec2, int> cases[] = {{{56, 0}, 0},   {{56, 555}, 1},    {{664, 555}, 2},
                                        {{664, 60}, 2}, {{56.4f, 300}, 0}, {{55.6f, 300}, -1},
                                        {{56, -1}, -1}, {{300, 300}, -1}};
  for (const auto& [position, line] : cases) {
    EXPECT_EQ(LineUtil::GetLineIndex(position, 0), line) << position.x << ' ' << position.y;
  }
  EXPECT_FLOAT_EQ(LineUtil::GetProgressDepth({56, 277.5f}, 0, 0), -5);
  EXPECT_FLOAT_EQ(LineUtil::GetProgressDepth({360, 555}, 0, 1), -15);
  EXPECT_FALSE(LineUtil::IsShareLine(1));
}

TEST(RoadTest, LookingAheadTurnsCornersAndStopsAtTheEnd) {
  BuildRoad(EGameType::Pvp);
  EXPECT_EQ(LineUtil::GetAheadLocalPositionFrom({56, 500}, 100, 0, 0), Vec2(101, 555));
  EXPECT_EQ(LineUtil::GetAheadLocalPositionFrom({664, 100}, 100, 0, 0), Vec2(664, 60));
  // The first two legs use 1163 of the 1200, and the 37 left lead down from 555 to 518.
  EXPECT_EQ(LineUtil::GetAheadLocalPositionFrom({56, 0}, 1200, 1, 0), Vec2(664, 518));
  EXPECT_EQ(LineUtil::GetAheadLocalPositionFrom({300, 300}, 100, 0, 0), Vec2(300, 300));
}

TEST(RoadTest, ThePartnersRoadIsMirroredAndSharesItsSecondSegment) {
  BuildRoad(EGameType::CoOp);
  EXPECT_EQ(LineUtil::TotalLength(), 1248);
  EXPECT_EQ(LineUtil::GetEndPoint(1), Vec3(56, 640, 0));
  EXPECT_TRUE(LineUtil::IsShareLine(1));
  EXPECT_FALSE(LineUtil::IsShareLine(-1));
  EXPECT_EQ(LineUtil::GetAheadLocalPositionFrom({400, 640}, 50, 1, 1), Vec2(350, 640));
  EXPECT_EQ(LineUtil::GetAheadLocalPositionFrom({400, 640}, 50, 1, 0), Vec2(450, 640));
}

TEST(RoadTest, TheLoopIsEnteredFromBelowItsFirstCorner) {
  BuildRoad(EGameType::Single, ESingleGameType::ChallengeMode);
  EXPECT_TRUE(LineUtil::IsCircleLine(0));
  // The corner itself counts as the entry segment, while one unit to the right is already the
  // closing segment, 3.
  EXPECT_EQ(LineUtil::GetLineIndex({56, 280}, 0), 0);
  EXPECT_EQ(LineUtil::GetLineIndex({56, 180}, 0), 0);
  EXPECT_EQ(LineUtil::GetLineIndex({57, 280}, 0), 3);
  EXPECT_EQ(LineUtil::GetLineTracerStartingPoint(0), Vec3(664, 280, 0));
}

TEST(RoadTest, RandomPointsLieOnTheRoadClearOfItsStart) {
  BuildRoad(EGameType::Pvp);
  for (int draw = 0; draw < 200; ++draw) {
    const Vec2 point = LineUtil::GetRandomPositionOnEnemyRoad(0, true);
    EXPECT_GE(LineUtil::GetLineIndex(point, 0), 0);
    EXPECT_FALSE(point.x == 56 && point.y < 100);
  }
}

TEST(RoadTest, TheMortarStrikesTheLineBesideIt) {
  BuildRoad(EGameType::Pvp);
  // Row centres run from y 460 down, column centres from x 160.
  const std::tuple<Vec2, int, bool> cases[] = {{{56, 420}, 1, true},   {{56, 340}, 2, true},
                                               {{664, 530}, 0, true},  {{56, 60}, 4, true},
                                               {{56, 20}, -1, true},   {{200, 555}, 1, false},
                                               {{280, 555}, 2, false}, {{100, 555}, 0, false},
                                               {{60, 555}, -1, false}, {{300, 300}, -1, true}};
  for (const auto& [position, index, isRow] : cases) {
    const auto line = EnemyBossMortar::GetStruckLine(position, LineUtil::GetLineIndex(position, 0));
    EXPECT_EQ(std::pair(line.Index, line.IsRow), std::pair(index, isRow))
        << position.x << ' ' << position.y;
  }
}

}  // namespace

}  // namespace Lumaris
