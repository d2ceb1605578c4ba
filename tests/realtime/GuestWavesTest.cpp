// The waves of the player who is not the master, against the master's as the room tells them.
#include "realtime/RelayTest.h"
#include "support/ExpectedErrors.h"

#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/match/Match3.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/defence/WaveData.h"
#include "game/match/defence/WaveDataBase.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/RelayServer.h"
#include "platform/rooms/RelayNetwork.h"

namespace Lumaris {
namespace {

namespace Key = RelayHelper::CustomProperty;

class GuestWaves : public RelayTest, public testing::WithParamInterface<EGameType> {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest(GetParam());
    WaveSystem::Instance()->StartNormalWave(0);
  }

  /// As the master writes them: a phase before its waves.
  void MasterBegins(int wave, int phase = 0) {
    peer.SetRoomProperties({{Key::CurrentPhase, phase}});
    peer.SetRoomProperties({{Key::CurrentWave, wave}});
    Step(3);
  }

  static const WaveSystem& Waves() { return *WaveSystem::Instance(); }
};

TEST_P(GuestWaves, FollowNoMasterWaveBeyondBelief) {
  Testing::ExpectError("impossible value 1000000");
  MasterBegins(1'000'000);
  RunFor(30);
  EXPECT_LT(Waves().CurrentWave(), 2);
}

TEST_P(GuestWaves, TurnWithTheMastersAndNotBefore) {
  // The guest's own count of the first wave is long over, and in co-op its roads are clear; the
  // master's are not, or the master began later, as after an outage that held it longer.
  MasterBegins(0);
  RunFor(30);
  EXPECT_EQ(Waves().CurrentWave(), 0);
  MasterBegins(1);
  EXPECT_EQ(Waves().CurrentWave(), 1);
}

INSTANTIATE_TEST_SUITE_P(, GuestWaves, testing::Values(EGameType::Pvp, EGameType::CoOp),
                         [](const auto& info) {
                           return std::string(info.param == EGameType::Pvp ? "Versus" : "CoOp");
                         });

using CoOpGuestWaves = GuestWaves;

TEST_P(CoOpGuestWaves, CatchUpWithinFramesThroughEveryWaveAndPhaseMissed) {
  // As a guest does that has rebuilt the match: the master is past the first boss wave.
  MasterBegins(6);
  EXPECT_TRUE(RunUntil([] { return Waves().CurrentWave() == 6; }, 0.2));
  EXPECT_EQ(Waves().LastGameWave, 6);
  EXPECT_EQ(Waves().PhaseIndex(), 1);
}

// A guest whose link broke holds its match while it joins the room again, and goes on with it if
// no snapshot takes its place: joining leaves the held match's waves as they were, however far
// the master has gone meanwhile.
TEST_P(CoOpGuestWaves, KeepTheirTableWhileTheMatchIsHeldForARejoin) {
  const auto rows = [] { return CurrentDefenceData().WaveData->GetDataCount(); };
  const int held = rows();
  ASSERT_GT(held, 0);
  // The rejoin shows its steps on the loading view.
  Await(LoadingView::InitializeAssetInstance(false));
  link->Link.Send({0xff});
  Do("until PopupAlert 5\ntap PopupAlert/btnOk");
  ASSERT_TRUE(RunUntil([this] { return relay->IsTryingReconnect() && RelayNetwork::InRoom(); }, 5));
  RunFor(0.5);
  EXPECT_EQ(rows(), held);

  // The master is two bosses on, past the waves of the sheet, where the held table has grown.
  constexpr int wave = 11;
  MasterBegins(wave, 2);
  ASSERT_TRUE(RunUntil([] { return Waves().CurrentWave() == wave; }, 0.5));
  EXPECT_NE(CurrentDefenceData().WaveData->GetDataAt(wave), nullptr);
}

INSTANTIATE_TEST_SUITE_P(, CoOpGuestWaves, testing::Values(EGameType::CoOp));

using VersusGuestWaves = GuestWaves;

TEST_P(VersusGuestWaves, CatchUpWithinFramesThroughEveryWaveOfThePhaseMissed) {
  MasterBegins(3);
  EXPECT_TRUE(RunUntil([] { return Waves().CurrentWave() == 3; }, 0.2));
  EXPECT_EQ(Waves().LastGameWave, 3);
}

TEST_P(VersusGuestWaves, LeaveTheWavesOfTheMastersNextPhaseToThatPhase) {
  // A versus phase begins at its own first wave, after the boss that each side fights; the
  // master may be there first.
  MasterBegins(5, 1);
  RunFor(1);
  EXPECT_EQ(Waves().CurrentWave(), 0);
  EXPECT_EQ(Waves().PhaseIndex(), 0);
}

TEST_P(VersusGuestWaves, SayWhereTheyAreOnceTheyAreTheMasters) {
  // The master's last words, of a wave that this side has already begun, were lost with its link.
  MasterBegins(3);
  MasterBegins(1);
  ASSERT_EQ(Waves().CurrentWave(), 3);
  peer.Disconnect();
  EXPECT_TRUE(
      RunUntil([] { return RelayHelper::GetRoomPropertyOr(Key::CurrentWave, -1) == 3; }, 2));
}

/// The phase's boss countdown on a side that follows the master, whose own frames may run ahead
/// of the master's or fall behind.
class VersusGuestBoss : public VersusGuestWaves {
 protected:
  void SetUp() override {
    VersusGuestWaves::SetUp();
    const auto& waves = dynamic_cast<const PvpWaveData&>(*CurrentDefenceData().WaveData);
    phase = waves.FindBoss(Waves().PhaseIndex())->Phase;
    WaveSystem::Instance()->StartBossProcess({});
    Step(3);
  }

  /// The master's word of its countdown, as it writes it once a second.
  void MasterCounts(int remaining) {
    peer.SetRoomProperties({{Key::BossPhase, phase}, {Key::BossSpawnTime, remaining}});
    Step(3);
  }

  static bool IsInTheBossStep() { return Waves().Step[0] != EWaveStep::Wave; }

  int phase = 0;
};

TEST_P(VersusGuestBoss, ComesToTheBossStepWhenTheMastersCountdownRunsOutAndNotBefore) {
  // This side's own count is long over; the master, whose frames fall behind, still counts.
  for (int second = 0; second < 90; ++second) {
    MasterCounts(std::max(100 - second, 1));
    RunFor(1);
    ASSERT_FALSE(IsInTheBossStep()) << second;
  }
  MasterCounts(0);
  EXPECT_TRUE(RunUntil(IsInTheBossStep, 0.2));
}

TEST_P(VersusGuestBoss, ComesToTheBossStepAtOnceWhenTheMastersCountdownRanOutFirst) {
  // This side's frames fell behind: its own count has most of the way to go.
  RunFor(5);
  MasterCounts(0);
  EXPECT_TRUE(RunUntil(IsInTheBossStep, 0.2));
}

// The master's last wave before its boss may begin within a frame of its countdown's end, and
// its words of both come together: this side comes to the boss step on that wave, past any of
// the phase's waves that it missed, and not a wave or more behind for the whole boss step.
TEST_P(VersusGuestBoss, ComesToTheBossStepOnTheWaveThatTheMasterBeganInTheSameFrame) {
  RunFor(5);
  const int wave = Waves().CurrentWave() + 2;
  peer.SetRoomProperties({{Key::CurrentPhase, Waves().PhaseIndex()}});
  peer.SetRoomProperties({{Key::CurrentWave, wave}});
  MasterCounts(0);
  ASSERT_TRUE(RunUntil(IsInTheBossStep, 0.2)) << Waves().CurrentWave();
  EXPECT_EQ(Waves().CurrentWave(), wave);
  EXPECT_EQ(Waves().LastGameWave, wave);
}

TEST_P(VersusGuestBoss, GoesByItsOwnCountOnceTheMasterSaysNothingOfIt) {
  MasterCounts(1);
  EXPECT_TRUE(RunUntil(IsInTheBossStep, 120));
}

// The master's silence is counted in play: through a pause both sides stand and the master says
// nothing, and the word that it said just before still holds after it. Counted on the match's
// clock, the pause alone made the master silent, and this side began its boss step on its own
// count while the master's countdown had seconds to go.
TEST_P(VersusGuestBoss, CountsTheMastersSilenceInPlayAndNotThroughAPause) {
  // This side's own count is long over; the master, whose frames fall behind, still counts.
  for (int second = 0; second < 90; ++second) {
    MasterCounts(std::max(100 - second, 5));
    RunFor(1);
  }
  ASSERT_FALSE(IsInTheBossStep());
  GameManager::Instance()->PauseGame(false);
  RunFor(10);
  GameManager::Instance()->ResumeGame(false);
  RunFor(1.5);
  EXPECT_FALSE(IsInTheBossStep());
  // The master says nothing more: this side goes by its own count, 3 s of play after its last word.
  EXPECT_TRUE(RunUntil(IsInTheBossStep, 2));
}

// A side that came to the boss step by its own count, the master silent, still takes the master's
// last wave of the phase when its word comes late: on its screen and in the wave that it claims.
TEST_P(VersusGuestBoss, TakesTheMastersLateWaveAfterComingToTheBossStepByItsOwnCount) {
  MasterCounts(1);
  ASSERT_TRUE(RunUntil(IsInTheBossStep, 120));
  const int wave = Waves().CurrentWave() + 1;
  peer.SetRoomProperties({{Key::CurrentPhase, Waves().PhaseIndex()}});
  peer.SetRoomProperties({{Key::CurrentWave, wave}});
  Step(3);
  EXPECT_EQ(Waves().CurrentWave(), wave);
  EXPECT_EQ(Waves().LastGameWave, wave);
  // Nor a wave of the master's next phase.
  peer.SetRoomProperties({{Key::CurrentPhase, Waves().PhaseIndex() + 1}});
  peer.SetRoomProperties({{Key::CurrentWave, wave + 3}});
  Step(3);
  EXPECT_EQ(Waves().CurrentWave(), wave);
}

/// Both bosses of the phase gone from this side's roads: its own, and the master's by this side's
/// own walk of it, which runs ahead of the master's where the master's frames are starved.
class VersusGuestAfterTheBosses : public VersusGuestBoss {
 protected:
  void SetUp() override {
    VersusGuestBoss::SetUp();
    RunFor(5);
    MasterCounts(0);
    ASSERT_TRUE(RunUntil(IsInTheBossStep, 0.2));
    RunFor(5);
    startPhase = Waves().PhaseIndex();
    for (const int board : {0, 1}) Match3::Enemies[board]->RemoveAll();
    WaveSystem::Instance()->OnBossDestroyed(1, 0, false);
    WaveSystem::Instance()->OnBossDestroyed(0, 0, true);
    ASSERT_TRUE(WaveSystem::CheckAllPlayerRemovedEnemies());
  }

  bool HasGoneOn() const { return Waves().PhaseIndex() > startPhase; }

  int startPhase = 0;
};

// With its roads clear first, this side once went into the next phase by itself, and behind a
// starved master its screen stood on the next phase's first wave for 6.5 s while the master's boss
// still walked.
TEST_P(VersusGuestAfterTheBosses, EnterTheNextPhaseWhenTheMasterDoesAndNotBefore) {
  RunFor(10);
  EXPECT_FALSE(HasGoneOn());
  peer.SetRoomProperties({{Key::CurrentPhase, startPhase + 1}});
  EXPECT_TRUE(RunUntil([this] { return HasGoneOn(); }, 0.5));
}

TEST_P(VersusGuestAfterTheBosses, GoByTheirOwnRoadsOnceTheMasterHasSeenBothBossesGo) {
  // The master saw this side's boss go first: its own still walks.
  peer.SetRoomProperties({{Key::WaveStepHigherActor, static_cast<int>(EWaveStep::Wait)}});
  RunFor(10);
  EXPECT_FALSE(HasGoneOn());
  peer.SetRoomProperties({{Key::WaveStepLowerActor, static_cast<int>(EWaveStep::Wait)}});
  EXPECT_TRUE(RunUntil([this] { return HasGoneOn(); }, 0.5));
}

TEST_P(VersusGuestAfterTheBosses, GoByTheirOwnRoadsOnceTheMasterHasLeft) {
  RunFor(2);
  peer.Disconnect();
  EXPECT_TRUE(RunUntil([this] { return HasGoneOn(); }, 2));
}

INSTANTIATE_TEST_SUITE_P(, VersusGuestWaves, testing::Values(EGameType::Pvp));
INSTANTIATE_TEST_SUITE_P(, VersusGuestBoss, testing::Values(EGameType::Pvp));
INSTANTIATE_TEST_SUITE_P(, VersusGuestAfterTheBosses, testing::Values(EGameType::Pvp));

}  // namespace
}  // namespace Lumaris
