#include <algorithm>
#include <functional>
#include <utility>

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/host/HeadlessHost.h"
#include "game/app/GameManager.h"
#include "game/combat/bullets/BulletController.h"
#include "game/combat/enemies/EnemyLayer.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/events/EObserverKey.h"
#include "game/framework/events/Hashtable.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/defence/WaveData.h"
#include "game/match/defence/WaveRecords.h"
#include "game/match/input/BlockTouchController.h"
#include "game/ui/SpriteAtlasFontManager.h"
#include "support/CombatTest.h"
#include "support/ExpectedErrors.h"

namespace Lumaris {
namespace {

using EStep = WaveSystem::EStep;

class WaveSystemTest : public CombatTest {
 protected:
  struct Arrival {
    int hp;
    double time;
  };

  void Start(EGameType type) {
    StartMatch(type);
    waves = WaveSystem::Instance();
    GroupableObject::ForEachGroup([this](int groupId) {
      Match3::Enemies[groupId]->OnEnemyCountChanged.Subscribe(
          waves, [this, groupId, known = 0](int count) mutable {
            const bool isNew = count > std::exchange(known, count);
            if (isNew)
              arrivals[groupId].push_back(
                  {Match3::Enemies[groupId]->Enemies.back()->EnemyData.Hp, Time::Now()});
          });
    });
  }

  /// Waves of one idle enemy without hit points, and a mortar of 500 hit points after 3 s.
  PvpWaveData& StartShortVersus() {
    SetEnemyInfo(EEnemyType::Normal, R"({"speed":0})");
    Start(EGameType::Pvp);
    auto& table = Table<PvpWaveData>();
    for (auto& [wave, row] : table.Data) {
      row = {{EEnemyType::Normal, 0, 1, 1000}, wave, row.Phase};
    }
    for (auto& [phase, boss] : table.EnemyBossData) boss = {phase, EEnemyType::BossMortar, 500, 3};
    return table;
  }

  template <typename Waves>
  static Waves& Table() {
    return dynamic_cast<Waves&>(*CurrentDefenceData().WaveData);
  }
  static Ref<EnemyObject> Boss(int groupId) { return Match3::Enemies[groupId]->GetActiveBoss(); }
  static void KillAll() { Match3::Enemies[0]->ForEachAllEnemies(Kill); }

  /// A co-op match's first wave: three enemies, `gap` seconds apart, and then its boss.
  void StartThreeCoOpEnemies(float gap) {
    Start(EGameType::CoOp);
    auto& table = Table<CoopWaveData>().Data;
    table[0] = {{EEnemyType::Normal, 100, 3, gap}, 0, 20};
    table[1] = {{EEnemyType::BossRandom1, 700, 1, 1}, 1};
    waves->StartNormalWave(0);
  }

  Ref<WaveSystem> waves;
  std::vector<Arrival> arrivals[2];
};

TEST_F(WaveSystemTest, CoOpEnemiesGrowAndReachThePartnerHalfAnIntervalLater) {
  StartThreeCoOpEnemies(1);
  RunFor(7);
  ASSERT_EQ(arrivals[1].size(), 3u);
  EXPECT_EQ(arrivals[1][2].hp, 140);
  EXPECT_NEAR(arrivals[1][2].time - arrivals[0][2].time, 0.5, 0.04);
  EXPECT_EQ(waves->CurrentWave(), 0);

  KillAll();
  ASSERT_TRUE(RunUntil([] { return Boss(1) != nullptr; }, 4));
  EXPECT_EQ(Boss(0)->EnemyData.Type, Boss(1)->EnemyData.Type);
  EXPECT_NE(Boss(0)->EnemyData.Type, EEnemyType::BossRandom1);
  KillAll();
  RunFor(1);
  EXPECT_EQ(std::pair(waves->PhaseIndex(), waves->CurrentWave()), std::pair(1, 2));
  EXPECT_EQ(waves->RemovedBossCount, 2);
}

TEST_F(WaveSystemTest, AChallengeDrawsItsRandomBossOnceForTheWholeWave) {
  Testing::AllowError("A challenge wave began without its event's controller");
  StartEvent(ESingleGameType::ChallengeMode);
  waves = WaveSystem::Instance();
  Table<SingleChallengeWaveData>().Data[0] = {{EEnemyType::BossRandom1, 300, 3, 1}};
  waves->StartNormalWave(0);
  // Spawned 1.5 s after the start and then once a second; the next wave would draw again.
  RunFor(4);
  const EnemyList bosses = Match3::Enemies[0]->Enemies;
  ASSERT_EQ(bosses.size(), 3u);
  EXPECT_NE(bosses[0]->EnemyData.Type, EEnemyType::BossRandom1);
  for (const Ref<EnemyObject>& boss : bosses) {
    EXPECT_EQ(boss->EnemyData.Type, bosses[0]->EnemyData.Type);
    EXPECT_EQ(boss->EnemyData.BossBonusHpThreshold, 150);
  }
}

TEST_F(WaveSystemTest, ChildrenComeDuringTheirWaveAndNothingDuringAPause) {
  DefenceEnemyData& wave = StartShortVersus().Data[0];
  wave = {{EEnemyType::Normal, 100, 2, 2}};
  wave.ChildDefenceEnemyData = {{{EEnemyType::Small, 7, 3}}};
  waves->StartNormalWave(0);
  waves->Pause();
  RunFor(3);
  EXPECT_EQ(arrivals[0].size(), 1u);
  waves->Resume();
  RunFor(8);
  EXPECT_EQ(std::ranges::count(arrivals[0], 7, &Arrival::hp), 3);
  EXPECT_EQ(arrivals[0].size(), arrivals[1].size());
}

// The match's own pause, as an outage makes it, mid-gap: the rest of the gap comes after it, on
// this road and on the partner's, rather than an enemy the moment play goes on.
TEST_F(WaveSystemTest, AGapBetweenEnemiesIsOneOfPlayThatAPauseHolds) {
  StartThreeCoOpEnemies(2);
  ASSERT_TRUE(RunUntil([this] { return !arrivals[0].empty(); }, 3));
  RunFor(0.25);
  GameManager::Instance()->PauseGame(false);
  RunFor(10);
  // The partner's copy already on its way lands as the match's clock says; the next comes no
  // sooner for the pause.
  EXPECT_EQ(arrivals[0].size(), 1u);
  EXPECT_EQ(arrivals[1].size(), 1u);
  GameManager::Instance()->ResumeGame(false);
  RunFor(3);
  ASSERT_EQ(arrivals[0].size(), 2u);  // The third comes 2 s after the second.
  ASSERT_EQ(arrivals[1].size(), 2u);
  EXPECT_NEAR(arrivals[1][0].time - arrivals[0][0].time, 1, 0.05);
  EXPECT_NEAR(arrivals[0][1].time - arrivals[0][0].time, 10 + 2, 0.05);
}

TEST_F(WaveSystemTest, WhatIsLeftJoinsTheBossAndTheNextPhaseWaitsForBoth) {
  StartShortVersus();
  CurrentDefenceData().BossAssembleHpScale = 1.5f;
  for (const float y : {100, 200, 300}) AddStandingEnemy({56, y}, 40);
  Await(waves->StartBossProcess({}));
  waves->StartNormalWave(0);
  waves->Pause();
  RunFor(10);
  waves->Resume();
  RunFor(2.5);
  EXPECT_EQ(waves->Step[0], EStep::Wave);

  ASSERT_TRUE(RunUntil([] { return Boss(0) && Boss(1); }, 4));
  EXPECT_EQ(Boss(0)->EnemyData.Hp, 680);
  EXPECT_EQ(Boss(1)->EnemyData.Hp, 500);
  EXPECT_EQ(Match3::Enemies[0]->Enemies.size(), 1u);
  Kill(Boss(0));
  RunFor(1);
  EXPECT_EQ(waves->Step[0], EStep::Wait);
  EXPECT_EQ(waves->PhaseIndex(), 0);
  Kill(Boss(1));
  Step(2);
  EXPECT_EQ(waves->PhaseIndex(), 1);
  EXPECT_EQ(waves->CurrentWave(), CurrentDefenceData().GetFirstWaveIdAtPhase(1));
  // The wave reached, as one who rebuilt the match now would read it from the room.
  EXPECT_EQ(waves->LastGameWave, waves->CurrentWave());
  EXPECT_TRUE(RunUntil([&] { return waves->Step[0] == EStep::Wave; }));
  EXPECT_TRUE(Match3::Touch->IsTouchable);
}

// The assembled boss that walks in to the road's start hands over to the boss that takes the
// road there: on neither board do two bosses, and two numbers, ever stand at once.
TEST_F(WaveSystemTest, TheAssembledBossHandsOverToTheBossOnTheRoad) {
  StartShortVersus();
  Await(waves->StartBossProcess({}));
  ASSERT_TRUE(RunUntil([&] { return waves->Step[0] == EStep::BossAssemble; }, 60));
  for (int frame = 0; frame < 240; ++frame) {
    for (const int groupId : {0, 1}) {
      const auto shown =
          Match3::EnemyLayer[groupId]->Layer->GetNode()->GetComponentsInChildren<EnemyObject>();
      EXPECT_LE(std::ranges::count_if(shown, [](const auto& enemy) { return enemy->IsBoss(); }), 1)
          << "frame " << frame << " on board " << groupId;
    }
    Step();
  }
  EXPECT_TRUE(Boss(0) && Boss(1));
}

/// The boss's countdown as the HUD is told it, and when it began on the match's clock.
struct Countdown : ObserverManager::IReceiver {
  void OnReceive(EObserverKey key, Hashtable& param) override {
    if (Shown.empty()) Start = Time::Now();
    Shown.push_back(param.Get(key, -2));
  }
  std::vector<int> Shown;
  double Start = 0;
};

TEST_F(WaveSystemTest, TheBossCountsDownInWholeSecondsAndStandsDuringAPause) {
  Countdown countdown;
  StartShortVersus().EnemyBossData.begin()->second.SpawnTime = 60;
  ObserverManager::Instance()->Register(&countdown, EObserverKey::Match3UiRemainBossTime);
  Await(waves->StartBossProcess({}));
  RunFor(20);
  waves->Pause();
  RunFor(10);
  waves->Resume();

  // 60 s and the lead of 2.5 s, shown rounded up, and the pause. It began half a second into a
  // second of the count, and that half second still comes after it: lost, the boss came before
  // the waves that the count leaves room for, by as much again at each pause.
  ASSERT_TRUE(RunUntil([&] { return waves->Step[0] == EStep::BossAssemble; }, 60));
  EXPECT_NEAR(Time::Now() - countdown.Start, 73, 0.05);
  std::vector<int> expected;
  for (int seconds = 63; seconds >= 0; --seconds) expected.push_back(seconds);
  EXPECT_EQ(countdown.Shown, expected);
}

// Frames slower than the game's clock takes (a machine that stood still, a hitch, slow drawing)
// leave its clock late rather than leaping, and the waves with it. The boss's countdown keeps to
// the same clock: counted on the real one, it ended a third sooner here than the waves allow, and
// a guest, whose boss is the master's to send, stood in the boss step ahead of the master's waves
// with no boss until the master's countdown ended too.
// Everything that the waves time comes after as much play through pauses of either kind as it
// does without one, wherever in a second or a gap the pauses fall: a co-op wave's start, the gap
// to a wave's next enemy, a child of the wave, the boss's countdown, and the co-op boss on each
// board. A pause that one of them ran through let its thing come early, by up to the pause's
// length each time.
TEST_F(WaveSystemTest, EveryTimedStepOfTheWavesComesAfterAsMuchPlayThroughEveryKindOfPause) {
  struct Kind {
    const char* Name;
    std::function<void()> Begin;
    std::function<bool()> HasCome;
  };
  Task<> bossProcess;
  const auto coOpBoss = [this] {
    StartThreeCoOpEnemies(1);
    KillAll();
    Table<CoopWaveData>().Data[0].RepeatCount = 0;
    waves->StartNormalWave(0);
  };
  const Kind kinds[] = {
      {"a co-op wave's first enemy", [this] { StartThreeCoOpEnemies(1); },
       [this] { return !arrivals[0].empty(); }},
      {"a wave's next enemy", [this] { StartThreeCoOpEnemies(3); },
       [this] { return arrivals[0].size() >= 2; }},
      {"a child of the wave",
       [this] {
         DefenceEnemyData& wave = StartShortVersus().Data[0];
         wave = {{EEnemyType::Normal, 100, 1, 6}};
         wave.ChildDefenceEnemyData = {{{EEnemyType::Small, 7, 1}}};
         waves->StartNormalWave(0);
       },
       [this] { return std::ranges::count(arrivals[0], 7, &Arrival::hp) > 0; }},
      {"the lead to a phase's first wave",
       [&] {
         StartShortVersus();
         // From the roulette's close, which is a look: it plays out under a pause.
         bool hasClosed = false;
         bossProcess = waves->StartBossProcess([&] { hasClosed = true; });
         RunUntil([&] { return hasClosed; }, 10);
       },
       [&] { return !bossProcess.IsRunning(); }},
      {"the boss's countdown",
       [this] {
         StartShortVersus();
         Await(waves->StartBossProcess({}));
       },
       [this] { return waves->Step[0] == EStep::BossAssemble; }},
      {"the co-op boss of the first board", coOpBoss, [] { return Boss(0) != nullptr; }},
      {"the co-op boss of the second board", coOpBoss, [] { return Boss(1) != nullptr; }},
  };
  constexpr double PauseSeconds = 3.3;
  for (const Kind& kind : kinds) {
    const auto begin = [&] {
      if (Match3::Initialized) DisposeMatch();
      for (auto& board : arrivals) board.clear();
      Random::Seed(7);
      kind.Begin();
      return Time::Now();
    };
    double start = begin();
    ASSERT_TRUE(RunUntil(kind.HasCome, 60)) << kind.Name;
    const double unpaused = Time::Now() - start;
    for (const auto pause : {GameManager::EPause::Match, GameManager::EPause::TutorialTalk}) {
      SCOPED_TRACE(Format("{0}, paused for {1}", kind.Name,
                          pause == GameManager::EPause::Match ? "the match" : "a lesson's talk"));
      start = begin();
      // Three pauses, each at another point of a second and of the wait.
      for (const double at : {0.2, 0.5, 0.8}) {
        RunFor(unpaused * at - (Time::Now() - start) + 0.1 * at);
        EXPECT_FALSE(kind.HasCome());
        GameManager::Instance()->PauseGame(false, pause);
        RunFor(PauseSeconds);
        EXPECT_FALSE(kind.HasCome());
        GameManager::Instance()->ResumeGame(false);
      }
      EXPECT_TRUE(RunUntil(kind.HasCome, 60));
      EXPECT_NEAR(Time::Now() - start, unpaused + 3 * PauseSeconds, 0.05);
    }
  }
}

TEST_F(WaveSystemTest, TheBossComesWhenTheMatchsOwnClockSaysSoHoweverSlowTheFrames) {
  Countdown countdown;
  StartShortVersus().EnemyBossData.begin()->second.SpawnTime = 30;
  ObserverManager::Instance()->Register(&countdown, EObserverKey::Match3UiRemainBossTime);
  dynamic_cast<HeadlessHost&>(client->GetHost()).SetFrameRate(2);
  Await(waves->StartBossProcess({}));
  ASSERT_TRUE(RunUntil([&] { return waves->Step[0] == EStep::BossAssemble; }, 120));
  // 30 s and the lead of 2.5 s, in the frames of a third of a second that the clock takes.
  EXPECT_NEAR(Time::Now() - countdown.Start, 32.5, 1);
}

TEST_F(WaveSystemTest, APeerThatGainsAuthorityLateStillGetsItsBoss) {
  StartShortVersus();
  GameConfig::LocalTest = false;
  Await(waves->StartBossProcess({}));
  RunFor(10);
  EXPECT_FALSE(Boss(0));
  waves->SetWaveStepByRoomProperty(0, EStep::BossAssemble);
  Step(2);
  EXPECT_EQ(waves->Step[0], EStep::Boss);
  GameConfig::LocalTest = true;
  Step(4);
  EXPECT_TRUE(Boss(0));
}

TEST_F(WaveSystemTest, ACancelledAssemblySpawnsNoBoss) {
  StartShortVersus();
  Await(waves->StartBossProcess({}));
  ASSERT_TRUE(RunUntil([&] { return waves->Step[0] == EStep::BossAssemble; }));
  TaskExtension::CancelAll();
  RunFor(4);
  EXPECT_FALSE(Boss(0));
}

TEST_F(WaveSystemTest, AMatchThatEndsAtAnyMomentLeavesNothingBehind) {
  SetEnemyInfo(EEnemyType::BossMortar, R"({"cool_time":"1"})");
  const auto playFor = [&](double seconds) {
    StartShortVersus();
    SetBoard("r1 y2 g3");
    Match3::Bullets[0]->Run();
    AddEnemy({56, 100});
    Await(waves->StartBossProcess({}));
    waves->StartNormalWave(0);
    RunFor(seconds);
    DisposeMatch();
    SpriteAtlasFontManager::Instance()->ReleasePool();
    RunFor(1);
    const Json state = Do("state");
    return std::pair(state.GetInt("nodes"), state.GetInt("tasks"));
  };
  // The waves, the gathering, the growing boss, and its first shot.
  const auto leftOver = playFor(0.1);
  for (const double seconds : {3.8, 4.6, 6.6}) EXPECT_EQ(playFor(seconds), leftOver) << seconds;
}

TEST_F(WaveSystemTest, EmptyWavesPassAFrameAtATime) {
  for (auto& [wave, row] : StartShortVersus().Data) row.RepeatCount = 0;
  waves->StartNormalWave(0);
  Step(5);
  EXPECT_GT(waves->CurrentWave(), 0);
  EXPECT_LE(waves->CurrentWave(), 5);
}

TEST_F(WaveSystemTest, APhaseWithoutABossStillStarts) {
  StartShortVersus().EnemyBossData.clear();
  bool hasCalledBack = false;
  Await(waves->StartBossProcess([&] { hasCalledBack = true; }));
  EXPECT_TRUE(hasCalledBack);
}

}  // namespace

}  // namespace Lumaris
