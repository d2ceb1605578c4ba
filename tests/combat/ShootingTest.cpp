#include "engine/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/tasks/TaskState.h"
#include "game/app/GameManager.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/bullets/BulletObject.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/targeting/EEnemyTargetingWay.h"
#include "game/data/records/RuleRecords.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/BlockInfoSystem.h"
#include "game/match/Match3.h"
#include "game/match/board/BlockWrapper.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "support/CombatTest.h"

namespace Lumaris {
namespace {

/// A red tower deals 10 every second at level 1, and 20 twice a second above that.
class ShootingTest : public CombatTest {
 protected:
  void Start(EEnemyTargetingWay way = EEnemyTargetingWay::Front,
             EBlockSkillType type = EBlockSkillType::Wind) {
    StaticBlockSkill& row = SkillRow(type);
    row.AttackDamage = "10,20";
    row.AttackSpeed = "1,0.5";
    row.SkillInfo = R"({"increase_percent":"0","ratio":"0"})";
    row.PopupInfo = Json::Object({{"target", way}}).Dump();
    BlockInfoSystem::Initialize();
    decks[0][0] = decks[1][0] = type;
    StartMatch(EGameType::Pvp);
    SetCriticalDamage(0);
    SetBoard("r1");
    enemy = AddStandingEnemy({56, 460});
    bullets = Match3::Bullets[0];
    bullets->Run();
  }

  int Damage() const { return enemy->EnemyData.OriginHp - enemy->EnemyData.Hp; }

  Ref<EnemyObject> enemy;
  Ref<BulletController> bullets;
};

TEST_F(ShootingTest, ATowerFiresAtItsLevelsPaceWithItsGalaxyPower) {
  Start();
  RunFor(0.9);
  EXPECT_EQ(Damage() + bullets->ActiveBulletCount(), 0);
  RunFor(1.4);
  EXPECT_EQ(Damage(), 20);

  SetBoard("r2");
  Match3::Blocks[0]->SetGalaxyPowerValue(0, 3);
  RunFor(0.95);
  EXPECT_EQ(Damage(), 20 + 2 * 60);
}

// Frames slower than the match's clock takes (a slow machine, a hitch) leave that clock late, and
// the enemies walk by it. The towers fire by it too: on the real clock they fired half as often
// again for each step of the road at two frames a second, and the master, whose towers decide both
// boards, killed on a slow machine what reached the goal on a fast one.
TEST_F(ShootingTest, ATowerFiresByTheMatchsOwnClockHoweverSlowTheFrames) {
  Start();
  dynamic_cast<HeadlessHost&>(client->GetHost()).SetFrameRate(2);
  const double from = Time::Now();
  RunFor(30);
  const double played = Time::Now() - from;
  ASSERT_LT(played, 25);
  // A shot a second of it, those still in flight counted.
  EXPECT_NEAR((Damage() + 10 * bullets->ActiveBulletCount()) / 10, played, 2);
}

TEST_F(ShootingTest, PausedStoppedAndFrozenTimeFiresNothing) {
  Start();
  bullets->Pause();
  RunFor(10);
  bullets->Resume();
  bullets->Stop();
  RunFor(5);
  bullets->Run();
  RunFor(0.9);
  EXPECT_EQ(Damage(), 0);

  Block(0).HasIceBox = true;
  RunFor(0.3);
  Block(0).HasIceBox = false;
  RunFor(0.7);
  EXPECT_EQ(Damage(), 0);
  RunFor(0.4);
  EXPECT_EQ(Damage(), 10);
}

TEST_F(ShootingTest, BulletsMeetWalkingEnemiesOnBothBoards) {
  Start();
  SetBoard("r1", 1);
  Match3::Bullets[1]->Run();
  Kill(enemy);
  for (const int groupId : {0, 1}) {
    const auto walker = AddEnemy({664, 500}, 1000, EEnemyType::Normal, groupId);
    const auto layer = Match3::Effects[groupId]->EffectLayerTransform;
    Vec2 lastSeen{};
    ASSERT_TRUE(RunUntil(
        [&] {
          if (const auto bullet = layer->GetComponentInChildren<BulletObject>())
            lastSeen = bullet->GetNode()->Position();
          return walker->EnemyData.Hp < 1000;
        },
        3));
    // A bullet covers 23 units a frame.
    EXPECT_LT(glm::distance(lastSeen, Vec2(walker->Position())), 30);
  }
}

TEST_F(ShootingTest, ABulletThatEndsEarlyIsUnlistedAndForgetsItsFixedDamage) {
  Start();
  Step(30);
  const auto dead = AddStandingEnemy({664, 200});
  Kill(dead);
  bullets->CreateBullets(Block(0).BlockId, {dead}, 400, EEnemyHitBy::SkillShotgun);
  EXPECT_EQ(bullets->ActiveBulletCount(), 0);

  bullets->CreateBullets(Block(0).BlockId, {enemy}, 400, EEnemyHitBy::SkillShotgun);
  GameManager::Instance()->Status = GameManager::EStatus::InGamePause;
  RunFor(0.2);
  GameManager::Instance()->Status = GameManager::EStatus::InGamePlaying;
  RunFor(0.6);
  EXPECT_EQ(Damage(), 10);
  bullets->CreateBullets(Block(0).BlockId, {enemy}, 400, EEnemyHitBy::SkillShotgun);
  RunFor(0.2);
  EXPECT_EQ(Damage(), 410);
}

// A bullet that lands while the match stands paused is lost, so the pause holds it in flight.
TEST_F(ShootingTest, ABulletInFlightWhenTheMatchPausesLandsAfterIt) {
  Start();
  Step(30);
  bullets->CreateBullets(Block(0).BlockId, {enemy}, 400, EEnemyHitBy::SkillShotgun);
  GameManager::Instance()->PauseGame(false);
  RunFor(5);
  EXPECT_EQ(Damage(), 0);
  EXPECT_EQ(bullets->ActiveBulletCount(), 1);
  GameManager::Instance()->ResumeGame(false);
  RunFor(0.5);
  EXPECT_EQ(Damage(), 400);
}

// The gaps of a tower's burst are of play: the match's pause (an outage) holds the rest of the
// burst, which then comes at its pace, rather than fire it under the loading view.
TEST_F(ShootingTest, APauseHoldsTheRestOfABurst) {
  // A tower that fires two at a time; its own first shot comes after a second of play, later than
  // the burst ends.
  Start(EEnemyTargetingWay::Random, EBlockSkillType::Double);
  const auto shots = [this] { return bullets->ActiveBulletCount() + Damage() / 10; };
  bullets->AttackMultiShotByRpc(0, enemy->Id, 2);
  RunFor(0.05);
  ASSERT_EQ(shots(), 1);
  GameManager::Instance()->PauseGame(false);
  RunFor(10);
  EXPECT_EQ(shots(), 1);
  GameManager::Instance()->ResumeGame(false);
  RunFor(0.1);
  EXPECT_EQ(shots(), 2);
}

// The authority's word of a burst fires what it says up to the most that a tower of that kind fires
// at once at any level, and no more.
TEST_F(ShootingTest, AToldBurstIsNoLargerThanTheTowersKindFires) {
  struct Told {
    EBlockSkillType Type;
    int Count;
    int Fired;
  };
  for (const Told told : {Told{EBlockSkillType::Wind, 5, 1}, Told{EBlockSkillType::Double, 255, 2},
                          Told{EBlockSkillType::Double, 2, 2}, Told{EBlockSkillType::Double, 1, 1},
                          Told{EBlockSkillType::Double, 0, 0}}) {
    SCOPED_TRACE(Format("type {0} told {1}", ToInt(told.Type), told.Count));
    Start(EEnemyTargetingWay::Random, told.Type);
    enemy->EnemyData.Hp = enemy->EnemyData.OriginHp = 1'000'000;
    const auto shots = [this] { return bullets->ActiveBulletCount() + Damage() / 10; };
    bullets->AttackMultiShotByRpc(0, enemy->Id, told.Count);
    RunFor(0.9);
    EXPECT_EQ(shots(), told.Fired);
    DisposeMatch();
  }
}

TEST_F(ShootingTest, ThePeerFiresChanceShotsOnlyWhenTold) {
  Start(EEnemyTargetingWay::Random);
  GameConfig::LocalTest = false;
  EXPECT_FALSE(RunUntil([&] { return bullets->ActiveBulletCount() > 0; }, 2.5));
  bullets->AttackMultiTargetsByRpc(1, {enemy->Id});
  bullets->AttackMultiTargetsByRpc(0, {enemy->Id, 12345});
  EXPECT_EQ(bullets->ActiveBulletCount(), 1);

  RunFor(0.3);
  bullets->AttackMultiShotByRpc(0, enemy->Id, 200);
  bullets->Stop();
  RunFor(0.3);
  EXPECT_FALSE(RunUntil([&] { return bullets->ActiveBulletCount() > 0; }, 0.5));
}

// The authority's word of an untargeted shot sends it to the top side. Told of a tower whose shots
// go elsewhere, two thousand times in one frame, each ended where it began and left its splash to
// play on, counted by nothing.
TEST_F(ShootingTest, AnUntargetedShotIsFollowedOnlyFromATowerThatFiresToTheTopSide) {
  constexpr int Words = 2000;
  for (const EEnemyTargetingWay way : {EEnemyTargetingWay::Random, EEnemyTargetingWay::TopSide}) {
    SCOPED_TRACE(Format("way {0}", ToInt(way)));
    Start(way);
    GameConfig::LocalTest = false;
    const int before = TaskState::AliveCount();
    for (int word = 0; word < Words; ++word) bullets->AttackTopSideTargetsByRpc(0, {});
    RunFor(0.05);
    const int held = TaskState::AliveCount() - before;
    if (way == EEnemyTargetingWay::TopSide) {
      EXPECT_GT(bullets->ActiveBulletCount(), 0) << "the honest untargeted shot was not fired";
    } else {
      EXPECT_EQ(bullets->ActiveBulletCount(), 0);
    }
    EXPECT_LE(held, Words / 2) << "a task held for each word";
    DisposeMatch();
  }
}

}  // namespace

}  // namespace Lumaris
