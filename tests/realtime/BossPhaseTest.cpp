#include "driver/ScreenProbe.h"
#include "engine/host/Host.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/waves/EWaveStep.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/match/Match3.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/defence/WaveData.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "realtime/RelayTest.h"
#include "support/ExpectedErrors.h"

namespace Lumaris {
namespace {

class BossPhase : public RelayTest {
 protected:
  /// Comes back into a match whose room says where it stands, as a rejoin's rebuild does.
  Ref<WaveSystem> RejoinAt(WireTable room) {
    PlayAsGuest();
    peer.SetRoomProperties(std::move(room));
    Step(3);
    const Ref<WaveSystem> waves = WaveSystem::Instance();
    waves->Rejoin();
    waves->SetBossRemainTimeOnRejoin();
    waves->RejoinWave();
    return waves;
  }

  /// Comes back between the two bosses' ends and the master's change of phase: both bosses gone,
  /// the first phase's last wave on both boards.
  Ref<WaveSystem> RejoinWithBothBossesGone() {
    return RejoinAt({{"CP", 0}, {"CW", 4}, {"EC", 0}, {"BST", 0}, {"WSL", 4}, {"WSH", 4}});
  }

  /// Comes back into the boss step of the phase numbered 4, its boss (a mortar) not yet spawned.
  Ref<WaveSystem> RejoinBeforeTheBoss() {
    return RejoinAt(
        {{"CP", 4}, {"CW", 25}, {"EC", 1}, {"BST", 2}, {"BT", 1004}, {"WSL", 1}, {"WSH", 1}});
  }
};

Ref<EnemyObject> Boss() { return Match3::Enemies[0]->GetActiveBoss(); }

TEST_F(BossPhase, AfterARejoinTheRoomsPhaseGetsItsBossThoughTheMasterLeavesLate) {
  const Ref<WaveSystem> waves = RejoinBeforeTheBoss();
  const auto& bosses = dynamic_cast<PvpWaveData&>(*CurrentDefenceData().WaveData).EnemyBossData;
  EXPECT_EQ(bosses.begin()->first, 4);

  ASSERT_TRUE(RunUntil([&] { return waves->Step[0] == EWaveStep::Boss; }, 6));
  RunFor(0.5);
  EXPECT_FALSE(Boss());
  peer.Disconnect();
  ASSERT_TRUE(RunUntil([] { return Boss() != nullptr; }, 2));
  EXPECT_EQ(Boss()->EnemyData.Type, EEnemyType::BossMortar);
  EXPECT_EQ(Boss()->EnemyData.Hp, bosses.at(4).Hp);
}

// A versus side that follows the master through the roulette writes nothing of the boss; one that
// takes the role in the countdown then writes the time left each second. The room holds the boss
// that the time is of: it held the time alone, and a returner rebuilt from it logged an error and
// took a meteor boss for the phase's.
TEST_F(BossPhase, ASideThatTakesTheRoleInTheCountdownWritesTheBossWithItsTime) {
  PlayAsGuest();
  StartWaves();
  const WireTable& room = peer.CurrentRoom()->Properties;
  ASSERT_FALSE(room.Find("BT")) << "written by the master, which has not";
  PeerFallsSilentAsMaster();
  Rooms().SetMasterClient(Rooms().LocalActorNumber());
  ASSERT_TRUE(RunUntil([] { return Rooms().IsMasterClient(); }, 3));
  RunFor(1.5);
  ASSERT_TRUE(room.Find("BST"));
  EXPECT_TRUE(EnemyDataExtensions::IsBoss(static_cast<EEnemyType>(room.GetOr("BT", -1))));
  EXPECT_EQ(room.GetOr("BP", -1), 0);
}

TEST_F(BossPhase, AfterARejoinWhenBothBossesAreGoneTheNextPhaseBeginsOnceTheRoadsAreClear) {
  // As one who comes back between the two bosses' ends and the master's change of phase.
  const Ref<WaveSystem> waves = RejoinWithBothBossesGone();
  ASSERT_TRUE(RunUntil([&] { return waves->PhaseIndex() == 1; }, 2));
  EXPECT_EQ(waves->CurrentWave(), CurrentDefenceData().GetFirstWaveIdAtPhase(1));
}

TEST_F(BossPhase, AfterARejoinTheNextPhaseBeginsWithTheMastersThoughAnEnemyIsLeftHere) {
  // The snapshot held an enemy that the master has seen go since.
  const Ref<WaveSystem> waves = RejoinWithBothBossesGone();
  Match3::Enemies[0]->SpawnEnemy(4, EnemyData(EEnemyType::Normal, 100'000), 30'001, 0);
  RunFor(1);
  EXPECT_EQ(waves->PhaseIndex(), 0);
  peer.SetRoomProperties({{"CP", 1}});
  EXPECT_TRUE(RunUntil([&] { return waves->PhaseIndex() == 1; }, 0.2));
  RunFor(1);
  EXPECT_EQ(waves->PhaseIndex(), 1);
}

// A master that announces itself every half second but never spawns its boss, as a rogue one may,
// held this side in the boss step for good: the room service lets it take the role once the
// master has moved no enemy for the bound, and it spawns the boss itself.
TEST_F(BossPhase,
       AMasterThatAnnouncesItselfButNeverSpawnsTheBossHoldsTheBossStepForTheBoundAtMost) {
  const Ref<WaveSystem> waves = RejoinBeforeTheBoss();
  relay->CheckMasterStatus();
  const auto announce = [&](double seconds) {
    for (double played = 0; played < seconds && !Boss(); played += 0.5) {
      peer.RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
      RunFor(0.5);
    }
  };
  announce(Backend::RoomService::MasterIdleSeconds - 1);
  ASSERT_EQ(waves->Step[0], EWaveStep::Boss);
  EXPECT_FALSE(Boss());
  EXPECT_FALSE(Rooms().IsMasterClient());
  announce(3);
  ASSERT_TRUE(Boss());
  EXPECT_TRUE(Rooms().IsMasterClient());
  EXPECT_EQ(Boss()->EnemyData.Type, EEnemyType::BossMortar);
  EXPECT_TRUE(Match3::Enemies[1]->GetActiveBoss());
}

// The other gives up as the phase ends: the last enemy on the roads goes a moment before its word
// comes (the next phase has begun, as the match went), as the alert comes, or under it. The give-up
// decided the match, which stands under its alert as it stood. The phase changed under the alert
// all the same: the wave and both boards' steps jumped to the next phase's, the waves ran again,
// and the next boss's roulette shut the alert and ended the match without the player's OK.
struct GiveUpAtThePhasesEnd {
  const char* Name;
  /// Frames from the give-up to the last enemy's going; below 0 it goes first.
  int GoneAfterFrames;
};

class BossPhaseGivenUp : public BossPhase,
                         public testing::WithParamInterface<GiveUpAtThePhasesEnd> {};

TEST_P(BossPhaseGivenUp, HoldsTheMatchAsItStoodUnderTheAlert) {
  // Both bosses gone, one enemy left on the other's road.
  const Ref<WaveSystem> waves = RejoinWithBothBossesGone();
  Match3::Enemies[1]->SpawnEnemy(4, EnemyData(EEnemyType::Normal, 100'000), 20'001, 0);
  RunFor(1);
  ASSERT_EQ(waves->PhaseIndex(), 0);
  const int gap = GetParam().GoneAfterFrames;
  const auto clearRoads = [] { Match3::Enemies[1]->RemoveAll(); };
  if (gap < 0) {
    clearRoads();
    Step(-gap);
  }
  const int phase = waves->PhaseIndex();
  if (gap < 0) ASSERT_EQ(phase, 1) << "the phase ends as the match goes";
  const int wave = waves->CurrentWave();
  const std::vector<EWaveStep> steps = waves->Step;
  peer.RaiseEvent(RaiseEventIds::Match3CustomEvent, {RaiseMatch3EventSubIds::Surrender},
                  EReceivers::Others);
  Step(1);
  if (gap >= 0) {
    Step(gap);
    clearRoads();
  }
  RunFor(6);

  EXPECT_TRUE(IsVisible("PopupAlert"));
  EXPECT_FALSE(IsVisible("PopupRandomBoss"));
  EXPECT_EQ(waves->PhaseIndex(), phase);
  EXPECT_EQ(waves->CurrentWave(), wave);
  EXPECT_EQ(waves->Step, steps);
  EXPECT_TRUE(waves->IsPaused());
  EXPECT_FALSE(Match3::Enemies[0]->HasEnemies() || Match3::Enemies[1]->HasEnemies());
}

INSTANTIATE_TEST_SUITE_P(Every, BossPhaseGivenUp,
                         testing::Values(GiveUpAtThePhasesEnd{"GoneAMomentBefore", -4},
                                         GiveUpAtThePhasesEnd{"GoneAsItComes", 0},
                                         GiveUpAtThePhasesEnd{"GoneUnderTheAlert", 60}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The player is asked whether to give up as something else closes every popup: the next boss's
// roulette at the phase's end, the other's give-up, the match's end, a rejoin that takes the match
// down. The question's buttons stay on screen while it closes, and a press on one is the player's
// answer. Before, an OK pressed during the roulette's sweep was dropped, and the swept question
// said "no": the match went on under a player who had given up. An answer counts only where the
// question still stands: the other's give-up and the match's end decided the match first, and an
// OK pressed as either came sent this player's give-up after the other's; an OK pressed as a
// rejoin took the match down gave up and ended it behind the loading view, while the rejoin went
// on to rebuild it.
enum class ESweep { Roulette, OthersGiveUp, MatchEnd, TakenDown };
enum class EPress { None, Ok, Cancel };

struct SweptQuestion {
  ESweep Sweep;
  EPress Press;
  /// Frames into the close when the finger lifts; below 0 it lifts as the sweep is set going.
  int FramesIntoTheClose;
};

std::string NameOf(const SweptQuestion& row) {
  constexpr const char* Sweeps[] = {"Roulette", "OthersGiveUp", "MatchEnd", "TakenDown"};
  constexpr const char* Presses[] = {"Nothing", "Ok", "Cancel"};
  const int frames = row.FramesIntoTheClose;
  return std::string(Sweeps[static_cast<int>(row.Sweep)]) + Presses[static_cast<int>(row.Press)] +
         (row.Press == EPress::None ? ""
          : frames < 0              ? "BeforeIt"
                                    : "After" + std::to_string(frames) + "Frames");
}

std::vector<SweptQuestion> EverySweptQuestion() {
  std::vector<SweptQuestion> rows;
  for (const ESweep sweep :
       {ESweep::Roulette, ESweep::OthersGiveUp, ESweep::MatchEnd, ESweep::TakenDown}) {
    rows.push_back({sweep, EPress::None, 0});
    for (const int frames : {-1, 0, 1, 3, 6}) rows.push_back({sweep, EPress::Ok, frames});
    rows.push_back({sweep, EPress::Cancel, 1});
  }
  return rows;
}

class BossPhaseQuestionSwept : public BossPhase, public testing::WithParamInterface<SweptQuestion> {
 protected:
  int GiveUpsSent() const {
    return static_cast<int>(std::ranges::count_if(peer.Events, [](const RoomEvent& event) {
      return event.Code == RaiseEventIds::Match3CustomEvent && !event.Payload.empty() &&
             event.Payload[0] == WireValue(RaiseMatch3EventSubIds::Surrender);
    }));
  }
};

TEST_P(BossPhaseQuestionSwept, TakesTheAnswerPressedWhileItClosesWhereTheQuestionStands) {
  const SweptQuestion row = GetParam();
  // A match that ends here finds no lobby to go back to.
  Testing::AllowError("");
  const Ref<WaveSystem> waves = RejoinWithBothBossesGone();
  Match3::Enemies[1]->SpawnEnemy(4, EnemyData(EEnemyType::Normal, 100'000), 20'001, 0);
  RunFor(1);
  ASSERT_EQ(waves->PhaseIndex(), 0);
  if (row.Sweep == ESweep::TakenDown) Await(LoadingView::InitializeAssetInstance(false));
  Do("tap btnSurrender\nuntil PopupAlert\nwait 0.5");
  const Ref<PopupBase> question = PopupManager::Instance()->GetActiveLastPopup();
  ASSERT_TRUE(question);
  Host& host = client->GetHost();
  const Vec2 button = ScreenProbe::PointOf(row.Press == EPress::Cancel ? "PopupAlert/btnCancel"
                                                                       : "PopupAlert/btnOk");
  if (row.Press != EPress::None) host.Inject({EHostEvent::PointerDown, button});
  Step(1);

  switch (row.Sweep) {
    case ESweep::Roulette: Match3::Enemies[1]->RemoveAll(); break;
    case ESweep::OthersGiveUp:
      peer.RaiseEvent(RaiseEventIds::Match3CustomEvent, {RaiseMatch3EventSubIds::Surrender},
                      EReceivers::Others);
      break;
    case ESweep::MatchEnd: GameManager::Instance()->EndGame(Match3Config::LocalUserGroupId); break;
    case ESweep::TakenDown: GameManager::Instance()->ReadyForReset(true); break;
  }
  const auto lift = [&] {
    if (row.Press != EPress::None) host.Inject({EHostEvent::PointerUp, button});
  };
  if (row.FramesIntoTheClose < 0) lift();
  ASSERT_TRUE(RunUntil([&] { return !question || question->IsClosing(); }, 3))
      << "nothing closed the question";
  if (row.FramesIntoTheClose >= 0) {
    Step(row.FramesIntoTheClose);
    ASSERT_TRUE(question && question->IsClosing()) << "the question has gone already";
    lift();
  }
  RunFor(3);

  const Ref<GameManager> game = GameManager::Instance();
  const bool givesUp = row.Sweep == ESweep::Roulette && row.Press == EPress::Ok;
  EXPECT_EQ(GiveUpsSent(), givesUp ? 1 : 0);
  switch (row.Sweep) {
    case ESweep::Roulette:
      EXPECT_EQ(game->HasEnded(), givesUp);
      if (!givesUp) EXPECT_EQ(waves->PhaseIndex(), 1);
      break;
    case ESweep::OthersGiveUp:
      EXPECT_TRUE(game->IsDecided());
      EXPECT_FALSE(game->HasEnded()) << "the other's alert ends it, at the player's OK";
      EXPECT_TRUE(IsVisible("PopupAlert"));
      break;
    case ESweep::MatchEnd: EXPECT_TRUE(game->HasEnded()); break;
    case ESweep::TakenDown:
      EXPECT_FALSE(game->HasEnded());
      EXPECT_FALSE(Match3::Initialized);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Every, BossPhaseQuestionSwept, testing::ValuesIn(EverySweptQuestion()),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace

}  // namespace Lumaris
