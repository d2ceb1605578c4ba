// The skills' rules, on their built-in numbers.
#include <bit>

#include "game/combat/anchors/LineAnchorObject.h"
#include "game/combat/points/Match3PointController.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3Pool.h"
#include "game/match/finding/BlockRemovalData.h"
#include "game/match/removal/Match3Remover.h"
#include "game/presentation/board/BlockLayer.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BlockObjectPool.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/skills/Burns.h"
#include "game/skills/anchors/SkillFireWall.h"
#include "game/skills/anchors/SkillSpiderWeb.h"
#include "game/skills/damage/SkillInfinity.h"
#include "game/skills/gauges/SkillClock.h"
#include "game/skills/hit/SkillAbsorb.h"
#include "game/skills/hit/SkillSniper.h"
#include "game/skills/tracers/LineTracerPool.h"
#include "game/skills/tracers/SkillLineTracerBase.h"
#include "skills/SkillTest.h"

namespace Lumaris {
namespace {

using enum EBlockSkillType;

// Helpers for asking a skill directly about its gauges, damage and anchors, next to tests that let
// the match run. They look at side 0, where the tested skill has its towers.
class SkillRulesTest : public SkillTest {
 protected:
  /// Merges the first cells, which get these gauges, into cell 0; or raises it without a match.
  int NextGauge(std::vector<uint8_t> gauges, bool byMatch = true) {
    std::vector<int> cells;
    // The cell moves on only for a match. Without one, each gauge would land on cell 0, so callers
    // pass a single gauge then.
    for (int cell = 0; const uint8_t gauge : gauges) {
      Block(cell).GaugeInfo = gauge;
      if (byMatch) cells.push_back(cell++);
    }
    // An empty list of cells is how the skill learns that the tower rose without a merge.
    GetSkill<IGaugeBlockControllable>().UpdateGauge(0, cells);
    return Block(0).GaugeInfo;
  }

  static int DamageOf(int cell, Ref<EnemyObject> target = nullptr) {
    return Match3::Skills[0]->GetSkillDamage(target, BulletOf(cell));
  }
  static int AnchorCount(ELineAnchorType type) {
    return std::ssize(Match3::Skills[0]->ActiveLineAnchors.Get(type));
  }
  // Counts shared anchors of every type, where AnchorCount takes one type from the active ones of
  // side 0.
  static int AnchorsThrown() {
    return SharedObjectSyncSystem::Instance()->Count(ESharedObjectGroup::LineAnchor);
  }

  /// Kills the enemy, and gives the next one that its object serves.
  Ref<EnemyObject> Reuse(Ref<EnemyObject> enemy) {
    // The time after the kill lets the object go back to its pool, so that the next enemy gets it.
    // The check below guards this: with a fresh object, the tests that use this would prove
    // nothing.
    Kill(enemy);
    RunFor(1.1);
    const Ref<EnemyObject> next = Stand(200);
    EXPECT_EQ(next, enemy);
    return next;
  }
};

TEST_F(SkillRulesTest, InfinityInheritsTheLongestChain) {
  StartPlain(Infinity);
  auto& skill = GetSkill<SkillInfinity>();
  SetBoard("r1 r1 b r");
  // An entry that can't be read and one with a count of zero are passed over without spoiling
  // their neighbours.
  skill.UpdateByRejoinData(Format("{0}-2,{1}-4,junk,5-0,", Block(0).BlockId, Block(1).BlockId));
  SetPoints(1000);
  Swap(3, TowerCell);
  const int tower = Block(TowerCell).BlockId;
  // The merge goes on from the longer of the two chains, 4, and counts itself: 5. The sum of both
  // plays no part.
  EXPECT_EQ(skill.GetRejoinData(), Format("{0}-5,", tower));
  // The first match of a chain adds nothing and each further one 88, so five matches give 100 +
  // 352.
  EXPECT_EQ(DamageOf(TowerCell), 100 + 4 * 88);

  Match3::TowerControllers[0]->Downgrade(TowerCell);
  // Losing one level leaves the chain whole; losing the second wipes it.
  EXPECT_EQ(skill.GetMatchCount(tower), 5);
  Match3::TowerControllers[0]->Downgrade(TowerCell);
  EXPECT_EQ(skill.GetMatchCount(tower), 0);
}

TEST_F(SkillRulesTest, ClockCountsMerges) {
  StartPlain(Clock);
  SetBoard("r1 r1");
  // The highest gauge counts, plus one for the merge.
  EXPECT_EQ(NextGauge({2, 3}), 4);
  EXPECT_EQ(NextGauge({0, 3}), 4);
  // A gauge of 4 is full and starts over as 0, so here the other's 1 is the highest and the result
  // 2. A raise follows the same rule: 4 gives 1.
  EXPECT_EQ(NextGauge({4, 1}), 2);
  EXPECT_EQ(NextGauge({1, 1}), 2);
  EXPECT_EQ(NextGauge({0, 0}), 1);
  EXPECT_EQ(NextGauge({2}, false), 3);
  EXPECT_EQ(NextGauge({4}, false), 1);
}

TEST_F(SkillRulesTest, SleepersWakeWhenHurtOrWhenTheWholeRoadHasStalled) {
  StartPlain(Clock);
  const auto hurt = Stand(100);
  const auto spared = Stand(300);
  auto& skill = GetSkill<SkillClock>();
  skill.Sleep(hurt);
  skill.Sleep(spared);
  Step(5);
  Hit(hurt, 1);
  RunFor(5);
  // The spared one sleeps on through five seconds in which nobody is hurt, because an enemy that
  // is awake still shares the road with it.
  EXPECT_EQ(skill.GetRejoinData(), Format("{0},", spared->Id));
  EXPECT_TRUE(spared->HasSkillEffectByType(EEffectType::SkillClockSleep));
  EXPECT_FALSE(hurt->HasSkillEffectByType(EEffectType::SkillClockSleep));

  Kill(hurt);
  // With the awake one dead, only a sleeper is left, and it wakes within this time. Otherwise the
  // road could stand still for good.
  RunFor(3.2);
  EXPECT_EQ(skill.GetRejoinData(), "");
}

TEST_F(SkillRulesTest, SolarGathersMarksAndStrikesWithAllFour) {
  StartPlain(Solar);
  SetBoard("r2 r1");
  // Which mark an empty tower gets is left to chance, so only the number of bits is fixed.
  EXPECT_EQ(std::popcount(static_cast<unsigned>(NextGauge({0, 0}))), 1);
  // Marks already there are kept, and a merge or a raise that has some draws no new one.
  EXPECT_EQ(NextGauge({2, 0}), 2);
  EXPECT_EQ(NextGauge({2}, false), 2);
  // The towers' marks are joined bit by bit: 2 | 5 is 7, and 7 | 8 gives 15, the full set.
  EXPECT_EQ(NextGauge({2, 5}), 7);
  EXPECT_EQ(NextGauge({7, 8}), 15);

  const EnemyList enemies{Stand(100), Stand(130), Stand(160)};
  // The tower in cell 0 holds all four marks from the line above. The strike reaches the enemy 30
  // away in full, but not the one 60 away.
  Arrive(enemies[0]);
  EXPECT_EQ(std::tuple(Lost(enemies[0]), Lost(enemies[1]), Lost(enemies[2])),
            std::tuple(325, 325, 0));
}

TEST_F(SkillRulesTest, SwitchTakesTheOppositeOfItsHighestTower) {
  StartPlain(Switch);
  SetBoard("r r");
  // Towers that have not risen yet stay in mode 0, by a merge as by a raise.
  EXPECT_EQ(NextGauge({0, 0}), 0);
  EXPECT_EQ(NextGauge({0}, false), 0);
  SetBoard("r1 r3");
  // Cell 1 is the higher tower and has mode 1, so the result is 0. Mode 0 adds damage, 104 against
  // 100.
  EXPECT_EQ(NextGauge({0, 1}), 0);
  EXPECT_EQ(DamageOf(0), 104);
  EXPECT_EQ(NextGauge({0}, false), 1);
  EXPECT_EQ(DamageOf(0), 100);

  SetBoard("r3 r3");
  int speedModes = 0;
  // Two towers of equal level leave the choice to chance. For an even draw of 40 the spread is
  // about 3, so a margin of 15 practically never fails by bad luck, yet catches a choice that is
  // always the same.
  for (int merge = 0; merge < 40; ++merge) speedModes += NextGauge({0, 1});
  EXPECT_NEAR(speedModes, 20, 15);
}

TEST_F(SkillRulesTest, ABurnIsNeitherRestartedNorLengthened) {
  StartPlain(Fire, R"({"duration":2.5})");
  SetBoard("r1");
  const auto enemy = Stand(100);
  Arrive(enemy);
  RunFor(1.5);
  Arrive(enemy);
  RunFor(5);
  // Two arrivals of 100 and the three burns of a single series. A restart or an extension by the
  // second arrival would show as further burns of 35.
  EXPECT_EQ(Lost(enemy), 2 * 100 + 3 * 35);
  EXPECT_FALSE(enemy->HasSkillEffectByType(EEffectType::SkillFire));
}

TEST_F(SkillRulesTest, AFireWallBurnKeepsItsStrongestWallAndOutlastsIt) {
  StartPlain(FireWall);
  auto& skill = GetSkill<SkillFireWall>();
  const auto enemy = Stand(100);
  // Entering strikes once at once, and the burn's own series of three follows.
  skill.OnEnemyEntered(1, enemy, 300, 0);
  EXPECT_EQ(Lost(enemy), 300);
  EXPECT_EQ(NextHit(enemy), 300);
  skill.OnEnemyEntered(2, enemy, 450, 0);
  skill.OnEnemyLeft(2, enemy);
  // Entering the stronger wall during a burn brings no strike of its own, so the loss is still 2 *
  // 300. Its damage stays with the burn, though the enemy leaves that wall right away.
  EXPECT_EQ(Lost(enemy), 600);

  // Still on the first wall when its three hits are over, so it burns for three more.
  RunFor(2.5);
  skill.OnFireWallRemoved(1);
  RunFor(10);
  // Seven hits in all: the entry, three burns and three renewed ones. The first two were at 300,
  // which leaves five at 450, some of them after the wall has gone.
  EXPECT_EQ(Lost(enemy), 600 + 5 * 450);
  EXPECT_FALSE(enemy->HasSkillEffectByType(EEffectType::SkillFireWall));
}

TEST_F(SkillRulesTest, LeavingAWallEnteredTwiceTakesOneOfItsEntries) {
  StartPlain(FireWall);
  auto& skill = GetSkill<SkillFireWall>();
  const auto enemy = Stand(100);
  skill.OnEnemyEntered(1, enemy, 300, 0);
  skill.OnEnemyEntered(1, enemy, 300, 0);
  skill.OnEnemyLeft(1, enemy);
  // Still on the wall, so the burn is renewed when its three hits are over.
  RunFor(5.5);
  // The entry and five burns. Had leaving once cleared both entries, the burn would have ended
  // after its first three, at 4 * 300.
  EXPECT_EQ(Lost(enemy), 6 * 300);
  // This takes the entry that is left. The series under way still finishes, which is one more hit,
  // but no new one begins.
  skill.OnFireWallRemoved(1);
  RunFor(10);
  EXPECT_EQ(Lost(enemy), 7 * 300);
}

TEST_F(SkillRulesTest, AnEnemyThatItsBurnKillsLeavesTheBurnsInTheSameUpdate) {
  StartPlain(FireWall);
  const auto enemy = Stand(100, 50);
  // Read while the enemy lives, since its entry is looked up by id after the kill.
  const int id = enemy->Id;
  Burns burns;
  burns.Set({.Target = enemy, .Damage = 100, .TotalTime = 3});
  // One full delay brings exactly one burn, and its 100 is more than the life of 50. The entry has
  // to go in this same call, because the object may serve another enemy soon after.
  burns.Update(0, Burns::FireDelay, EEnemyHitBy::SkillFireWall);
  EXPECT_TRUE(enemy->Destroyed);
  EXPECT_EQ(burns.Find(id), nullptr);
}

TEST_F(SkillRulesTest, AStormIsSpentOnlyByHitsThatAreTaken) {
  StartPlain(Storm);
  const EnemyList enemies{Stand(100), Stand(200), Stand(300), Stand(400)};
  // The shielded enemy is met first and loses nothing. If it used up a hit, the next one would get
  // 200 instead of 400 and the third nothing.
  Match3::Enemies[0]->AddEnemyInShield(enemies[0]->Id);
  GetSkill<SkillLineTracerBase>().SpawnTracer(1, 400, 0, -1);
  RunFor(4);
  // The damage halves with each hit that is taken, and after two the storm is gone, so the fourth
  // enemy is left alone.
  EXPECT_EQ(std::tuple(Lost(enemies[0]), Lost(enemies[1]), Lost(enemies[2]), Lost(enemies[3])),
            std::tuple(0, 400, 200, 0));
  EXPECT_EQ(Match3::Skills[0]->GetActiveLineTracerCount(ELineTracerType::Storm), 0);
}

TEST_F(SkillRulesTest, ATracerPausesAndEndsWhereEnemiesEnter) {
  StartPlain(Wave);
  const auto skills = Match3::Skills[0];
  GetSkill<SkillLineTracerBase>().SpawnTracer(1, 1, 0, -1);
  RunFor(1);
  skills->Pause();
  const std::string paused = skills->GetLineTracerRejoinData();
  RunFor(20);
  EXPECT_EQ(skills->GetLineTracerRejoinData(), paused);
  skills->Resume();
  // The wave covers 150 a second and has run for one second already, so this stops 0.2 seconds
  // short of the road's end, with the time of the pause not counted.
  RunFor(LineUtil::TotalLength() / 150. - 1.2);
  ASSERT_EQ(skills->GetActiveLineTracerCount(ELineTracerType::Wave), 1);
  // The remainder brings turns such as 540 or -180 to the same half turn, so any of them passes.
  EXPECT_NEAR(std::abs(std::remainder(
                  skills->ActiveLineTracers[ELineTracerType::Wave][0]->GetNode()->Rotation(), 360)),
              180, 0.01);
  RunUntil([&] { return skills->GetActiveLineTracerCount(ELineTracerType::Wave) == 0; }, 0.5);
  EXPECT_EQ(skills->GetLineTracerRejoinData(), "3-;");
  // A farewell cut short by the end of the match leaves the tracer to the pool's own clearing.
  TaskExtension::CancelAll();
  RunFor(1);
  EXPECT_EQ(Match3Pool::LineTracer()->GetPoolCount(ELineTracerType::Wave), 0);
}

// A merge that lands as the match pauses still sends its tracers, which wait at the goal with
// everything else on the road.
TEST_F(SkillRulesTest, ATracerSentWhileTheMatchIsPausedWaitsForItToGoOn) {
  StartPlain(Wave);
  const auto skills = Match3::Skills[0];
  skills->Pause();
  GetSkill<SkillLineTracerBase>().SpawnTracer(1, 1, 0, -1);
  RunFor(0.1);
  const std::string entered = skills->GetLineTracerRejoinData();
  // This is the text of an empty list. Without the check, a tracer that was not made at all would
  // also count as unchanged further down.
  ASSERT_NE(entered, "3-;");
  RunFor(20);
  EXPECT_EQ(skills->GetLineTracerRejoinData(), entered);
  skills->Resume();
  RunFor(1);
  EXPECT_NE(skills->GetLineTracerRejoinData(), entered);
}

TEST_F(SkillRulesTest, ATracerCirclesTheLoopRoad) {
  // The deck and the row are filled in by hand, because this match is started as an event.
  decks[0][0] = skillType = Storm;
  SkillRow(Storm).SkillInfo = R"({"speed":1000})";
  SkillRow(Storm).TowerInfo = "";
  StartEvent(ESingleGameType::ChallengeMode);
  GetSkill<SkillLineTracerBase>().SpawnTracer(1, 400, 0, -1);
  // Two and a half rounds at 1000 a second. On a road with an end, the tracer would have left
  // before the enemy is put down.
  RunFor(LineUtil::TotalLength() * 2.5 / 1000);
  // Keeps a critical hit from adding to the 400 expected below.
  SetCriticalDamage(0);
  EXPECT_EQ(NextHit(AddStandingEnemy(RoadAt(200))), 400);
}

TEST_F(SkillRulesTest, PredatorEatsTheToughestAndOnlyBitesABoss) {
  StartPlain(Predator);
  SetBoard("r1");
  const auto boss = Stand(100, 5000, EEnemyType::Big);
  const auto enemy = Stand(300, 900);
  // Leaves the boss 800 of its 5000, less than the other enemy's 900. The toughest is the one with
  // the most life left, not with the largest full life.
  Hit(boss, 4200);
  // Two strikes: the first eats the enemy, the second finds only the boss.
  Match3::Blocks[0]->SetGalaxyPowerValue(0, 2);
  Raise(0);
  EXPECT_TRUE(enemy->Destroyed);
  EXPECT_EQ(boss->EnemyData.Hp, 800);
  // A tenth of the boss's full 5000, not of the 800 it has left. After it the series is over, so
  // nothing more follows.
  EXPECT_EQ(NextHit(boss, 0.3), 500);
  EXPECT_EQ(NextHit(boss, 1), 0);
}

TEST_F(SkillRulesTest, OnlyTheBossTakesTheMeteorsBossBonus) {
  StartPlain(Meteo);
  SetBoard("r");
  // Raised once on an empty road and given a second, so that what is measured below belongs to the
  // second raise.
  Raise(0);
  RunFor(1);
  const auto boss = Stand(100, 50'000, EEnemyType::Big);
  const auto enemy = Stand(150);
  Raise(0);
  // The bonus is a tenth of the boss's life of 50,000.
  EXPECT_EQ(NextHit(boss), 2000 + 5000);
  EXPECT_EQ(Lost(enemy), 2000);
}

TEST_F(SkillRulesTest, SniperCountsBelowTheTopLevelButActsOnlyThere) {
  StartPlain(Sniper);
  SetBoard("r6");
  auto& skill = GetSkill<SkillSniper>();
  for (int shot = 1; shot <= 5; ++shot) {
    // Five shots are counted at level 6, but none of them is the skill's turn.
    skill.PreShootBullet(nullptr, BulletOf(0));
    EXPECT_FALSE(skill.IsTurnToActivateSkill(BulletOf(0), true));
  }
  Raise(0);
  // With false the question is about the shot to come, with true about the one just counted. Five
  // shots were kept through the raise, so the sixth is due, and it answers to true only once it
  // has been counted.
  EXPECT_TRUE(skill.IsTurnToActivateSkill(BulletOf(0), false));
  EXPECT_FALSE(skill.IsTurnToActivateSkill(BulletOf(0), true));
  skill.PreShootBullet(nullptr, BulletOf(0));
  EXPECT_TRUE(skill.IsTurnToActivateSkill(BulletOf(0), true));
}

TEST_F(SkillRulesTest, ALaserStreakEndsWithItsEnemyNotWithItsObject) {
  StartPlain(Laser);
  SetBoard("r1");
  const auto enemy = Stand(100);
  // Each arrival on the same enemy in a row adds 20 to the base of 100.
  for (const int damage : {100, 120, 140}) {
    Arrive(enemy);
    EXPECT_EQ(DamageOf(0), damage);
  }
  // Same object, new enemy. A streak that went by the object would go on to 160 here.
  Arrive(Reuse(enemy));
  EXPECT_EQ(DamageOf(0), 100);
}

TEST_F(SkillRulesTest, ALockReleasesOnlyTheEnemyThatItHeld) {
  StartPlain(Lock, R"({"ratio":100})");
  SetBoard("r1");
  const auto first = Stand(100);
  Arrive(first);
  const auto second = Reuse(first);
  // A galaxy power of 3 makes the second lock last about 15 seconds, which the two checks enclose
  // from 14.8 to 15.2.
  Match3::Blocks[0]->SetGalaxyPowerValue(0, 3);
  // The first enemy died while locked, and this one has its object. If the end of the first lock
  // freed whatever the object serves by then, the second would walk too early.
  Arrive(second);
  RunFor(14.8);
  EXPECT_TRUE(second->IsMoveLockedBy(EMoveLockBy::SkillLock));
  RunFor(0.4);
  EXPECT_FALSE(second->IsMoveLockedBy(EMoveLockBy::SkillLock));
}

TEST_F(SkillRulesTest, ALockPassesOverAnEnemyWhoseObjectIsInactive) {
  StartPlain(Lock, R"({"ratio":100})");
  SetBoard("r1");
  const auto enemy = Stand(100);
  // The inactive case comes first, since a lock set by the active one would still hold. The ratio
  // of 100 takes chance out of both.
  for (const bool active : {false, true}) {
    enemy->GetNode()->SetActive(active);
    Match3::Skills[0]->OnPreEnemyAttacked(enemy, BulletOf(0));
    EXPECT_EQ(enemy->IsMoveLockedBy(EMoveLockBy::SkillLock), active);
  }
}

TEST_F(SkillRulesTest, AWormholeTakesABossOnlyOnce) {
  StartPlain(Wormhole, R"({"ratio":100})");
  SetBoard("r1");
  const auto boss = Stand(100, Plenty, EEnemyType::Big);
  Arrive(boss);
  EXPECT_LT(PlaceOf(boss).y, RoadAt(50).y);
  // Put by hand on a spot where no throw leaves it, so that an unchanged place shows that the
  // second arrival did nothing.
  boss->GetNode()->SetLocalXY(RoadAt(100));
  Arrive(boss);
  EXPECT_EQ(PlaceOf(boss), RoadAt(100));
}

TEST_F(SkillRulesTest, AbsorbKeepsTheLargerCountsOfAMerge) {
  StartPlain(Absorb);
  SetBoard("r1 r1 b r");
  auto& skill = GetSkill<SkillAbsorb>();
  // The counts are kept per galaxy power. "bad" and the negative count are dropped, while the
  // valid pairs beside "bad" stay.
  skill.UpdateByRejoinData(
      Format("{0}-1:2&,{1}-1:1&2:1&bad&,7-1:-5&,", Block(0).BlockId, Block(1).BlockId));
  SetPoints(1000);
  Swap(3, TowerCell);
  // The larger count is taken for each galaxy power by itself: 2 of 2 and 1 for power 1, and 1 for
  // power 2, which only one tower had.
  EXPECT_EQ(skill.GetRejoinData(), Format("{0}-1:2&2:1&,", Block(TowerCell).BlockId));
  EXPECT_EQ(DamageOf(TowerCell), 100 + 60);
}

// The other player rolls for its own absorb towers, and the master's copy of such a tower strikes
// with what it says. Taken as said, a whole count at once gave the tower the largest damage there
// is, and a count said of this side's tower took its absorbs away. What counts is one absorb more
// than the last, under the galaxy power that the tower has, for a strike of it here: honest play,
// whose word comes a link's delay either side of the strike, keeps every absorb.
TEST_F(SkillRulesTest, AbsorbTakesTheOthersCountsOnlyOneAStrikeOfItsOwnTower) {
  StartPlain(Absorb);
  SetBoard("r1");
  SetBoard("r1", 1);
  auto& mine = GetSkill<SkillAbsorb>();
  auto& theirs = *Match3::Skills[1]->GetCapability<SkillAbsorb>(Absorb);
  const int own = Block(0).BlockId;
  const int tower = Match3::Blocks[1]->DataAt(0)->BlockId;
  const Ref<EnemyObject> target = AddStandingEnemy({56, 460}, Plenty, EEnemyType::Normal, 1);
  // A strike of the other side's tower as this side sees it, which is what entitles it to an
  // absorb.
  const auto strike = [&] {
    Match3::Skills[1]->OnPreEnemyAttacked(
        target, Match3BlockSkillController::CreateBulletData(tower, Match3::Blocks[1]->DataAt(0)));
  };
  const auto count = [&] { return theirs.GetPlusDamage(tower, 1); };
  // Against another player, whose board is its own to decide.
  GameConfig::LocalTest = false;

  mine.UpdateByRejoinData(Format("{0}-1:3&,", own));
  // Claims a count of 0 for this side's own tower, through both copies of the skill; its 3 must
  // stay.
  mine.OnSendAbsorbData(target->Id, own, 1, 0);
  theirs.OnSendAbsorbData(target->Id, own, 1, 0);
  EXPECT_EQ(mine.GetPlusDamage(own, 1), 3) << "this side's own";

  // Odd absorbs are told after their strike and even ones before it, so both orders of arrival are
  // covered.
  for (int absorbs = 1; absorbs <= 20; ++absorbs) {
    if (absorbs % 2) strike();
    theirs.OnSendAbsorbData(target->Id, tower, 1, absorbs);
    if (absorbs % 2 == 0) strike();
  }
  ASSERT_EQ(count(), 20) << "an honest absorb was lost";

  // A huge jump, a skipped step, other galaxy powers and a count that goes back. Together with the
  // claim for an unknown tower they move the count by one step at most, from 20 to 21.
  for (const auto& [key, claimed] : {std::pair(1, INT_MAX), std::pair(1, 22), std::pair(2, 21),
                                     std::pair(0, 21), std::pair(-1, 21), std::pair(1, 5)}) {
    theirs.OnSendAbsorbData(target->Id, tower, key, claimed);
  }
  theirs.OnSendAbsorbData(target->Id, tower + 1000, 1, 1);
  EXPECT_EQ(count(), 21) << "one ahead of its strike";
  EXPECT_EQ(theirs.GetRejoinData(), Format("{0}-1:21&,", tower));

  // Strikes without a claim must not pile up. If all hundred were kept, the claims below could
  // raise the count by as many.
  for (int strikes = 0; strikes < 100; ++strikes) strike();
  for (int claims = 0; claims < 100; ++claims)
    theirs.OnSendAbsorbData(target->Id, tower, 1, INT_MAX);
  EXPECT_LE(count(), 21 + 6) << "a few strikes are kept for absorbs on their way, no more";
}

// A snapshot's counts are kept only for towers on the board, however many other ids it names.
TEST_F(SkillRulesTest, CountsFromASnapshotAreKeptOnlyForTowersOnTheBoard) {
  for (const EBlockSkillType type : {Infinity, Absorb}) {
    SCOPED_TRACE(static_cast<int>(type));
    StartPlain(type);
    SetBoard("r1 r1 b r");
    const int onBoard = Block(0).BlockId;
    std::string text;
    for (int id = onBoard - 500; id < onBoard + 500; ++id) {
      // Ids that are on the board are left out here, so that the one entry expected to survive is
      // the one added after the loop, next to the largest int.
      if (!Match3::Blocks[0]->GetBlockDataById(id))
        text += Format(type == Infinity ? "{0}-3," : "{0}-1:3&,", id);
    }
    text += Format(type == Infinity ? "{0}-3,2147483647-3," : "{0}-1:3&,2147483647-1:3&,", onBoard);
    GetSkill().UpdateByRejoinData(text);
    EXPECT_EQ(GetSkill().GetRejoinData(),
              Format(type == Infinity ? "{0}-3," : "{0}-1:3&,", onBoard));
  }
}

TEST_F(SkillRulesTest, ElectricUsesItsLastShareForFurtherLinks) {
  StartPlain(Electric, R"({"count":4})");
  SetBoard("r7");
  const EnemyList chain{Stand(100), Stand(200), Stand(300), Stand(400)};
  Arrive(chain[0]);
  // The shares fall from 80 to 60 and the list ends there, so the third link gets 60 again instead
  // of nothing.
  EXPECT_EQ(std::tuple(Lost(chain[1]), Lost(chain[2]), Lost(chain[3])), std::tuple(80, 60, 60));
  EXPECT_TRUE(GetSkill().GetTowerInfo(Block(0)).ends_with("60"));
}

TEST_F(SkillRulesTest, NumbersThatWouldDivideByZeroAreLogged) {
  Testing::ExpectError("active_count");
  StartPlain(Sniper, R"({"active_count":0})");
  SetBoard("r7");
  // The count is a divisor when the skill works out whose turn it is, so a shot has to get past a
  // zero with no more than a logged error.
  GetSkill().PreShootBullet(Stand(100), BulletOf(0));
  DisposeMatch();

  Testing::ExpectError("has no speed");
  StartPlain(SuicideBomb, R"({"speed":0})");
  Merge(1);
  // No tracer is made at all, as one without speed would stay on the road for good.
  EXPECT_EQ(Match3::Skills[0]->GetLineTracerRejoinData(), "");
}

TEST_F(SkillRulesTest, ARaiseRestartsATowersTimerAndGalaxyPowerMultipliesItsAnchors) {
  StartPlain(Poison);
  SetBoard("r");
  Match3::Blocks[0]->SetGalaxyPowerValue(0, 3);
  // Each raise comes 3.8 seconds after the last, just short of the poison's interval. Without the
  // restart an anchor would fall during the second or third round.
  for (int raise = 0; raise < 3; ++raise) {
    Raise(0);
    RunFor(3.8);
    EXPECT_EQ(AnchorsThrown(), 0);
  }
  RunFor(0.7);
  // 4.5 seconds after the last raise the timer has run out once, and the galaxy power of 3 turns
  // that one throw into three.
  EXPECT_EQ(AnchorsThrown(), 3);
}

TEST_F(SkillRulesTest, ACoinTowerPaysByTheBoardEvenWithoutItsView) {
  StartPlain(Coin, R"({"cool_time": "1", "coin": "7"})");
  SetBoard("r");
  Raise(0);
  // Held before the layer lets go of it, so that it can be given back to the pool. The block's
  // data stays on the board, and the payment has to go by that.
  const Ref<BlockObject> view = Match3::Blocks[0]->ViewAt(0);
  Match3::Blocks[0]->Layer->SetNullAt(0);
  Match3Pool::Block()->Push(view);
  const int points = Match3::Points[0]->Point;
  EXPECT_TRUE(RunUntil([&] { return Match3::Points[0]->Point == points + 7; }));
}

TEST_F(SkillRulesTest, ASeriesOutlivesItsTowerButNotItsMatch) {
  StartPlain(Mine);
  SetBoard("r");
  // So high that the series is still under way when it is cut off below.
  Match3::Blocks[0]->SetGalaxyPowerValue(0, 20);
  Raise(0);
  // The tower goes right after it has begun its series, and the mines keep coming without it.
  Match3::Removers[0]->Remove(0, EBlockRemovalType::RemoveByMortar);
  RunFor(2.1);
  EXPECT_EQ(AnchorsThrown(), 7);
  TaskExtension::CancelAll();
  RunFor(5);
  // What was thrown before the cancelling has landed by now and nothing is left in flight, so both
  // counts agree.
  EXPECT_EQ(AnchorsThrown(), AnchorCount(ELineAnchorType::Mine));
  EXPECT_LE(AnchorsThrown(), 7);
}

TEST_F(SkillRulesTest, TheMastersObjectsKeepTheirIdsAndAPotionCrossesOver) {
  decks[1] = {Potion, Wave, Light, Power, Ice};
  StartMatch(EGameType::Pvp);
  const auto sender = Match3::Skills[1];
  // Sent by side 1 but laid on side 0, which is where the text is read. The id stays 10042 and the
  // 77.9 is cut to 77.
  sender->CreateAnchorByMaster(ELineAnchorType::Potion, 1, 10042, 2, 77.9f, 3, {300, 300, 0},
                               {56, 400, 0}, 5);
  sender->GetController<SkillLineTracerBase>(Wave)->SpawnTracerByMaster(20007, 1, 10, 0, 5);
  // The potion needs time to fly from its start to its target, so it is not there at once.
  ASSERT_TRUE(RunUntil([] { return AnchorCount(ELineAnchorType::Potion) > 0; }));
  EXPECT_TRUE(Match3::Skills[0]->GetLineAnchorRejoinData().starts_with("5-10042:56:400:5:77:3:"));
  EXPECT_TRUE(sender->GetLineTracerBySharedId(20007));
}

TEST_F(SkillRulesTest, ARestoredWebSlows) {
  StartPlain(SpiderWeb);
  const auto enemy = AddStandingEnemy({56, 460});
  Match3::RejoinData = std::make_shared<Match3RejoinData>();
  // The web lies just where the enemy stands, slows by 40 and has 2 seconds left, so it works
  // after 1 second and is gone after 2.2.
  Match3::RejoinData->LineAnchors[0] = "1-10001:56:460:5:40:2.00;";
  Match3::Skills[0]->CreateLineAnchorsByRejoin();
  RunFor(1);
  EXPECT_EQ(GetSkill<SkillSpiderWeb>().GetSpeedDecrement(enemy->Id), 40);
  RunFor(1.2);
  EXPECT_EQ(GetSkill<SkillSpiderWeb>().GetSpeedDecrement(enemy->Id), 0);
}

TEST_F(SkillRulesTest, ARestoredTracerStaysForAsLongAsItIsReported) {
  StartPlain(Storm);
  const auto skills = Match3::Skills[0];
  Match3::RejoinData = std::make_shared<Match3RejoinData>();
  Match3::RejoinData->LineTracers[0] = "2-10003:664:455:10002,1:2;";
  skills->CreateLineTracersByRejoin();
  RunFor(2.5);
  // A report starts the waiting time afresh. Five seconds after the restore the tracer is still
  // there, and 3.1 seconds after this report it is gone.
  skills->GetLineTracerBySharedId(10003)->Sync({664, 455});
  RunFor(2.5);
  EXPECT_EQ(skills->GetLineTracerRejoinData(), "2-10003:664:455:10002;");
  RunFor(0.6);
  EXPECT_EQ(skills->GetLineTracerRejoinData(), "2-;");
}

// A returner's copy of a tracer goes on from where the snapshot had it and meets its enemy, as the
// master's copy does: one that only followed the master's reports stood there for their whole
// time-out after the master's had met the enemy and gone, and the two copies were apart.
TEST_F(SkillRulesTest, ARestoredTracerGoesOnAndMeetsItsEnemyAsTheMastersDoes) {
  for (const bool isTowerThere : {true, false}) {
    SCOPED_TRACE(isTowerThere ? "from a tower" : "from a tower that is gone");
    StartPlain(SnowBall);
    const auto skills = Match3::Skills[0];
    const auto enemy = Stand(300);
    // 99999 stands for a tower that the board doesn't have.
    const int tower = isTowerThere ? Match3::Blocks[0]->DataAt(0)->BlockId : 99999;
    const Vec2 at = RoadAt(LineUtil::TotalLength() - 100);
    Match3::RejoinData = std::make_shared<Match3RejoinData>();
    Match3::RejoinData->LineTracers[0] =
        Format("1-20031:{0}:{1}:{2};", TruncateToInt(at.x), TruncateToInt(at.y), tower);
    skills->CreateLineTracersByRejoin();
    // Two hundred units at the snow ball's 150 a second, well within the reports' time-out.
    RunFor(2);
    // Without its tower the copy stays where it was and waits for reports, so after two seconds it
    // is still there and the enemy unhurt.
    EXPECT_EQ(skills->GetActiveLineTracerCount(ELineTracerType::SnowBall), isTowerThere ? 0 : 1);
    EXPECT_EQ(Lost(enemy) > 0, isTowerThere);
    DisposeMatch();
  }
}

TEST_F(SkillRulesTest, RejoinTextsComeBackAsTheyWereWritten) {
  for (const EBlockSkillType type : {Poison, Rock, Coin, SnowBall, Storm, Heat, Absorb, Infinity,
                                     SpiderWeb, FireWall, Potion, Shield, Wave, Clock, Sleep}) {
    SCOPED_TRACE(ToText(type));
    // A ratio of 100 makes skills that act by chance act for certain, so that their text has
    // something in it.
    StartPlain(type, R"({"ratio":100})");
    const auto enemy = Stand(100);
    SetBoard("r . r");
    // Cell 2 rises before cell 0, so the records are not in board order, and the restored text has
    // to keep theirs.
    for (const int cell : {2, 0, 0, 0, 0}) Raise(cell);
    Arrive(enemy);
    RunFor(0.2);
    const std::string text = GetSkill().GetRejoinData();
    EXPECT_TRUE(text.ends_with(','));

    GetSkill().Clear();
    // Some of the state sits on the enemy rather than in the skill, so clearing the skill alone
    // could leave a trace of it in the next text.
    enemy->AwakeEnemyObject();
    enemy->ClearSkillEffects(EEffectType::SkillClockAttack);
    // No number, a negative one, one too large for an int and an id that fits nothing here: each
    // is passed over, and no entry comes of it.
    GetSkill().UpdateByRejoinData("x,-1,99999999999,7,");
    EXPECT_EQ(GetSkill().GetRejoinData(), "");
    GetSkill().UpdateByRejoinData(text);
    RunFor(0.2);
    EXPECT_EQ(GetSkill().GetRejoinData(), text);
    DisposeMatch();
  }
}

}  // namespace
}  // namespace Lumaris
