/*
 * Checks which enemies a tower may aim at and which of them it picks. The tests place motionless
 * enemies at chosen road positions and ask a board's enemy controller for single targets, chains
 * and areas. Enemies belong to group 0 or 1, and whether a board may attack the other group's
 * depends on the mode and on where they stand.
 */
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/combat/road/LineUtil.h"
#include "game/combat/targeting/EEnemyTargetingWay.h"
#include "game/match/BlockInfoSystem.h"
#include "game/match/Match3.h"
#include "game/match/board/IndexUtil.h"
#include "support/CombatTest.h"

namespace Lumaris {
namespace {

class TargetingTest : public CombatTest {
 protected:
  /// What a red tower of that targeting way aims at.
  static Ref<EnemyObject> TargetOf(EEnemyTargetingWay way, uint8_t gauge = 0) {
    // The way of aiming is read from the skill row's JSON, so Initialize has to run again after
    // each change for GetTarget to see it.
    SkillRow(EBlockSkillType::Fire).PopupInfo = Json::Object({{"target", way}}).Dump();
    BlockInfoSystem::Initialize();
    return Match3::Enemies[0]
        ->GetTarget({.Level = 1, .SkillType = EBlockSkillType::Fire, .GaugeInfo = gauge})
        .Target;
  }
};

TEST_F(TargetingTest, EachWayPicksItsEnemyAndBreaksTiesItsOwnWay) {
  using enum EEnemyTargetingWay;
  StartMatch(EGameType::Pvp);
  EXPECT_FALSE(TargetOf(FrontWithoutCrack));
  const auto strong = AddStandingEnemy({56, 100}, 90);
  const auto level = AddStandingEnemy({300, 555}, 90);
  const auto front = AddStandingEnemy({300, 555}, 10);
  // The other board's enemy has the most health of all, so any pick that strayed across boards in
  // versus would show up below.
  AddStandingEnemy({664, 100}, 500, EEnemyType::Normal, 1);
  // Two enemies share the foremost spot, and the weaker one, added later, wins. For most health,
  // 90 ties with 90 and the one farther back wins.
  EXPECT_EQ(TargetOf(Front), front);
  EXPECT_EQ(TargetOf(MostHp), strong);
  EXPECT_EQ(TargetOf(Switch, 0), strong);
  EXPECT_EQ(TargetOf(Switch, 1), front);
  front->SetCrack(10);
  EXPECT_EQ(TargetOf(FrontWithoutCrack), level);
  for (const auto& enemy : {strong, level}) enemy->SetCrack(10);
  // With every enemy cracked, the way falls back to the plain front pick instead of finding no
  // target.
  EXPECT_EQ(TargetOf(FrontWithoutCrack), front);
}

TEST_F(TargetingTest, AChainRunsBackwardsEvenThroughTiesAfterManyLaps) {
  StartEvent(ESingleGameType::ChallengeMode);
  EnemyList enemies;
  for (const float y : {900, 700, 700, 500}) {
    enemies.push_back(AddStandingEnemy({56, y}));
    enemies.back()->EnemyData.CircleLineRotateCount = 30;
  }
  const auto board = Match3::Enemies[0];
  // The chain starts with the given enemy and goes to those behind it. Of the two at 700 only the
  // later added is taken, and asking for 9 yields just the 3 there are.
  EXPECT_EQ(board->GetChainTarget(enemies[0], 9), (EnemyList{enemies[0], enemies[2], enemies[3]}));
  EXPECT_EQ(board->GetChainTarget(enemies[3], 3), EnemyList{enemies[3]});
  EXPECT_TRUE(board->GetChainTarget(enemies[0], 0).empty());
}

TEST_F(TargetingTest, APartnersEnemyIsAttackableOnlyOnTheSharedSegment) {
  StartMatch(EGameType::CoOp);
  const auto board = Match3::Enemies[0];
  const auto distant = AddStandingEnemy({664, 300}, 10, EEnemyType::Normal, 1);
  // The lookup by id still finds an enemy that the board may not attack, so the two answers differ
  // on purpose.
  EXPECT_FALSE(board->HasEnemies());
  EXPECT_EQ(board->GetEnemyById(distant->Id), distant);
  const auto shared = AddStandingEnemy({500, 640}, 10, EEnemyType::Normal, 1);
  EXPECT_EQ(board->GetAttackableEnemies(), EnemyList{shared});

  // The distant one is drawn at (56, 980), and is 70 wide.
  EXPECT_TRUE(board->GetTargetsAround({141, 980, 0}, 100).empty());
  // The 100 is the full width of the area: half of it plus half the enemy makes 50 + 35 = 85. From
  // x 56, 141 is exactly 85 away and misses, while 140 hits. The circle below takes 100 as a
  // radius, and a centre exactly that far away still counts.
  EXPECT_EQ(board->GetTargetsAround({140, 980, 0}, 100), EnemyList{distant});
  EXPECT_EQ(board->GetTargetsAroundByCircle({156, 980, 0}, 100), EnemyList{distant});

  SetPoints(0, 0);
  // The partner's enemy falls, yet board 0 is paid as well.
  Kill(distant);
  EXPECT_GT(Match3::Points[0]->Point, 0);
}

TEST_F(TargetingTest, ATopSideShotStrikesTheColumnAboveItsTower) {
  using enum EBlockSkillType;
  decks[0] = decks[1] = {Crossbow, Crossbow, Crossbow, Crossbow, Crossbow};
  // A versus board counts its own road in its own numbers; the co-op partner's road is mirrored.
  for (const EGameType type : {EGameType::Pvp, EGameType::CoOp}) {
    StartMatch(type);
    const bool isCoOp = type == EGameType::CoOp;
    const int tower = isCoOp ? 0 : 1;
    SetBoard("r1", tower);
    const float x = IndexUtil::ToPosition(0).x;
    const float y = LineUtil::GetCornerAt(1, 1).y;
    // One enemy stands over the tower and the other in the mirrored column, so a missing or
    // needless mirroring picks the wrong one. With x at 160 the two stand at 160 and 560, and
    // co-op swaps which of them is above.
    const auto above = AddStandingEnemy({isCoOp ? 720 - x : x, y}, 10, EEnemyType::Normal, 1);
    AddStandingEnemy({isCoOp ? x : 720 - x, y}, 10, EEnemyType::Normal, 1);
    const EnemyTargetData shot = Match3::Enemies[tower]->GetTarget(Block(0, tower));
    EXPECT_EQ(shot.MultiTargets, EnemyList{above}) << ToInt(type);
    DisposeMatch();
  }
}

}  // namespace

}  // namespace Lumaris
