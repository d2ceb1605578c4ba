/*
 * Throws anchors onto a road, lets match time run and checks what they do to the enemies there.
 * Each anchor is taken from the pool and registered for a shared id before Create launches it from
 * a tower to its landing point; rejoin text is the other way in. Enemies walk towards greater y at
 * about 100 a second, so start positions and run times together decide who meets what. Many tests
 * end by checking that both the pool and the shared registry have let go of the anchors.
 */
#include "base/Text.h"
#include "game/app/GameManager.h"
#include "game/combat/anchors/CrossingAnchors.h"
#include "game/combat/anchors/ELineAnchorType.h"
#include "game/combat/anchors/LineAnchorObject.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/anchors/RoadAnchors.h"
#include "game/combat/anchors/StepAnchors.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/server/records/TowerRecords.h"
#include "game/skills/Match3BlockSkillController.h"
#include "support/CombatTest.h"

namespace Lumaris {
namespace {

constexpr Vec3 Tower{160, 300, 0};
constexpr Vec3 OnRoad{56, 300, 0};

class AnchorTest : public CombatTest {
 protected:
  // Critical damage is zeroed so that the tests can expect exact hit points.
  void Start(EGameType type = EGameType::Pvp) {
    StartMatch(type);
    SetCriticalDamage(0);
  }

  // Anchor must be the class that the pool yields for the type, or the common base
  // LineAnchorObject. Registration gives the SharedId by which skills look the anchor up.
  template <typename Anchor>
  Ref<Anchor> Take(ELineAnchorType type, int groupId = 0) {
    const Ref<LineAnchorObject> anchor = Await(Match3Pool::LineAnchor()->Get(type));
    anchor->RegisterSharedObject(LineAnchorTypeExtension::ToSharedObjectType(type), groupId);
    return anchor.As<Anchor>();
  }

  // The pool may keep a type's entry after its last anchor has gone, so the lists are checked for
  // being empty, not the map.
  static void ExpectAllPooled() {
    for (const auto& [type, anchors] : Match3Pool::LineAnchor()->ActiveItems())
      EXPECT_TRUE(anchors.empty());
    EXPECT_EQ(SharedObjectSyncSystem::Instance()->Count(ESharedObjectGroup::LineAnchor), 0);
  }
};

// The blast is centred on the enemy that sets it off, not on the mine at 300: the one at 190 is
// 110 from the mine and is hit, while the one at 370 is only 70 away and is spared.
TEST_F(AnchorTest, AMineBlastsAroundTheEnemyThatStepsOnIt) {
  Start();
  Take<LineAnchorMine>(ELineAnchorType::Mine)->Create(-1, Tower, OnRoad, 40, 0, 100);
  const EnemyList enemies{AddEnemy({56, 200}), AddStandingEnemy({56, 190}),
                          AddStandingEnemy({56, 370})};
  RunFor(1.5);
  EXPECT_EQ(enemies[0]->EnemyData.Hp, 960);
  EXPECT_EQ(enemies[1]->EnemyData.Hp, 960);
  EXPECT_EQ(enemies[2]->EnemyData.Hp, 1000);
  ExpectAllPooled();
}

TEST_F(AnchorTest, ATrapHoldsItsEnemyLongerThanItLastsItself) {
  Start();
  const auto enemy = AddEnemy({56, 270});
  // The trap itself is back in the pool within 2 seconds, while the lock on its enemy runs on and
  // ends in the following half second.
  Take<LineAnchorTrap>(ELineAnchorType::Trap)->Create(-1, Tower, OnRoad, 2);
  RunFor(2);
  EXPECT_TRUE(enemy->MoveLocked());
  ExpectAllPooled();
  RunFor(0.5);
  EXPECT_FALSE(enemy->MoveLocked());
  EXPECT_FALSE(enemy->HasSkillEffectByType(EEffectType::TrapEnemyEffect));
}

TEST_F(AnchorTest, AMineOrATrapOnTheOtherSideThanTheAuthorityGoesWhenItIsToldAndNotBefore) {
  // The enemies here walk a little apart from the authority's, where the one that steps on it may
  // be killed before it arrives: this side's copy lies in wait for the word, landed or still in
  // the air, and the authority's enemy is the one that it holds.
  Start();
  // Outside local play and without a room, this side is not the authority, so an enemy stepping on
  // the anchor does not set it off here.
  GameConfig::LocalTest = false;
  const Ref<Match3BlockSkillController> skills = Match3::Skills[0];
  for (const bool isToldInFlight : {false, true}) {
    for (const ELineAnchorType type : {ELineAnchorType::Mine, ELineAnchorType::Trap}) {
      SCOPED_TRACE(Format("{0} {1}", ToInt(type), isToldInFlight));
      const Ref<LineAnchorObject> anchor = Take<LineAnchorObject>(type);
      const int id = anchor->SharedId;
      if (type == ELineAnchorType::Mine) {
        anchor.As<LineAnchorMine>()->Create(-1, Tower, OnRoad, 40, 0, 100);
      } else {
        anchor.As<LineAnchorTrap>()->Create(-1, Tower, OnRoad, 2);
      }
      const auto enemy = AddEnemy({56, 200});
      // No time has run since Create, so the anchor is still on its way and must remember the word
      // until it lands.
      if (isToldInFlight) skills->UseUpLineAnchor(id, enemy);
      // At about 100 a second the enemy gets from 200 to around 350, right across the anchor at
      // 300.
      RunFor(1.5);
      if (!isToldInFlight) {
        EXPECT_TRUE(skills->GetLineAnchorBySharedId(id));
        EXPECT_FALSE(enemy->MoveLocked());
        skills->UseUpLineAnchor(id, enemy);
        RunFor(0.5);
      }
      EXPECT_FALSE(skills->GetLineAnchorBySharedId(id));
      EXPECT_EQ(enemy->MoveLocked(), type == ELineAnchorType::Trap);
      // Even the mine takes nothing off here: using it up removes the anchor, but its 40 damage is
      // not dealt by this side.
      EXPECT_EQ(enemy->EnemyData.Hp, 1000);
      RunFor(2.5);
      ExpectAllPooled();
      // Clears the road so that the next round's anchor meets only its own enemy.
      Match3::Enemies[0]->RemoveAll();
      RunFor(0.5);
    }
  }
}

TEST_F(AnchorTest, PoisonAndWebNoticeEachEntryOnce) {
  Start();
  Take<LineAnchorPoison>(ELineAnchorType::Poison)->Create(-1, Tower, OnRoad, 7, 0, 4);
  const auto web = Take<LineAnchorSpiderWeb>(ELineAnchorType::SpiderWeb);
  web->Create(-1, Tower, OnRoad, 20, 4);
  const auto enemy = AddStandingEnemy({56, 215});
  // The reach ends between 85 and 84 from the centre at 300: 215 is outside, 216 inside. Poison
  // takes 7 on each entry and nothing for staying, so 1000 becomes 993, stays so at 400, and
  // becomes 986 on coming back.
  for (const auto& [y, hp, isOnWeb] :
       {std::tuple(215, 1000, false), {216, 993, true}, {400, 993, false}, {300, 986, true}}) {
    enemy->GetNode()->SetLocalXY({56, y});
    RunFor(0.5);
    EXPECT_EQ(enemy->EnemyData.Hp, hp);
    EXPECT_EQ(web->HasEnemy(enemy->Id), isOnWeb);
  }
  RunFor(3);
  ExpectAllPooled();
}

// While the match stands still, so does an anchor's time on the road: it lasts its time of play.
TEST_F(AnchorTest, AnAnchorsTimeStandsWhileTheMatchIsPaused) {
  Start();
  const auto poison = Take<LineAnchorPoison>(ELineAnchorType::Poison);
  poison->Create(-1, Tower, OnRoad, 7, 0, 4);
  RunFor(1.5);
  // The rejoin text carries the time left, so an equal text after the pause means that no time was
  // used up.
  const std::string before = Match3::Skills[0]->GetLineAnchorRejoinData();
  GameManager::Instance()->PauseGame(false);
  RunFor(20);
  EXPECT_EQ(Match3::Skills[0]->GetLineAnchorRejoinData(), before);
  GameManager::Instance()->ResumeGame(false);
  RunFor(2);
  // Play so far is 1.5 + 2 = 3.5 seconds of the 4, though 20 more passed in the pause; the next
  // 1.5 go past the end.
  EXPECT_EQ(Match3::Skills[0]->ActiveLineAnchors.Get(ELineAnchorType::Poison).size(), 1u);
  RunFor(1.5);
  ExpectAllPooled();
}

TEST_F(AnchorTest, AWebTakesTheFloorOfItsShareOfTheSpeed) {
  decks[0][0] = EBlockSkillType::SpiderWeb;
  Start();
  Take<LineAnchorSpiderWeb>(ELineAnchorType::SpiderWeb)->Create(-1, Tower, OnRoad, 20, 30);
  // Starts within the web's reach, so that the second measured below holds no walk up to its edge.
  const auto enemy = AddEnemy({56, 225});
  RunFor(0.5);
  const float before = PlaceOf(enemy).y;
  RunFor(1);
  // 20 % of 100 in single precision is a hair under 20, so 19 is taken off, not 20.
  EXPECT_NEAR(PlaceOf(enemy).y - before, 81, 0.3);
}

// The second web takes its share of the speed that the first one left, not of the full 100; two
// equal cuts of 19 would leave 62 instead of 65.
TEST_F(AnchorTest, InCoOpTheWebsOfBothBoardsSlowInTurn) {
  decks[0][0] = decks[1][0] = EBlockSkillType::SpiderWeb;
  Start(EGameType::CoOp);
  const auto enemy = AddEnemy({56, 225});
  // The partner's web holds an enemy of the same id: 100 less 19 is 81, and 81 less 16 is 65.
  const auto twin = AddStandingEnemy({56, 300}, 1000, EEnemyType::Normal, 1);
  twin->Id = enemy->Id;
  // The twin walks the partner's road under an id of this board's range, which local play reports.
  Testing::AllowError("target.Id != GroupId");
  Take<LineAnchorSpiderWeb>(ELineAnchorType::SpiderWeb)->Create(-1, Tower, OnRoad, 20, 30);
  Take<LineAnchorSpiderWeb>(ELineAnchorType::SpiderWeb, 1)->Create(-1, Tower, OnRoad, 20, 30);
  RunFor(0.5);
  const float before = PlaceOf(enemy).y;
  RunFor(1);
  EXPECT_NEAR(PlaceOf(enemy).y - before, 65, 0.3);
}

TEST_F(AnchorTest, ARockHoldsUntilItGoesAndForgetsTheDead) {
  Start();
  const auto rock = Take<LineAnchorRock>(ELineAnchorType::Rock);
  rock->Create(-1, Tower, OnRoad, 30);
  const auto held = AddEnemy({56, 220});
  const auto doomed = AddEnemy({56, 210});
  RunFor(2);
  // Unhindered, 2 seconds would have carried it from 220 to about 420.
  EXPECT_LT(PlaceOf(held).y, 300);
  Kill(doomed);
  // The text ends with the ids of the held enemies, so the dead one must be gone from it.
  EXPECT_TRUE(rock->GetRejoinData().ends_with(Format(":{0}", held->Id)));
  // Removed long before its 30 seconds are over, the rock must still release whom it holds.
  rock->Remove();
  RunFor(1);
  EXPECT_GT(PlaceOf(held).y, 340);
  ExpectAllPooled();
}

TEST_F(AnchorTest, InVersusAThrownPotionHealsAndAShieldProtects) {
  Start();
  const auto enemy = AddStandingEnemy(OnRoad, 100, EEnemyType::Normal, 1);
  Take<LineAnchorPotion>(ELineAnchorType::Potion, 1)->Create(-1, Tower, OnRoad, 25, 0, 1);
  Take<LineAnchorShield>(ELineAnchorType::Shield, 1)->Create(-1, Tower, OnRoad, 25, 0, 1);
  RunFor(2.8);
  // Healing may go above the 100 hit points that the enemy started with.
  EXPECT_EQ(enemy->EnemyData.Hp, 125);
  EXPECT_FALSE(Hit(enemy, 1));
  RunFor(1.2);
  EXPECT_TRUE(Hit(enemy, 1));
  ExpectAllPooled();
}

TEST_F(AnchorTest, InSinglePlayAPotionHitsAndAShieldCracks) {
  Start(EGameType::Single);
  const auto enemy = AddEnemy({56, 100}, 100);
  Take<LineAnchorShield>(ELineAnchorType::Shield)->Create(-1, Tower, OnRoad, 50, 0, 9);
  // The potion lies 30 beyond the shield, so the enemy is already cracked when it gets there: 20
  // and half as much again make 30, and 100 falls to 70. By 3.5 seconds it has walked out of the
  // shield, and the crack is gone.
  Take<LineAnchorPotion>(ELineAnchorType::Potion)->Create(-1, Tower, {56, 330, 0}, 20, 0, 9);
  RunFor(3.5);
  EXPECT_EQ(enemy->EnemyData.Hp, 70);
  EXPECT_EQ(enemy->EnemyData.CrackPercent, 0);
}

TEST_F(AnchorTest, EveryKindComesBackFromItsRejoinText) {
  // A lane object strikes only as hard as a tower of its thrower's deck can, and a versus shield
  // not at all.
  using enum EBlockSkillType;
  decks[0] = decks[1] = {Mine, Poison, FireWall, Potion, Shield};
  Start();
  // The text lists 10001 as the enemy held by its entries of kinds 3 and 7, so this enemy must be
  // there under that id before the anchors are restored.
  const auto enemy = AddStandingEnemy({400, 555});
  const std::string text =
      "0-10001:56:300:-1:40:5:100,10002:56:350:7:40:5:100;1-10003:400:555:7:20:9.00:10001;2-10004:"
      "56:100:7:3:5:9.00;"
      "3-10005:400:555:7:9.00:10001;4-10006:664:300:7:3:5:9.00;5-10007:664:200:7:3:5:9.00;6-10008:"
      "200:555:7:1.5;"
      "7-10009:400:555:7:0:5:9.00:10001;";
  Match3::RejoinData = std::make_shared<Match3RejoinData>();
  // Three bad entries follow the good ones: an unknown kind 9, a kind 2 with too few fields, and
  // plain words. Each is skipped without harm to the rest, as the text written back equals the
  // good part alone.
  Match3::RejoinData->LineAnchors[0] = text + "9-1:2:3:4:5;2-1:2:3:4;nonsense;";
  Match3::Skills[0]->CreateLineAnchorsByRejoin();
  Step();
  EXPECT_EQ(Match3::Skills[0]->GetLineAnchorRejoinData(), text);
  EXPECT_TRUE(enemy->IsMoveLockedBy(EMoveLockBy::SkillRock));
  EXPECT_FALSE(Hit(enemy, 1));

  const auto cloud = Match3::Skills[0]->GetLineAnchorBySharedId(10004);
  RunFor(9.1);
  // The 9.00 seconds ran out 0.1 ago, and the time left is written as zero, not as a negative
  // number.
  EXPECT_TRUE(cloud->GetRejoinData().ends_with(":0.00"));
  EXPECT_FALSE(enemy->IsMoveLockedBy(EMoveLockBy::SkillRock));
}

}  // namespace

}  // namespace Lumaris
