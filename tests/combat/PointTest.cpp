/*
 * Drives the point controllers of a two-board match through observer events and direct calls, then
 * checks their serialized state and how the gauge carries over.
 */
#include "game/combat/points/Match3PointController.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/ObserverManager.h"
#include "game/match/Match3.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "support/CombatTest.h"

namespace Lumaris {
namespace {

using PointTest = CombatTest;

TEST_F(PointTest, EachPurchaseRaisesItsPriceOnItsOwnBoard) {
  StartMatch(EGameType::Pvp);
  Match3::RejoinData = std::make_shared<Match3RejoinData>();
  Match3::RejoinData->PointData[0] = "30,5,1,4,3,0,10,2,0,0";
  Match3::Points[0]->InitWithRejoinData();
  // Taken before the purchases, so the last comparison also shows that board 0's spending left
  // board 1 alone.
  const std::string other = Match3::Points[1]->ToRejoinData();
  for (int move = 0; move < 3; ++move)
    ObserverManager::Instance()->Notify(EObserverKey::Match3MovesUpdated, 0);
  ObserverManager::Instance()->Notify(EObserverKey::Match3ShuffleItemUsed, 0);
  // The moves cost 5, 6 and 7 and the shuffle 4, so 30 falls to 8; the prices end at 5 + 3 and 4 +
  // 3.
  EXPECT_EQ(Match3::Points[0]->ToRejoinData(), "8,8,1,7,3,0,10,2,0,0");

  Testing::ExpectError("splitData length is wrong");
  // Nine fields instead of ten: the text is refused whole.
  Match3::RejoinData->PointData[1] = "1,2,3,4,5,6,7,8,9";
  Match3::Points[1]->InitWithRejoinData();
  EXPECT_EQ(Match3::Points[1]->ToRejoinData(), other);
}

TEST_F(PointTest, AFullGaugeKeepsFurtherPointsForTheNext) {
  StartMatch(EGameType::Pvp);
  // The display would empty a full gauge by itself.
  ObserverManager::Instance()->UnregisterAll();
  Match3PointController& points = *Match3::Points[0];
  points.GalaxyPowerMax = 10;
  points.GalaxyPowerCurrent = 9;
  for (int match = 0; match < 2; ++match)
    Await(points.AddRainbowPoint(EBonusPointBy::SpecialBlockMatched, {}, 3));
  EXPECT_EQ(points.GalaxyPowerCurrent, 10);
  points.SetRainbowNextLevel();
  // The first match fills 9 to 10 and its surplus 2 is lost; only the second's 3 carry over.
  EXPECT_EQ(points.GalaxyPowerCurrent, 3);
  EXPECT_EQ(points.GalaxyPowerMax, 10 + points.GalaxyPowerMaxDelta);
}

}  // namespace

}  // namespace Lumaris
