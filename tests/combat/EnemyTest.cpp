#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "base/Log.h"
#include "base/Text.h"
#include "engine/host/HeadlessHost.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "game/app/GameManager.h"
#include "game/combat/bullets/BulletData.h"
#include "game/combat/enemies/EnemyData.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyHpEffect.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/combat/road/LineUtil.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/config/GameConfig.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/EBlockType.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"
#include "game/presentation/hud/Match3Camera.h"
#include "game/presentation/hud/Match3ShuffleUi.h"
#include "game/presentation/hud/Match3StaticUi.h"
#include "game/presentation/hud/Match3Ui.h"
#include "game/presentation/hud/SpecialMatchEffect.h"
#include "game/presentation/hud/emoticons/Match3EmoticonUi.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/realtime/sync/SharedObjectSyncSystem.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/ui/SpriteAtlasFont.h"
#include "game/ui/SpriteAtlasFontManager.h"
#include "support/CombatTest.h"
#include "support/ExpectedErrors.h"

namespace Lumaris {
namespace {

using enum EEnemyType;
class EnemyTest : public CombatTest {
 protected:
  /// At either window shape, on either board, at every turn of the road: a boss of `bossHp` with
  /// an enemy of `otherHp` on each side of it, `near(turn)` away, for `fire`; then the road is
  /// cleared and the numbers left to fade.
  void AtEveryTurnABossAmongABunch(const std::function<float(int)>& near, int bossHp, int otherHp,
                                   const std::function<void(const EnemyList&)>& fire) {
    AtEveryWindowShape([&](int width, int height) {
      for (const int group : {0, 1}) {
        const std::span<const Vec2> corners = LineUtil::GetCorners(group);
        for (int corner = 0; corner < std::ssize(corners); ++corner) {
          const Vec2 at = corners[corner];
          const float apart = near(corner);
          EnemyList bunch{AddStandingEnemy(at, bossHp, EEnemyType::BossMeteo, group)};
          for (const Vec2 step : {Vec2(apart, 0), Vec2(-apart, 0), Vec2(0, apart), Vec2(0, -apart)})
            bunch.push_back(AddStandingEnemy(at + step, otherHp, EEnemyType::Normal, group));
          RunFor(0.1);
          SCOPED_TRACE(Format("{0}x{1} board {2} at {3},{4}", width, height, group, at.x, at.y));
          fire(bunch);
          Match3::Enemies[group]->RemoveAll();
          RunFor(1.5);
        }
      }
    });
  }

  /// The heaviest fire, by frame: a volley every fourth frame and two shots between, each shot on
  /// another of the bunch.
  static void FireVolleys(const EnemyList& bunch, int frame) {
    for (int shot = 0; shot < (frame % 4 == 0 ? 8 : 2); ++shot)
      Hit(bunch[(frame + shot) % bunch.size()], 7 + 131 * shot);
  }

  /// With the numbers' font loaded, a boss and a bunch of enemies too tough to fall, standing close
  /// at every turn, for `fire` to pour `FireVolleys` on.
  void UnderTheHeaviestFireAtEveryTurn(const std::function<void(const EnemyList&)>& fire) {
    SpriteManager::Instance()->Init();
    Await(SpriteAtlasFontManager::Instance()->Initialize());
    AtEveryTurnABossAmongABunch([](int) { return 40.f; }, 2239400, 18960000, fire);
  }
};

TEST_F(EnemyTest, CriticalAndCrackSharesAreAddedToAHit) {
  StartMatch(EGameType::Pvp);
  SetBoard("r1");
  const auto enemy = AddStandingEnemy({56, 100});
  for (const auto& [percent, damage, total] :
       {std::tuple(25.f, 100, 125), {12.5f, 20, 22}, {12.5f, 28, 32}}) {
    enemy->SetCrack(0);
    enemy->SetCrack(percent);
    enemy->SetCrack(percent - 1);
    EXPECT_EQ(
        EnemyHitData::CreateBySkill(0, *enemy, damage, 0, EEnemyHitBy::SkillFire, -1).AttackDamage,
        total);
  }

  enemy->SetCrack(0);
  SetCriticalDamage(150);
  const BulletData bullet{Block(0).BlockId, Block(0).SkillType, Match3::Blocks[0]->DataAt(0)};
  const auto forcedCritical = [&] {
    return EnemyHitData::CreateByBullet(0, *enemy, bullet, 10, true, EEnemyHitBy::Block);
  };
  EXPECT_EQ(forcedCritical().AttackDamage, 25);
  EXPECT_EQ(EnemyHitByExtension::ToHpEffectType(forcedCritical()), EEnemyHpEffectType::Yellow);
  Block(0).HasHacked = true;
  EXPECT_EQ(forcedCritical().AttackDamage, 10);
}

TEST_F(EnemyTest, AHackedTowerHealsWithoutOverflow) {
  StartMatch(EGameType::Pvp);
  Block(0).HasHacked = true;
  const auto enemy = AddStandingEnemy({56, 100}, 50);
  Hit(enemy, 70, Block(0).BlockId);
  EXPECT_EQ(enemy->EnemyData.Hp, 120);
  Hit(enemy, 20, Block(0).BlockId, EEnemyHitBy::SkillShotgun);
  EXPECT_EQ(enemy->EnemyData.Hp, 100);
  Hit(enemy, std::numeric_limits<int>::max(), Block(0).BlockId);
  EXPECT_EQ(enemy->EnemyData.Hp, std::numeric_limits<int>::max());
}

TEST_F(EnemyTest, ABossPaysItsHalfBonusOnceAndItsPointsWhenKilled) {
  StartMatch(EGameType::Pvp);
  SetPoints(0);
  const auto boss = AddStandingEnemy({56, 100}, 101, BossMortar);
  const int bonus = Match3::Points[0]->GetHalfPoint(*boss);
  Hit(boss, 51);
  EXPECT_FALSE(boss->EnemyData.BossHalfBonusReceived);
  for (int round = 0; round < 2; ++round) {
    Hit(boss, 1);
    boss->Heal({.HealAmount = 1});
  }
  RunFor(1.5);
  EXPECT_GT(bonus, 0);
  EXPECT_EQ(Match3::Points[0]->Point, bonus);

  Kill(boss);
  EXPECT_FALSE(Hit(boss, 1));
  EXPECT_EQ(Match3::Points[0]->Point, bonus * 3);
  EXPECT_EQ(WaveSystem::Instance()->RemovedBossCount, 1);
}

TEST_F(EnemyTest, TheStrongerSlowStaysUntilAPushEnds) {
  StartMatch(EGameType::Pvp);
  const auto board = Match3::Enemies[0];
  const auto enemy = AddEnemy({56, 100});
  board->MakeSlow(enemy, 30);
  board->MakeSlow(enemy, 20);
  RunFor(1);
  EXPECT_NEAR(PlaceOf(enemy).y, 170, 2);
  board->MakeSlow(enemy, 40);
  EXPECT_NEAR(board->GetSpeedPercent(enemy), 40, 0.001);
  Await(board->MoveBack(enemy, 10, 1));
  EXPECT_EQ(board->GetSpeedPercent(enemy), 0);
}

TEST_F(EnemyTest, APushGoesBackRoundCornersButNotOffTheRoad) {
  StartMatch(EGameType::Pvp);
  const std::tuple<Vec2, int, int, Vec2> cases[] = {{{664, 400}, 200, 1, {619, 555}},
                                                    {{56, 300}, 1000, 1, {56, 35}},
                                                    {{664, 500}, 700, 1, {56, 518}},
                                                    {{300, 555}, 50, 3, {150, 555}}};
  for (const auto& [from, distance, count, to] : cases) {
    const auto enemy = AddStandingEnemy(from);
    const Task<> push = Match3::Enemies[0]->MoveBack(enemy, distance, count);
    Match3::Enemies[0]->MoveBack(enemy, 500, 1);
    Await(push);
    EXPECT_EQ(PlaceOf(enemy), to);
    EXPECT_FALSE(enemy->IsMoveLockedBy(EMoveLockBy::MoveBack));
  }

  const auto doomed = AddEnemy({664, 400});
  const Task<> push = Match3::Enemies[0]->MoveBack(doomed, 300, 3);
  Kill(doomed);
  Step(3);
  EXPECT_FALSE(push.IsRunning());
}

TEST_F(EnemyTest, AWormholeEndsAPush) {
  StartMatch(EGameType::Pvp);
  const auto enemy = AddEnemy({664, 400});
  Match3::Enemies[0]->MoveBack(enemy, 300, 1);
  Step(2);
  Match3::Enemies[0]->MoveBackToStartPoint(enemy);
  RunFor(1);
  EXPECT_EQ(PlaceOf(enemy).x, 56);
  EXPECT_NEAR(PlaceOf(enemy).y, 135, 3);
}

TEST_F(EnemyTest, ArrivalsCostTheGoalAndPayNothing) {
  StartMatch(EGameType::Pvp);
  SetPoints(0, 1);
  const auto goal = Match3::EndPoints[1];
  const int id = AddEnemy({664, 70}, 10, Normal, 1)->Id;
  RunFor(0.3);
  goal->AttackEndPoint(id, Normal);
  goal->SyncAttackEndPoint(id + 1, Normal, 3);
  EXPECT_EQ(goal->GoalHp, 2);
  EXPECT_EQ(Match3::Points[1]->Point, 0);
  EXPECT_FALSE(Match3::Enemies[1]->HasEnemies());

  AddEnemy({664, 70}, 10, BossMortar, 1);
  RunFor(0.3);
  EXPECT_EQ(goal->GoalHp, 0);
  EXPECT_EQ(GameManager::Instance()->Status, GameManager::EStatus::InGameEnd);
}

TEST_F(EnemyTest, EachModesGoalFallsAtItsOwnCount) {
  // The support tower's event is not in the test sheets.
  Testing::AllowError("Event is NOT set");
  const std::pair<std::function<void()>, int> modes[] = {
      {[this] { StartMatch(EGameType::Pvp); }, 3},
      {[this] { StartMatch(EGameType::CoOp); }, 1},
      {[this] { StartEvent(ESingleGameType::SupportTower); }, 1},
      {[this] { StartEvent(ESingleGameType::ChallengeMode); }, 50}};
  for (const auto& [start, hp] : modes) {
    start();
    const auto goal = Match3::EndPoints[0];
    EXPECT_EQ(goal->GoalHp, hp);
    for (int id = 1; id < hp; ++id) goal->AttackEndPoint(id, Normal);
    // A repeated arrival counts once.
    if (hp > 1) goal->AttackEndPoint(1, Normal);
    EXPECT_EQ(goal->GoalHp, 1) << hp;
    EXPECT_NE(GameManager::Instance()->Status, GameManager::EStatus::InGameEnd) << hp;
    goal->AttackEndPoint(hp, Normal);
    EXPECT_EQ(goal->GoalHp, 0) << hp;
    EXPECT_EQ(GameManager::Instance()->Status, GameManager::EStatus::InGameEnd) << hp;
    DisposeMatch();
  }
}

TEST_F(EnemyTest, OnTheLoopEnemiesCountLaps) {
  StartEvent(ESingleGameType::ChallengeMode);
  const auto lapping = AddEnemy({70, 280});
  AddEnemy({400, 280});
  RunFor(0.5);
  EXPECT_EQ(lapping->EnemyData.CircleLineRotateCount, 1);
  EXPECT_EQ(Match3::Enemies[0]->GetAheadTarget(), lapping);
  EXPECT_EQ(Match3::EndPoints[0]->GoalHp, 50);
}

TEST_F(EnemyTest, AfterAMapToolStopTheBoardIsEmptyAndEnemiesWalkAgain) {
  StartMatch(EGameType::Pvp);
  const auto board = Match3::Enemies[0];
  AddEnemy({56, 100});
  board->StopAll();
  board->StopGameByMapTool();
  EXPECT_TRUE(board->Enemies.empty());
  const auto enemy = AddEnemy({56, 100});
  RunFor(1);
  EXPECT_GT(PlaceOf(enemy).y, 100);
}

TEST_F(EnemyTest, ThePeerFollowsTheAuthoritysHits) {
  StartMatch(EGameType::Pvp);
  const auto enemy = AddStandingEnemy({56, 100}, 50);
  GameConfig::LocalTest = false;
  EXPECT_TRUE(Hit(enemy, 99));
  EXPECT_EQ(enemy->EnemyData.Hp, 50);
  Match3::Enemies[0]->Hit_RPC(0, enemy->Id, 60, 1, 0, -1, false, false, false);
  EXPECT_FALSE(enemy->Destroyed);
  Match3::Enemies[0]->Hit_RPC(0, enemy->Id, 1, 1, 0, -1, false, true, false);
  EXPECT_TRUE(enemy->Destroyed);
}

TEST_F(EnemyTest, TheAuthoritysKillIsPaidOnceHereThoughThisSideHadEndedTheEnemyFirst) {
  // This side's boss assemble may come before the authority's, and gather an enemy that the
  // authority kills meanwhile, or drop the spawns that come during it; or an enemy reaches the
  // goal here first. The kill is the authority's to decide, and its points come here too.
  StartMatch(EGameType::Pvp);
  GameConfig::LocalTest = false;
  SetPoints(0);
  const auto gathered = AddStandingEnemy({56, 100}, 50);
  const auto endedWithTheRest = AddStandingEnemy({56, 200}, 50);
  const int worth = Match3::Points[0]->GetPoint(*gathered);
  ASSERT_GT(worth, 0);
  const auto killOnTheAuthority = [](int id) {
    Match3::Enemies[0]->Hit_RPC(0, id, 1, 1, 0, -1, false, true, false);
  };
  Match3::Enemies[0]->Unite(0.1f);
  killOnTheAuthority(gathered->Id);
  killOnTheAuthority(gathered->Id);
  EXPECT_EQ(Match3::Points[0]->Point, worth);
  const int lateId = endedWithTheRest->Id;
  Match3::Enemies[0]->RemoveAll();
  killOnTheAuthority(lateId);
  EXPECT_EQ(Match3::Points[0]->Point, 2 * worth);
  // Gathered, paid, and then ended with the rest: still paid once.
  killOnTheAuthority(gathered->Id);
  killOnTheAuthority(lateId);
  EXPECT_EQ(Match3::Points[0]->Point, 2 * worth);

  // A spawn that came while this side's waves stood still.
  Match3::Enemies[0]->SkipSpawn(0, Normal, 10099);
  killOnTheAuthority(10099);
  killOnTheAuthority(10099);
  EXPECT_EQ(Match3::Points[0]->Point, 3 * worth);
  EXPECT_TRUE(Match3::Enemies[0]->Enemies.empty());

  const int goalId = AddEnemy({664, 70}, 10, Normal, 1)->Id;
  RunFor(0.3);
  SetPoints(0, 1);
  Match3::EndPoints[1]->AttackEndPoint(goalId, Normal);
  Match3::Enemies[1]->Hit_RPC(1, goalId, 1, 1, 0, -1, false, true, false);
  EXPECT_EQ(Match3::Points[1]->Point, worth);
  EXPECT_EQ(Match3::Points[0]->Point, 3 * worth);
}

// The authority's hits that come before the enemy's spawn arrives here, or while its object is
// still being made, land on it once it stands, each once and in their order: a boss is under fire
// on the authority's road as it takes it, and the copy here stood as many hit points above it for
// good. Those that come as it stands, and a spawn that comes first, are as before. An enemy made
// from the authority's word of it (a return's snapshot, a detail) carries the hit points it had
// when that word was sent: the hits before it are in them, and only those while it is made land.
TEST_F(EnemyTest, TheAuthoritysHitsThatOvertakeTheirSpawnLandOnceItStands) {
  StartMatch(EGameType::Pvp);
  GameConfig::LocalTest = false;
  const auto hit = [](int id, int damage) {
    Match3::Enemies[1]->Hit_RPC(1, id, damage, 1, 0, -1, false, false, false);
  };
  struct Case {
    const char* Name;
    int HitsBefore, HitsWhileMade;
  };
  int id = 20100;
  for (const bool isSpawn : {true, false}) {
    for (const Case& test : {Case{"none early", 0, 0}, Case{"before the spawn", 3, 0},
                             Case{"while it is made", 0, 2}, Case{"both", 2, 2}}) {
      SCOPED_TRACE(Format("{0} {1}", isSpawn ? "spawned" : "made as it stood", test.Name));
      ++id;
      for (int i = 0; i < test.HitsBefore; ++i) hit(id, 34);
      const Task<> made =
          isSpawn ? Match3::Enemies[1]->SpawnEnemy(0, {BossMeteo, 4000}, id)
                  : Match3::Enemies[1]->CreateEnemy(0, {BossMeteo, 4000}, id, {56, 900});
      for (int i = 0; i < test.HitsWhileMade; ++i) hit(id, 34);
      Await(made);
      const Ref<EnemyObject> boss = Match3::Enemies[1]->GetEnemyById(id);
      ASSERT_TRUE(boss);
      hit(id, 100);
      const int landed = test.HitsWhileMade + (isSpawn ? test.HitsBefore : 0);
      EXPECT_EQ(boss->EnemyData.Hp, 4000 - 34 * landed - 100);
      // Nothing lands twice.
      RunFor(0.5);
      EXPECT_EQ(boss->EnemyData.Hp, 4000 - 34 * landed - 100);
    }
  }
  // A kill that comes while it is made as it stood ends it as one; left standing, it walked on
  // here alone.
  const Task<> killed = Match3::Enemies[1]->CreateEnemy(0, {BossMeteo, 100}, 20300, {56, 900});
  Match3::Enemies[1]->Hit_RPC(1, 20300, 100, 1, 0, -1, false, true, false);
  Await(killed);
  RunFor(2);
  EXPECT_FALSE(std::ranges::any_of(Match3::Enemies[1]->Enemies,
                                   [](const Ref<EnemyObject>& each) { return each->Id == 20300; }));
  // Hits for an id that never comes hold no more than a bounded record.
  for (int other = 0; other < 5000; ++other) hit(29000 + other % 900, 1);
  const Task<> late = Match3::Enemies[1]->SpawnEnemy(0, {BossMeteo, 4000}, 29899);
  Await(late);
  const Ref<EnemyObject> boss = Match3::Enemies[1]->GetEnemyById(29899);
  ASSERT_TRUE(boss);
  // The oldest of its five made way.
  EXPECT_GT(boss->EnemyData.Hp, 4000 - 5);
}

// Once this side is the authority, its own spawns are its own word: what the last authority said
// of ids still to come lands on none of them. A master that killed or hit the ids that the next
// spawns would take and then handed the role over had every enemy that the new master sent down
// its road dead or hurt as it came.
TEST_F(EnemyTest, WhatTheLastAuthoritySaidOfIdsStillToComeTouchesNoneOfThisSidesOwnSpawns) {
  StartMatch(EGameType::Pvp);
  int id = 20400;
  for (const bool isKill : {false, true}) {
    SCOPED_TRACE(isKill ? "killed" : "hit");
    ++id;
    GameConfig::LocalTest = false;
    for (int i = 0; i < 3; ++i) {
      Match3::Enemies[1]->Hit_RPC(1, id, 1000, 1, 0, -1, false, isKill, false);
    }
    // Where it is the authority alone.
    GameConfig::LocalTest = true;
    Await(Match3::Enemies[1]->SpawnEnemy(0, {BossMeteo, 4000}, id));
    RunFor(0.5);
    const Ref<EnemyObject> boss = Match3::Enemies[1]->GetEnemyById(id);
    ASSERT_TRUE(boss);
    EXPECT_FALSE(boss->Destroyed);
    EXPECT_EQ(boss->EnemyData.Hp, 4000);
  }
}

TEST_F(EnemyTest, AKillThatOvertakesItsSpawnLeavesNothingBehind) {
  SetEnemyInfo(BossMeteo, R"({"time":"0"})");
  StartMatch(EGameType::CoOp);
  GameConfig::LocalTest = false;
  Match3::Enemies[0]->Hit_RPC(0, 10007, 5, 1, 0, -1, false, true, false);
  Match3::Enemies[0]->SpawnEnemy(0, {BossMeteo, 5}, 10007);
  RunFor(2);
  EXPECT_EQ(WaveSystem::Instance()->RemovedBossCount, 1);
  EXPECT_TRUE(Match3::Enemies[0]->Enemies.empty());
  EXPECT_EQ(SharedObjectSyncSystem::Instance()->Count(ESharedObjectGroup::Enemy), 0);
  EXPECT_EQ(Match3::Blocks[0]->GetBlockCountByType(EBlockType::Meteo), 0);
}

TEST_F(EnemyTest, InLocalPlayAnEnemyUnderAnotherBoardsIdIsReportedEveryFrame) {
  StartMatch(EGameType::Pvp);
  const int otherBoardsId = 20001;
  Await(Match3::Enemies[0]->CreateEnemy(0, {Normal, 100}, otherBoardsId, {56, 100}));
  Testing::AllowError("target.Id != GroupId");
  int reported = 0;
  const Log::Listener listener([&](ELogLevel, std::string_view line) {
    reported += line.find("target.Id != GroupId - 20001, 0") != std::string_view::npos;
  });
  Step(3);
  EXPECT_EQ(reported, 3);
}

TEST_F(EnemyTest, RejoinTextsAreWrittenAndRead) {
  StartMatch(EGameType::CoOp);
  Hit(AddStandingEnemy({56, 312.5f}, 50), 10);
  EXPECT_EQ(Match3::Enemies[0]->ToRejoinData(), "10001:0:56.00:312.50:1:40:50:0,");

  Match3::RejoinData = std::make_shared<Match3RejoinData>();
  Match3::RejoinData->EnemyData[1] = "7:1:3,,20005:3:56.00:312.50:1001:301:600:1,";
  Match3::Enemies[1]->CreateEnemiesByRejoin();
  Step(2);
  ASSERT_EQ(Match3::Enemies[1]->Enemies.size(), 1u);
  const auto boss = Match3::Enemies[1]->GetActiveBoss();
  EXPECT_EQ(PlaceOf(boss).x, 664);
  EXPECT_EQ(boss->EnemyData.BossBonusHpThreshold, 150);
  EXPECT_EQ(boss->EnemyData.OriginHp, 600);
  EXPECT_TRUE(boss->EnemyData.BossHalfBonusReceived);
}

TEST_F(EnemyTest, EveryKindHasItsOwnPictureAndHitBox) {
  StartMatch(EGameType::Pvp);
  const std::pair<EEnemyType, float> kinds[] = {
      {Normal, 70},     {Big, 90},        {Small, 50},       {GhostPvp, 70}, {GhostCoOp, 70},
      {BossMeteo, 110}, {BossChill, 110}, {BossMortar, 110}, {BossHack, 110}};
  for (const auto& [type, size] : kinds) {
    const auto enemy = AddEnemy({56, 100}, 10, type);
    EXPECT_EQ(enemy->Size, Vec2(size));
    EXPECT_EQ(enemy->SpriteTransform()->GetComponent<SpriteRenderer>()->GetSprite().Name(),
              Format("enemy_{0}", ToInt(type)));
    // A boss's number has room for a long one until a hit shows that it is short.
    // Hidden while it yields to the number of the one before it on the same spot.
    const auto number = enemy->GetNode()->GetComponentInChildren<SpriteAtlasFont>(true);
    EXPECT_EQ(number->BestFitMaxSize(), enemy->IsBoss() ? 70 : 50) << ToInt(type);
    Hit(enemy, 1);
    EXPECT_EQ(number->BestFitMaxSize(), 50);
    EXPECT_EQ(number->Text(), "9");
  }
}

// The HUD draws over the roads: the emoticon buttons where they come in, shuffle buttons, badges,
// counters and gauges beside them, and the hearts and the countdown where they end; and the roads
// run off the screen where the enemies come in, at the bottom and, for the co-op partner, at the
// top. In every mode, at every window shape, whatever stands under any panel, or anywhere on the
// way that the enemies walk, shows its number whole on the screen and clear of every panel; one
// wholly off the screen shows none of it.
TEST_F(EnemyTest, NoEnemysNumberIsHiddenUnderTheHudOrCutByTheScreensEdge) {
  // The support tower's event is not in the test sheets.
  Testing::AllowError("Event is NOT set");
  // The digits, so that they are drawn as they are in a match.
  SpriteManager::Instance()->Init();
  Await(SpriteAtlasFontManager::Instance()->Initialize());
  InEveryModeAtEveryWindowShape([&](const Mode& mode) {
    const EGameType type = mode.type;
    const Ref<Match3Ui> hud = Match3Ui::Existing();
    ASSERT_TRUE(hud);
    const std::vector<Rect> covers = hud->DrawnRects();
    if (type == EGameType::Pvp) {
      // Two emoticon and two shuffle buttons, two badges and names, two counters and gauges,
      // two hearts panels, the boss's pill and the surrender button.
      ASSERT_EQ(covers.size(), 16u);
    }
    const std::optional<Rect> seen = Match3Camera::SeenArea();
    ASSERT_TRUE(seen);
    const Vec2 centre = seen->Center(), view = seen->Size() / 2.f;
    const int boards = Match3Config::PlayerCount;

    const auto check = [&](Vec2 place, EEnemyType kind, int group, const std::string& where,
                           std::optional<int> under) {
      // Alone, without any that the computer's play sent meanwhile.
      for (int board = 0; board < boards; ++board) Match3::Enemies[board]->RemoveAll();
      const auto enemy = AddStandingEnemy(place, 72780, kind, group);
      RunFor(0.05);
      if (under) ASSERT_TRUE(enemy->Overlaps(covers[*under])) << "it stands under the cover";
      const auto number = enemy->GetNode()->GetComponentInChildren<SpriteAtlasFont>(true);
      const Vec2 half = Vec2(number->BestFitMaxSize(), number->FontSize()) *
                        glm::abs(number->GetNode()->WorldScale()) / 2.f;
      const Vec2 at(number->GetNode()->Position());
      const bool isShown = number->GetNode()->ActiveInHierarchy();
      const std::string what = Format("{0} of kind {1} on board {2}, its number at {3},{4}", where,
                                      ToInt(kind), group, at.x, at.y);
      const Vec2 off = glm::abs(at - centre);
      if (enemy->Overlaps(*seen)) {
        EXPECT_TRUE(isShown) << what;
        EXPECT_TRUE(glm::all(glm::lessThanEqual(off + half, view + 0.01f))) << what;
        // Where its digits are drawn, and not flush with the edge, where on an enemy that the
        // edge cuts it reads as cut too.
        const Rect inside = Rect::FromCorners(seen->Min() + 4.f, seen->Max() - 4.f);
        for (const auto& glyph : number->GetNode()->GetComponentsInChildren<SpriteRenderer>()) {
          const Rect drawn = glyph->Bounds();
          EXPECT_TRUE(inside.Contains(drawn.Min()) && inside.Contains(drawn.Max()))
              << what << ": a digit drawn at " << drawn.x << "," << drawn.y << " " << drawn.width
              << "x" << drawn.height;
        }
        for (int other = 0; other < std::ssize(covers); ++other) {
          const Vec2 apart = glm::abs(at - covers[other].Center());
          EXPECT_FALSE(glm::all(glm::lessThan(apart, half + covers[other].Size() / 2.f)))
              << what << " meets cover " << other;
        }
      } else if (isShown) {
        EXPECT_FALSE(glm::all(glm::lessThan(off, view + half)))
            << what << ": the enemy is off the screen, its number cut by the edge";
      }
      // Without a kill, which would end the boss's phase and at last the match.
      Match3::Enemies[group]->RemoveAll();
      RunFor(0.05);
    };

    // Whether an enemy of a board can stand there: on its way or beside it, as a boss does.
    const auto isByTheWay = [&](Vec2 place, int group) {
      const std::vector<Vec3>& way = Match3::EnemyLayer[group]->Layer->MovingPositions;
      for (size_t leg = 1; leg < way.size(); ++leg) {
        const Rect stretch = Rect::FromCorners(glm::min(Vec2(way[leg - 1]), Vec2(way[leg])),
                                               glm::max(Vec2(way[leg - 1]), Vec2(way[leg])));
        const Vec2 apart = glm::abs(place - stretch.Center()) - stretch.Size() / 2.f;
        if (glm::all(glm::lessThan(apart, Vec2(60)))) return true;
      }
      return false;
    };
    for (int index = 0; index < std::ssize(covers); ++index) {
      const Rect cover = covers[index];
      // Under it, and a little to either side and above or below it, a boss with its wide
      // number and an enemy with its small one, on either board.
      for (const auto [kind, step, group] :
           {std::tuple(BossMeteo, Vec2(0, 0), 0), std::tuple(BossMeteo, Vec2(0, 30), 1),
            std::tuple(BossMeteo, Vec2(0, -30), 0), std::tuple(BossMeteo, Vec2(20, 0), 1),
            std::tuple(BossMeteo, Vec2(-20, 0), 0), std::tuple(Normal, Vec2(0, 0), 1),
            std::tuple(Big, Vec2(0, 20), 0)}) {
        const int on = group % boards;
        const Vec2 place = OnBoard(cover.Center() + step, on);
        // A solo event's top strip stands far above its road.
        if (type == EGameType::Single && !isByTheWay(place, on)) continue;
        check(place, kind, on,
              Format("under cover {0} at {1},{2} by {3},{4}", index, cover.Center().x,
                     cover.Center().y, step.x, step.y),
              index);
      }
    }
    // All the way that the enemies walk, from where they come in to the goal, in a match of its
    // own, whose clock has not run on.
    StartMode(mode);
    for (int group = 0; group < boards; ++group) {
      const std::vector<Vec3>& way = Match3::EnemyLayer[group]->Layer->MovingPositions;
      for (size_t leg = 1; leg < way.size(); ++leg) {
        const Vec2 from(way[leg - 1]), to(way[leg]);
        // Short of the goal, where an enemy would take a heart and leave.
        const float length = glm::distance(from, to) - (leg + 1 == way.size() ? 100 : 0);
        for (float along = 0; along < length; along += 40) {
          const Vec2 place = from + (to - from) * (along / length);
          // A boss's wider number at every other place.
          for (const EEnemyType kind : {Normal, BossMeteo}) {
            if (kind == BossMeteo && static_cast<int>(along) % 80 != 0) continue;
            check(place, kind, group, Format("on the way at {0},{1}", place.x, place.y),
                  std::nullopt);
          }
        }
      }
    }
  });
}

TEST_F(EnemyTest, ABossHalfWayCoinPopsUpClearOfItsNumber) {
  // The coin is drawn over the HUD, and over the boss's number if it stood on it, and under the
  // emoticon buttons; it stays clear of the number and of every panel and button wherever a boss
  // can stand: at each corner of either road, and at an emoticon button, at every window shape.
  for (const EGameType type : {EGameType::CoOp, EGameType::Pvp})
    AtEveryWindowShape(
        [&](int, int) {
          const Ref<Match3Ui> hud = Match3Ui::Existing();
          ASSERT_TRUE(hud);
          for (const int group : {0, 1}) {
            const std::span<const Vec2> corners = LineUtil::GetCorners(group);
            std::vector<Vec2> places(corners.begin(), corners.end());
            const std::optional<Rect> button = hud->EmoticonUi(group)->ButtonRect();
            if (button) places.push_back(OnBoard(button->Center(), group));
            for (const Vec2 place : places) {
              SCOPED_TRACE(Format("{0} {1} at {2},{3}", ToInt(type), group, place.x, place.y));
              const auto boss = AddStandingEnemy(place, 1000, BossMeteo, group);
              RunFor(0.1);
              if (button && place == places.back()) {
                ASSERT_TRUE(boss->Overlaps(*button)) << "the boss stands under the button";
              }
              Hit(boss, 600);
              RunFor(0.4);
              const auto number = boss->GetNode()->GetComponentInChildren<SpriteAtlasFont>();
              const Vec2 half = Vec2(number->BestFitMaxSize(), number->FontSize()) *
                                glm::abs(number->GetNode()->WorldScale()) / 2.f;
              const Vec2 at(number->GetNode()->Position());
              int coins = 0;
              for (const auto& coin :
                   Match3::Effects[group]
                       ->EffectLayerTransform->GetComponentsInChildren<SpecialMatchCoinEffect>(
                           false)) {
                ++coins;
                for (const auto& sprite :
                     coin->GetNode()->GetComponentsInChildren<SpriteRenderer>(false)) {
                  const Rect drawn = sprite->Bounds();
                  const Vec2 apart = glm::abs(drawn.Center() - at);
                  EXPECT_FALSE(glm::all(glm::lessThan(apart, half + drawn.Size() / 2.f)))
                      << sprite->GetNode()->Name();
                  // Nor does it hide a counter or a panel, nor stand under a button drawn over it.
                  const std::vector<Rect> covers = hud->DrawnRects();
                  for (int index = 0; index < std::ssize(covers); ++index) {
                    const Vec2 off = glm::abs(drawn.Center() - covers[index].Center());
                    EXPECT_FALSE(
                        glm::all(glm::lessThan(off, (covers[index].Size() + drawn.Size()) / 2.f)))
                        << sprite->GetNode()->Name() << " over cover " << index;
                  }
                }
              }
              EXPECT_EQ(coins, 1);
              // Without a kill, which would end the boss's phase and at last the match.
              Match3::Enemies[group]->RemoveAll();
              RunFor(2);
            }
          }
        },
        type);
}

// Where the HUD crowds a road's corner, the boss standing there still shows its number: neither a
// volley of hit numbers nor its half-way coin is drawn over it, at either window shape.
TEST_F(EnemyTest, ABossNumberStaysClearOfItsHitNumbersAndItsHalfWayCoin) {
  // The hit numbers' digits, so that they are drawn as they are in a match.
  SpriteManager::Instance()->Init();
  Await(SpriteAtlasFontManager::Instance()->Initialize());
  AtEveryWindowShape([&](int width, int height) {
    for (const int group : {0, 1}) {
      for (const Vec2 corner : LineUtil::GetCorners(group)) {
        SCOPED_TRACE(
            Format("{0}x{1} board {2} at {3},{4}", width, height, group, corner.x, corner.y));
        const auto boss = AddStandingEnemy(corner, 2000, BossMeteo, group);
        RunFor(0.1);
        // A volley in one frame, steady fire, and the hit that passes half way.
        for (int shot = 0; shot < 6; ++shot) Hit(boss, 97);
        for (int shot = 0; shot < 6; ++shot) {
          Hit(boss, 9);
          RunFor(0.1);
        }
        Hit(boss, 500);
        ASSERT_TRUE(boss->EnemyData.BossHalfBonusReceived);
        const auto number = boss->GetNode()->GetComponentInChildren<SpriteAtlasFont>();
        int coins = 0;
        for (int frame = 0; frame < 48; ++frame) {
          Step();
          const Vec2 half = Vec2(number->BestFitMaxSize(), number->FontSize()) *
                            glm::abs(number->GetNode()->WorldScale()) / 2.f;
          const Vec2 at(number->GetNode()->Position());
          std::vector<Ref<Node>> drawn;
          const auto& active = Match3Pool::Effect()->ActiveItems();
          if (active.contains(EEffectType::EnemyHpEffect)) {
            for (const auto& effect : active.at(EEffectType::EnemyHpEffect))
              drawn.push_back(effect.As<EnemyHpEffect>()->TextNode());
          }
          const auto pops =
              Match3::Effects[group]
                  ->EffectLayerTransform->GetComponentsInChildren<SpecialMatchCoinEffect>(false);
          coins = std::max(coins, static_cast<int>(pops.size()));
          for (const auto& pop : pops) drawn.push_back(pop->GetNode());
          const auto expectClear = [&](const Rect& box, const std::string& name) {
            const Vec2 apart = glm::abs(box.Center() - at);
            EXPECT_FALSE(glm::all(glm::lessThan(apart, half + box.Size() / 2.f)))
                << "frame " << frame << ": " << name << " " << box.width << "x" << box.height
                << " at " << box.Center().x << "," << box.Center().y << " over the number "
                << 2 * half.x << "x" << 2 * half.y << " at " << at.x << "," << at.y;
          };
          for (const Ref<Node>& node : drawn) {
            for (const auto& sprite : node->GetComponentsInChildren<SpriteRenderer>(false))
              expectClear(sprite->Bounds(), sprite->GetNode()->Name());
            for (const auto& text : node->GetComponentsInChildren<WorldText>(false))
              expectClear(text->Bounds(), text->GetNode()->Name());
          }
        }
        EXPECT_EQ(coins, 1);
        Match3::Enemies[group]->RemoveAll();
        RunFor(2);
      }
    }
    DisposeMatch();
  });
}

/// Where each shown enemy's number is drawn: its digits, and a boss's plate.
std::vector<Rect> DrawnEnemyNumbers() {
  std::vector<Rect> drawn;
  for (const int group : {0, 1}) {
    for (const Ref<EnemyObject>& enemy : Match3::Enemies[group]->Enemies) {
      if (enemy->Destroyed) continue;
      const auto number = enemy->GetNode()->GetComponentInChildren<SpriteAtlasFont>(false);
      if (!number) continue;
      for (const auto& sprite : number->GetNode()->GetComponentsInChildren<SpriteRenderer>(false))
        drawn.push_back(sprite->Bounds());
    }
  }
  return drawn;
}

/// The shown enemies' numbers, one box each, and the enemy each belongs to.
std::vector<std::pair<Rect, Ref<EnemyObject>>> DrawnNumberBoxes() {
  std::vector<std::pair<Rect, Ref<EnemyObject>>> boxes;
  for (const int group : {0, 1}) {
    for (const Ref<EnemyObject>& enemy : Match3::Enemies[group]->Enemies) {
      const auto number = enemy->GetNode()->GetComponentInChildren<SpriteAtlasFont>(false);
      if (enemy->Destroyed || !number) continue;
      std::optional<Rect> box;
      for (const auto& sprite : number->GetNode()->GetComponentsInChildren<SpriteRenderer>(false)) {
        const Rect bounds = sprite->Bounds();
        box = box ? Rect::FromCorners(glm::min(box->Min(), bounds.Min()),
                                      glm::max(box->Max(), bounds.Max()))
                  : bounds;
      }
      if (box) boxes.emplace_back(*box, enemy);
    }
  }
  return boxes;
}

bool Meet(const Rect& one, const Rect& other, Vec2 gap = Vec2(0)) {
  return glm::all(glm::lessThan(glm::abs(one.Center() - other.Center()),
                                (one.Size() + other.Size()) / 2.f + gap));
}

/// Two numbers closer than this read as one: side by side, with less than half a digit's room
/// between them, as one long number, and one over the other, less than a line of digits between
/// them, as a column of two on one enemy.
constexpr Vec2 ReadApart{8, 20};

/// How far a plain enemy's number stands back from its middle, away from the eye at its front.
constexpr float PlainNumberBehindEye = 10;

/// Expects that no two shown enemies' numbers meet, and answers whether an enemy's is shown.
std::function<bool(const Ref<EnemyObject>&)> ExpectNoDrawnNumbersMeet() {
  auto boxes = DrawnNumberBoxes();
  for (size_t one = 0; one < boxes.size(); ++one) {
    for (size_t other = one + 1; other < boxes.size(); ++other)
      EXPECT_FALSE(Meet(boxes[one].first, boxes[other].first, ReadApart))
          << one << " and " << other << ": " << boxes[one].first.Center().x << ","
          << boxes[one].first.Center().y << " and " << boxes[other].first.Center().x << ","
          << boxes[other].first.Center().y;
  }
  return [boxes = std::move(boxes)](const Ref<EnemyObject>& enemy) {
    return std::ranges::any_of(boxes,
                               [&](const auto& box) { return box.second.Get() == enemy.Get(); });
  };
}

// Under the heaviest fire, on a boss and the enemies bunched around it at every turn of both
// roads, each hit in a volley on a different one, no hit number is drawn over another.
TEST_F(EnemyTest, VolleysOnABossAmongABunchDrawNoHitNumberOverAnother) {
  UnderTheHeaviestFireAtEveryTurn([&](const EnemyList& bunch) {
    for (int frame = 0; frame < 40; ++frame) {
      FireVolleys(bunch, frame);
      Step();
      std::vector<std::vector<Rect>> hits;
      for (const auto& effect :
           Match3Pool::Effect()->ActiveItems().at(EEffectType::EnemyHpEffect)) {
        std::vector<Rect> glyphs;
        for (const auto& glyph :
             effect.As<EnemyHpEffect>()->TextNode()->GetComponentsInChildren<SpriteRenderer>(
                 false)) {
          if (glyph->Alpha() > 0.01f) glyphs.push_back(glyph->Bounds());
        }
        hits.push_back(std::move(glyphs));
      }
      for (size_t one = 0; one < hits.size(); ++one) {
        for (size_t other = one + 1; other < hits.size(); ++other) {
          for (const Rect& a : hits[one]) {
            for (const Rect& b : hits[other]) {
              ASSERT_FALSE(Meet(a, b))
                  << "frame " << frame << ": a hit number at " << a.Center().x << ","
                  << a.Center().y << " over another at " << b.Center().x << "," << b.Center().y;
            }
          }
        }
      }
    }
  });
}

// In versus the middle row parts the boards, and a road turns just under it, where the HUD leaves
// a hit number little room. Under volleys on a boss and its bunch at every turn of either road, at
// either window shape, no glyph of a hit number crosses onto the other player's side of the row,
// where it would be read as a hit on that board.
TEST_F(EnemyTest, HitNumbersStayOnTheirOwnBoardsSideOfTheMiddleRow) {
  UnderTheHeaviestFireAtEveryTurn([&](const EnemyList& bunch) {
    const float middle = Match3Camera::SeenArea()->Center().y;
    // The local board is the lower one.
    const float side = bunch[0]->GroupId == 0 ? -1 : 1;
    for (int frame = 0; frame < 60; ++frame) {
      if (frame < 40) FireVolleys(bunch, frame);
      Step();
      for (const auto& effect :
           Match3Pool::Effect()->ActiveItems().at(EEffectType::EnemyHpEffect)) {
        for (const auto& glyph :
             effect.As<EnemyHpEffect>()->TextNode()->GetComponentsInChildren<SpriteRenderer>(
                 false)) {
          if (glyph->Alpha() <= 0.01f) continue;
          const Rect drawn = glyph->Bounds();
          const float beyond = side > 0 ? middle - drawn.y : drawn.Max().y - middle;
          ASSERT_LE(beyond, 0.01f) << "frame " << frame << ": a hit number at " << drawn.Center().x
                                   << "," << drawn.Center().y;
        }
      }
    }
  });
}

// Late in a match the enemies bunch where the roads turn and end, a boss among them. At either
// window shape, fire on each of a bunch in turn shows no hit number over any enemy's number, the
// target's own or its neighbours', from its start to its end, on either board.
/// The shown hit numbers, where their texts stand in the world.
std::vector<Vec2> HitNumberPlaces() {
  std::vector<Vec2> places;
  const auto& active = Match3Pool::Effect()->ActiveItems();
  if (!active.contains(EEffectType::EnemyHpEffect)) return places;
  for (const auto& effect : active.at(EEffectType::EnemyHpEffect))
    places.emplace_back(effect.As<EnemyHpEffect>()->TextNode()->Position());
  return places;
}

/// A hit number's glyph drawn over an enemy's number, told as a fault, or nothing.
std::string AHitNumberOverAnEnemysNumber() {
  const std::vector<Rect> numbers = DrawnEnemyNumbers();
  const auto& active = Match3Pool::Effect()->ActiveItems();
  if (!active.contains(EEffectType::EnemyHpEffect)) return {};
  for (const auto& effect : active.at(EEffectType::EnemyHpEffect)) {
    const Ref<Node> text = effect.As<EnemyHpEffect>()->TextNode();
    for (const auto& glyph : text->GetComponentsInChildren<SpriteRenderer>(false)) {
      if (glyph->Alpha() <= 0.01f) continue;
      const Rect drawn = glyph->Bounds();
      for (const Rect& number : numbers) {
        if (!Meet(drawn, number)) continue;
        return Format("a hit number at {0},{1} over an enemy's number at {2},{3}", drawn.Center().x,
                      drawn.Center().y, number.Center().x, number.Center().y);
      }
    }
  }
  return {};
}

TEST_F(EnemyTest, NoHitNumberIsDrawnOverAnyEnemysNumber) {
  SpriteManager::Instance()->Init();
  Await(SpriteAtlasFontManager::Instance()->Initialize());
  // A boss at the turn, and an enemy on either side of it closer than a number is wide.
  const auto near = [](int corner) { return corner % 2 == 0 ? 40.f : 65.f; };
  AtEveryTurnABossAmongABunch(near, 22394, 1896, [&](const EnemyList& bunch) {
    for (int frame = 0; frame < 100; ++frame) {
      if (frame < 60 && frame % 3 == 0) Hit(bunch[(frame / 3) % bunch.size()], 208 + frame);
      Step();
      const std::string fault = AHitNumberOverAnEnemysNumber();
      ASSERT_TRUE(fault.empty()) << "frame " << frame << ": " << fault;
    }
  });
}

// A hit number keeps clear of the enemies' numbers as they were and as they walk on, but others
// come under it once it shows: a newborn whose number fades in there, one that a correction or a
// push puts there, and one that its bunched neighbour hid and that shows again there. In either
// mode, on either board, at every turn of the road and where enemies come on, the hit number
// makes way for each: none is drawn over an enemy's number at any frame.
TEST_F(EnemyTest, WhateverComesUnderAHitNumberShowsItsNumberUncovered) {
  SpriteManager::Instance()->Init();
  Await(SpriteAtlasFontManager::Instance()->Initialize());
  for (const EGameType mode : {EGameType::Pvp, EGameType::CoOp}) {
    StartMatch(mode);
    for (const int group : {0, 1}) {
      const std::span<const Vec2> corners = LineUtil::GetCorners(group);
      std::vector<Vec2> places(corners.begin(), corners.end());
      places.emplace_back(Match3::EnemyLayer[group]->Layer->MovingPositions.front());
      for (int index = 0; index < std::ssize(places); ++index) {
        const Vec2 place = places[index];
        SCOPED_TRACE(Format("mode {0} board {1} at {2},{3}", ToInt(mode), group, place.x, place.y));
        const auto target = AddStandingEnemy(place, 2239400, Normal, group);
        // Far from the fire until they are put under it; one of them hidden behind a boss.
        const Vec2 far = corners[(index + corners.size() / 2) % corners.size()];
        const auto moved = AddStandingEnemy(far + Vec2(0, 120), 1896, Normal, group);
        AddStandingEnemy(far, 22394, BossMeteo, group);
        const auto hidden = AddStandingEnemy(far + Vec2(10, 0), 1896, Normal, group);
        RunFor(0.1);
        for (int shot = 0; shot < 6; ++shot) Hit(target, 7 + 131 * shot);
        Step();
        // Where the road runs between the cells and the screen's edge, one by the hit may be all
        // that fits, the rest making way rather than standing out in the open.
        const std::vector<Vec2> hits = HitNumberPlaces();
        ASSERT_GE(hits.size(), 1u);
        const auto under = [&](size_t hit) { return OnBoard(hits[hit % hits.size()], group); };
        AddStandingEnemy(under(0), 1896, Normal, group);
        moved->GetNode()->SetLocalXY(under(1));
        hidden->GetNode()->SetLocalXY(under(2));
        for (int frame = 0; frame < 50; ++frame) {
          Step();
          const std::string fault = AHitNumberOverAnEnemysNumber();
          ASSERT_TRUE(fault.empty()) << "frame " << frame << ": " << fault;
        }
        Match3::Enemies[group]->RemoveAll();
        RunFor(1.5);
      }
    }
    DisposeMatch();
  }
}

// A plain enemy's image turns with the road and has its eye at the front, while its number stays
// upright: beside the last digit on a side lane the eye read as one more ("80" as "803", its white
// ring "528" as "0528"). Facing every way on either board, no digit of a number up to four long
// is drawn over the eye's white.
TEST_F(EnemyTest, APlainEnemysNumberStandsClearOfItsEyeWhicheverWayItFaces) {
  SpriteManager::Instance()->Init();
  Await(SpriteAtlasFontManager::Instance()->Initialize());
  StartMatch(EGameType::Pvp);
  // In the image's own units, up being its front: the white with its line.
  constexpr Vec3 Eye{0, 15, 0};
  constexpr float EyeRadius = 9.6f;
  for (const int group : {0, 1}) {
    for (const int hp : {80, 150, 888, 6356}) {
      const auto enemy =
          AddStandingEnemy(LineUtil::GetCorners(group)[1], hp, EEnemyType::Normal, group);
      for (const int angle : {0, 90, 180, 270}) {
        SCOPED_TRACE(Format("board {0}, {1} hit points, facing {2}", group, hp, angle));
        enemy->Rotate(angle, 0);
        RunFor(0.1);
        const Ref<Node> image = enemy->SpriteTransform();
        const Vec2 middle(image->TransformPoint(Eye));
        const Vec2 reach = Vec2(EyeRadius) * glm::abs(image->WorldScale());
        const Rect eye = Rect::FromCorners(middle - reach, middle + reach);
        const auto number = enemy->GetNode()->GetComponentInChildren<SpriteAtlasFont>();
        ASSERT_EQ(number->Text(), std::to_string(hp));
        for (const auto& glyph :
             number->GetNode()->GetComponentsInChildren<SpriteRenderer>(false)) {
          const Rect drawn = glyph->Bounds();
          EXPECT_FALSE(Meet(drawn, eye))
              << "a digit at " << drawn.Center().x << "," << drawn.Center().y << " over the eye at "
              << middle.x << "," << middle.y;
        }
      }
      Kill(enemy);
      RunFor(1.5);
    }
  }
}

// Where enemies bunch, their numbers do not run together into one long number: of any two that
// would meet, one is not drawn, and a boss's always is.
TEST_F(EnemyTest, BunchedEnemiesShowNoNumberOverAnother) {
  SpriteManager::Instance()->Init();
  Await(SpriteAtlasFontManager::Instance()->Initialize());
  StartMatch(EGameType::Pvp);
  const Vec2 at = LineUtil::GetCorners(0)[1];
  for (const float apart : {0.f, 15.f, 30.f, 45.f, 55.f, 60.f, 80.f, 100.f, 110.f}) {
    for (const bool withBoss : {false, true}) {
      SCOPED_TRACE(Format("{0} apart, boss {1}", apart, withBoss));
      EnemyList bunch;
      for (int index = 0; index < 4; ++index) {
        const bool isBoss = withBoss && index == 2;
        bunch.push_back(AddStandingEnemy(at + Vec2(apart * static_cast<float>(index), 0),
                                         isBoss ? 22394 : 2515, isBoss ? BossMeteo : Normal));
      }
      RunFor(0.6);
      const auto isShown = ExpectNoDrawnNumbersMeet();
      EXPECT_TRUE(isShown(withBoss ? bunch[2] : bunch[0]));
      // Apart, each shows its own again; a boss's plate is wider, and the four-digit number of
      // the one ahead of it stands back from its eye by half its width, towards the boss.
      if (apart >= (withBoss ? 110 : 60)) {
        for (const auto& enemy : bunch) EXPECT_TRUE(isShown(enemy));
      }
      Match3::Enemies[0]->RemoveAll();
      RunFor(0.2);
    }
  }
}

// Where the road crowds, a small enemy walks over a big one or a boss, and its number lands just
// over theirs: a "680" over a "1700" reads as two numbers of one enemy. On either board, at every
// height of the one over the other and with every pair of kinds, no two numbers shown come closer
// than they are read apart, and a boss's is always shown.
TEST_F(EnemyTest, AnEnemysNumberJustOverAnothersIsNotShownWithIt) {
  SpriteManager::Instance()->Init();
  Await(SpriteAtlasFontManager::Instance()->Initialize());
  StartMatch(EGameType::Pvp);
  constexpr EEnemyType Kinds[] = {Normal, Big, Small, BossMeteo};
  for (const int group : {0, 1}) {
    // Along a stretch that runs up and down the screen, where one walks behind the other.
    const Vec2 at = LineUtil::GetCorners(group)[1] - Vec2(0, 150);
    for (const EEnemyType under : Kinds) {
      for (const EEnemyType over : Kinds) {
        // A board has one boss at a time.
        if (EnemyDataExtensions::IsBoss(under) && EnemyDataExtensions::IsBoss(over)) continue;
        for (float high = 0; high <= 60; high += 4) {
          SCOPED_TRACE(
              Format("board {0}, {1} over {2} by {3}", group, ToInt(over), ToInt(under), high));
          const bool isBoss = EnemyDataExtensions::IsBoss(under);
          const auto below = AddStandingEnemy(at, isBoss ? 22394 : 1700, under, group);
          const auto above = AddStandingEnemy(at + Vec2(3, high), 680, over, group);
          RunFor(0.6);
          const auto isShown = ExpectNoDrawnNumbersMeet();
          if (isBoss) EXPECT_TRUE(isShown(below));
          if (EnemyDataExtensions::IsBoss(over)) EXPECT_TRUE(isShown(above));
          Match3::Enemies[group]->RemoveAll();
          RunFor(0.2);
        }
      }
    }
  }
}

// In co-op the enemies of both boards walk the last stretch of road together, and bunch there.
// Their numbers do not run together either: the partner's yield to the local board's, and a boss's
// of either board is always drawn.
TEST_F(EnemyTest, OnTheSharedRoadNeitherBoardsNumbersRunIntoTheOthers) {
  SpriteManager::Instance()->Init();
  Await(SpriteAtlasFontManager::Instance()->Initialize());
  StartMatch(EGameType::CoOp);
  const Ref<Node> partners = Match3::EnemyLayer[1]->Layer->GetNode();
  const Ref<Node> locals = Match3::EnemyLayer[0]->Layer->GetNode();
  for (const float apart : {0.f, 20.f, 35.f}) {
    for (const int boss : {-1, 1, 2}) {
      SCOPED_TRACE(Format("{0} apart, boss at {1}", apart, boss));
      EnemyList bunch;
      for (int index = 0; index < 6; ++index) {
        const int group = index % 2;
        const Vec3 world =
            locals->TransformPoint({200 + apart * static_cast<float>(index), 640, 0});
        const Vec2 at(group == 0 ? locals->InverseTransformPoint(world)
                                 : partners->InverseTransformPoint(world));
        const bool isBoss = index == boss;
        bunch.push_back(AddStandingEnemy(at, isBoss ? 22394 : 2515 + index,
                                         isBoss ? BossMeteo : Normal, group));
      }
      RunFor(0.6);
      const auto isShown = ExpectNoDrawnNumbersMeet();
      EXPECT_TRUE(isShown(boss >= 0 ? bunch[boss] : bunch[0]));
      Match3::Enemies[0]->RemoveAll();
      Match3::Enemies[1]->RemoveAll();
      RunFor(0.2);
    }
  }
}

// A boss walks on while its half-way coin pops up beside it, and its coin and the other board's
// fly over the road on their way to the counters: wherever one meets a boss's number, on either
// board, it passes under the number, which stays readable.
TEST_F(EnemyTest, AHalfWayCoinPassesUnderEveryBossNumber) {
  SpriteManager::Instance()->Init();
  Await(SpriteAtlasFontManager::Instance()->Initialize());
  AtEveryWindowShape([&](int width, int height) {
    for (const int group : {0, 1}) {
      SCOPED_TRACE(Format("{0}x{1} board {2}", width, height, group));
      // On the first stretch of the road, walking into where the coin pops up.
      const Vec2 start = LineUtil::GetCorners(group)[0];
      const auto walker = AddEnemy(start + Vec2(0, 120), 2000, BossMeteo, group);
      const auto stander =
          AddStandingEnemy(LineUtil::GetCorners(1 - group)[1], 2000, BossMeteo, 1 - group);
      RunFor(0.1);
      Hit(walker, 1500);
      Hit(stander, 1500);
      int met = 0;
      for (int frame = 0; frame < 150; ++frame) {
        Step();
        for (const int board : {0, 1}) {
          for (const auto& coin :
               Match3::Effects[board]
                   ->EffectLayerTransform->GetComponentsInChildren<SpecialMatchCoinEffect>(false)) {
            const auto icon =
                coin->GetNode()->FindDescendant("icon")->GetComponent<SpriteRenderer>();
            for (const auto& boss : {walker, stander}) {
              const auto number = boss->GetNode()->GetComponentInChildren<SpriteAtlasFont>();
              for (const auto& digit :
                   number->GetNode()->GetComponentsInChildren<SpriteRenderer>(false)) {
                if (!Meet(icon->Bounds(), digit->Bounds())) continue;
                ++met;
                EXPECT_TRUE(IsDrawnUnder(*icon, *digit)) << "frame " << frame;
              }
            }
          }
        }
      }
      EXPECT_GT(met, 0) << "no coin passed a number";
      Match3::Enemies[0]->RemoveAll();
      Match3::Enemies[1]->RemoveAll();
      RunFor(2);
    }
  });
}

TEST_F(EnemyTest, ABossNumberStaysOnAWideScreen) {
  dynamic_cast<HeadlessHost&>(client->GetHost()).Resize(1600, 900);
  StartMatch(EGameType::Pvp);
  const Ref<Camera> camera = Match3Camera::Main();
  const Vec2 centre(camera->GetNode()->Position());
  const Vec2 seen = camera->ViewSize() / 2.f;
  int moved = 0;
  for (const int group : {0, 1}) {
    for (const Vec2 corner : LineUtil::GetCorners(group)) {
      const auto boss = AddStandingEnemy(corner, 3500, BossMeteo, group);
      RunFor(0.1);
      const auto number = boss->GetNode()->GetComponentInChildren<SpriteAtlasFont>();
      const Vec2 half = Vec2(number->BestFitMaxSize(), number->FontSize()) *
                        glm::abs(number->GetNode()->WorldScale()) / 2.f;
      const Vec2 at(number->GetNode()->Position());
      EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(at - centre) + half, seen + 0.01f)))
          << group << " " << corner.x << "," << corner.y;
      // Where there is room it keeps to the boss's middle.
      const Vec2 middle(boss->GetNode()->Position());
      if (glm::all(glm::lessThanEqual(glm::abs(middle - centre) + half, seen))) {
        EXPECT_LT(glm::distance(at, middle), 0.01f);
      } else {
        ++moved;
      }
      Kill(boss);
      RunFor(1.5);
    }
  }
  EXPECT_GT(moved, 0);

  // An enemy wholly off the screen keeps its number with it: on a boss's middle, and a plain
  // enemy's back from its eye.
  for (const EEnemyType type : {Normal, BossMeteo}) {
    const auto enemy = AddStandingEnemy(LineUtil::GetCorners(0).front() - Vec2(0, 2000), 90, type);
    RunFor(0.1);
    const Vec2 middle(enemy->GetNode()->Position());
    ASSERT_GT(glm::abs(middle - centre).y, seen.y * 2) << ToInt(type);
    const auto number = enemy->GetNode()->GetComponentInChildren<SpriteAtlasFont>();
    const float back = type == Normal ? PlainNumberBehindEye : 0;
    EXPECT_NEAR(glm::distance(Vec2(number->GetNode()->Position()), middle), back, 0.01f)
        << ToInt(type);
    Kill(enemy);
    RunFor(1.5);
  }
}

}  // namespace

}  // namespace Lumaris
