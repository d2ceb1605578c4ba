// A hostile opponent who speaks the room's real format but writes whatever it likes: every event
// and room property with extreme numbers, huge texts and wrong types, in play and around a rejoin.
#include <climits>
#include <cmath>
#include <functional>
#include <numeric>
#include <regex>
#include <set>

#include "base/Text.h"
#include "engine/Time.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/combat/bosses/EnemyBossBox.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/goal/EndPointController.h"
#include "game/combat/points/Match3PointController.h"
#include "game/combat/road/LineUtil.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/events/solo/SoloModeControllers.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/match/Match3.h"
#include "game/match/SyncRandom.h"
#include "game/match/board/BlockWrapper.h"
#include "game/match/board/EBlockType.h"
#include "game/match/board/ObstacleWrapper.h"
#include "game/match/input/BlockTouchController.h"
#include "game/match/stage/StageData.h"
#include "game/realtime/OpponentHolds.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "game/realtime/events/RaiseEvents.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/skills/Match3BlockSkillController.h"
#include "game/skills/tracers/ELineTracerType.h"
#include "realtime/HostilePeer.h"
#include "realtime/RelayTest.h"
#include "support/ExpectedErrors.h"
#include "support/ScreenTree.h"

namespace Lumaris {
namespace {

using EStatus = GameManager::EStatus;
using namespace Hostile;

class RoguePeer : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuestAgainstTheHostile();
  }

  /// The match is still played: not frozen, and its waves still come.
  void ExpectPlaying(double withinSeconds) {
    EXPECT_TRUE(RunUntil([] { return Status() == EStatus::InGamePlaying; }, withinSeconds))
        << "status " << EnumName(Status());
  }

  void SendSpoiled(const Sample& sample) {
    Hostile::SendSpoiled(peer, sample);
    Step(2);
  }

  static EStatus Status() { return GameManager::Instance()->Status; }
};

TEST_F(RoguePeer, EveryEventWithExtremeValuesLeavesTheMatchPlaying) {
  for (const Sample& sample : Samples) {
    // A surrender ends the match by the rules; it is the one event left whole.
    SendSpoiled(sample);
    RunFor(0.2);
    ASSERT_FALSE(GameManager::Instance()->HasEnded()) << "after code " << int(sample.Code);
  }
  // Or its events would never have reached the game.
  ASSERT_FALSE(peer.IsOffline()) << "the service dropped the peer";
  ExpectPlaying(6);
  // This side turns its waves as the master does, which the peer is.
  const int wave = WaveSystem::Instance()->CurrentWave();
  peer.SetRoomProperties({{RelayHelper::CustomProperty::CurrentWave, wave + 1}});
  EXPECT_TRUE(RunUntil([wave] { return WaveSystem::Instance()->CurrentWave() > wave; }, 60));
}

TEST_F(RoguePeer, EveryRoomPropertyWithExtremeValuesIsSurvivedInPlayAndOnRejoin) {
  for (const char* key : PropertyKeys) {
    for (const WireValue& value : PropertyExtremes) {
      if (EndsTheMatch(key, value)) continue;
      peer.SetRoomProperties({{key, value}});
      Step(2);
      ASSERT_FALSE(GameManager::Instance()->HasEnded()) << key;
    }
  }
  ASSERT_FALSE(peer.IsOffline()) << "the service dropped the peer";
  ExpectPlaying(1);

  // Whatever the room holds at the end is what a returning player rebuilds from.
  for (const char* key : PropertyKeys) peer.SetRoomProperties({{key, INT_MAX}});
  Step(3);
  const auto snapshot = Match3RejoinData::Decode(Match3RejoinData::CreateRejoinData());
  DisposeMatch();
  Match3::RejoinData = snapshot;
  RejoinMatch();
  GameManager::Instance()->Status = EStatus::InGamePlaying;
  WaveSystem::Instance()->RejoinWave();
  EXPECT_EQ(WaveSystem::Instance()->CurrentWave(), 0);
  RunFor(10);
  EXPECT_FALSE(GameManager::Instance()->HasEnded());
}

/// The hostile forms of one text of a snapshot, made from the text that the game wrote: its
/// entries twice and fifty times over, cut in half, each short of its last part, and with every
/// number in it at an extreme.
std::vector<std::string> HostileTextForms(const std::string& text) {
  const std::string entries = text.ends_with(',') ? text : text + ',';
  std::vector<std::string> forms{entries + entries, text.substr(0, text.size() / 2)};
  std::string many, shortened;
  for (int time = 0; time < 50; ++time) many += entries;
  forms.push_back(std::move(many));
  for (const std::string& entry : SplitNonEmpty(text, ','))
    shortened +=
        entry.substr(0, entry.rfind('-') == std::string::npos ? 0 : entry.rfind('-')) + ',';
  forms.push_back(std::move(shortened));
  static const std::regex Number("[0-9]+(\\.[0-9]+)?");
  for (const char* extreme : {"2147483647", "0", "99999", "1e30", "nan"})
    forms.push_back(std::regex_replace(text, Number, extreme));
  return forms;
}

// Every text of a return's snapshot, of both boards, in each hostile form, as a rogue that stayed
// offers it: the match rebuilt from it holds no more enemies, boxes and ice than the game's own
// bounds, its boxes and ice thaw within a boss's time, and it plays on.
TEST_F(RoguePeer, EverySnapshotTextInEveryHostileFormRebuildsAMatchWithinTheGamesBounds) {
  for (const int group : {0, 1}) {
    for (int id = 0; id < 5; ++id) {
      Match3::Enemies[group]->SpawnEnemy(0, EnemyData(EEnemyType::Normal, 500),
                                         (group == 0 ? 30'100 : 20'100) + id);
    }
  }
  Await(Match3::Blocks[0]->SetIceBox(3, 5));
  Await(Match3::Blocks[1]->SetHackedBox(4, 5));
  RunFor(1);
  const std::shared_ptr<Match3RejoinData> honest =
      Match3RejoinData::Decode(Match3RejoinData::CreateRejoinData());
  ASSERT_TRUE(honest);
  // Ice obstacles come only with a snapshot: one a board, as the game writes it.
  for (auto& [actor, obstacles] : honest->ObstacleData) obstacles = "5-1-3";
  std::vector<std::pair<std::string, std::function<Match3RejoinData::Texts&(Match3RejoinData&)>>>
      fields{{"blocks", [](auto& data) -> auto& { return data.BlockData; }},
             {"obstacles", [](auto& data) -> auto& { return data.ObstacleData; }},
             {"points", [](auto& data) -> auto& { return data.PointData; }},
             {"enemies", [](auto& data) -> auto& { return data.EnemyData; }},
             {"anchors", [](auto& data) -> auto& { return data.LineAnchors; }},
             {"tracers", [](auto& data) -> auto& { return data.LineTracers; }}};
  // The skills' texts of each board, by skill.
  for (const auto& [actor, skills] : honest->SkillData) {
    fields.emplace_back(Format("the skills of {0}", actor),
                        [actor](Match3RejoinData& data) -> auto& { return data.SkillData[actor]; });
  }
  const auto boxed = [](bool hacked) {
    int count = 0;
    for (const int group : {0, 1}) {
      Match3::Blocks[group]->ForEach([&](Ref<BlockObject>, BlockDataPtr block) {
        count += (hacked ? block->HasHacked : block->HasIceBox) ? 1 : 0;
      });
    }
    return count;
  };
  const auto iced = [] {
    int count = 0;
    for (const int group : {0, 1}) {
      for (int cell = 0; cell < StageData::BlockTotal; ++cell)
        count += Match3::Obstacles[group]->HasObstacleAt(cell) ? 1 : 0;
    }
    return count;
  };
  // The snapshot as it was written rebuilds the match with its boxes and enemies.
  DisposeMatch();
  Match3::RejoinData = std::make_shared<Match3RejoinData>(*honest);
  RejoinMatch();
  ASSERT_EQ(boxed(false), 1);
  ASSERT_EQ(boxed(true), 1);
  ASSERT_EQ(iced(), 2);
  ASSERT_GE(Match3::Enemies[0]->Enemies.size(), 5u);
  for (const auto& [name, field] : fields) {
    Match3RejoinData::Texts& texts = field(*honest);
    for (const auto& [key, text] : Match3RejoinData::Texts(texts)) {
      for (const std::string& form : HostileTextForms(text)) {
        SCOPED_TRACE(Format("{0} of {1}: {2}", name, key, form.substr(0, 80)));
        auto snapshot = std::make_shared<Match3RejoinData>(*honest);
        field(*snapshot)[key] = form;
        DisposeMatch();
        Match3::RejoinData = snapshot;
        RejoinMatch();
        GameManager::Instance()->Status = EStatus::InGamePlaying;
        for (const int group : {0, 1}) {
          EXPECT_LE(Match3::Enemies[group]->Enemies.size(),
                    Match3EnemyController::MaxFollowedEnemies);
        }
        EXPECT_LE(boxed(false), 2 * EnemyBossBox::MostBoxedCells(false));
        EXPECT_LE(boxed(true), 2 * EnemyBossBox::MostBoxedCells(true));
        EXPECT_LE(iced(), 2 * EnemyBossBox::MostBoxedCells(false));
        if (name == "blocks" || name == "obstacles") {
          RunFor(EnemyBossBox::BoundTimeLeft(INFINITY) + 1);
          EXPECT_EQ(boxed(false) + boxed(true) + iced(), 0);
        }
        ASSERT_FALSE(GameManager::Instance()->HasEnded());
      }
    }
  }
}

// More enemies than any wave brings, sent as fast as the service carries them, in each way a master
// sends enemies: the boards hold no more than they can bear.
TEST_F(RoguePeer, FloodsOfEnemiesFillNoBoardBeyondItsBound) {
  constexpr int Flood = 400;
  for (int sent = 0; sent < Flood; ++sent) {
    const int mine = 30100 + sent, theirs = 20100 + sent;
    peer.RaiseEvent(101, {uint8_t{19}, 0, 1, 500, Ints{theirs, mine}, Pair}, EReceivers::Others);
    peer.RaiseEvent(101, {uint8_t{20}, uint8_t{0}, 0, 1, 500, theirs + Flood}, EReceivers::Others);
    peer.RaiseEvent(RaiseEventIds::SyncSharedObjectDetailInfo,
                    {uint8_t{1}, mine + Flood, 0, 1, 500, 500, -1, false, Vec2{100, 200}},
                    EReceivers::Others);
  }
  RunFor(1);
  for (const int group : {0, 1}) {
    EXPECT_LE(Match3::Enemies[group]->Enemies.size(), Match3EnemyController::MaxFollowedEnemies)
        << "board " << group;
  }
  ExpectPlaying(1);
}

class OpponentsPause : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest();
  }

  static bool IsPaused() {
    return GameManager::Instance()->Status == GameManager::EStatus::InGamePause;
  }
  bool ToldToResume() const {
    return std::ranges::any_of(peer.Events, [](const RoomEvent& event) {
      return event.Code == 101 && event.Payload == WireList{uint8_t{6}, false};
    });
  }
};

TEST_F(OpponentsPause, ThatNeverEndsEndsAfterFiveSecondsAndTellsThePeer) {
  PeerSends({uint8_t{6}, true});
  ASSERT_TRUE(IsPaused());
  RunFor(3);
  // Pausing again does not buy more time.
  PeerSends({uint8_t{6}, true});
  RunFor(1.8);
  EXPECT_TRUE(IsPaused());
  EXPECT_TRUE(RunUntil([] { return !IsPaused(); }, 0.5));
  Step(3);
  EXPECT_TRUE(ToldToResume());
}

// Giving up is asked while the opponent's match goes on: only the rejoin stops both.
TEST_F(OpponentsPause, IsNeverAskedForByTheQuestionWhetherToGiveUp) {
  Do("tap btnSurrender\nuntil PopupAlert\nwait 0.5");
  EXPECT_FALSE(IsPaused());
  Step(1);
  Do("tap PopupAlert/btnCancel\nwait 0.5");
  Step(1);
  EXPECT_FALSE(IsPaused());
  EXPECT_FALSE(std::ranges::any_of(peer.Events, [](const RoomEvent& event) {
    return event.Code == 101 && !event.Payload.empty() && event.Payload[0] == WireValue(uint8_t{6});
  }));
}

TEST_F(OpponentsPause, ThatTheyEndThemselvesIsNotCutShortLater) {
  PeerSends({uint8_t{6}, true});
  RunFor(2);
  PeerSends({uint8_t{6}, false});
  EXPECT_FALSE(IsPaused());
  RunFor(1);
  PeerSends({uint8_t{6}, true});
  RunFor(4.5);
  EXPECT_TRUE(IsPaused());
  EXPECT_TRUE(RunUntil([] { return !IsPaused(); }, 1));
}

/// One way for a peer to stop the game, done over and over.
struct Holding {
  const char* Name;
  /// Once each turn.
  void (*Turn)(Testing::RecordingClient& peer);
};

void PausesAndResumesAtOnce(Testing::RecordingClient& peer) {
  for (const bool pause : {true, false, true}) {
    peer.RaiseEvent(101, {uint8_t{6}, pause}, EReceivers::Others);
  }
}

void Pauses(Testing::RecordingClient& peer) {
  peer.RaiseEvent(101, {uint8_t{6}, true}, EReceivers::Others);
}

/// A rejoin that never confirms, so that the match waits for it.
void ComesAndGoes(Testing::RecordingClient& peer) {
  peer.CurrentRoom() ? peer.LeaveRoom() : peer.RejoinRoom("theirs");
}

void ComesAndGoesAndPauses(Testing::RecordingClient& peer) {
  ComesAndGoes(peer);
  if (peer.CurrentRoom()) Pauses(peer);
}

void PrintTo(const Holding& holding, std::ostream* out) { *out << holding.Name; }

const Holding Holdings[] = {
    {"PausesAndResumesAtOnce", PausesAndResumesAtOnce},
    {"Pauses", Pauses},
    {"ComesAndGoes", ComesAndGoes},
    {"ComesAndGoesAndPauses", ComesAndGoesAndPauses},
};

class OpponentsHolds : public OpponentsPause, public testing::WithParamInterface<Holding> {};

TEST_P(OpponentsHolds, StopTheMatchForTwentySecondsInAllAndNoMore) {
  // A snapshot waits for the waves.
  WaveSystem::Instance()->Step.assign(2, EWaveStep::Wave);
  constexpr double Sample = 0.1, Turn = 0.5, Minute = 60;
  double paused = 0;
  for (double played = 0; played < Minute; played += Sample) {
    if (std::fmod(played + Sample / 2, Turn) < Sample) GetParam().Turn(peer);
    RunFor(Sample);
    if (IsPaused()) paused += Sample;
  }
  EXPECT_NEAR(paused, OpponentHolds::MatchAllowanceSeconds, 1.5);
  // A hold the peer ends itself ends at once; the rest have run out.
  RunFor(Turn);
  EXPECT_FALSE(IsPaused());
  EXPECT_FALSE(IsVisible("PopupLoading"));
}

INSTANTIATE_TEST_SUITE_P(, OpponentsHolds, testing::ValuesIn(Holdings),
                         [](const auto& info) { return std::string(info.param.Name); });

/// Ways for a peer to set the match going again once it has surrendered, and a pause of its own
/// that was under way when it did.
struct AfterSurrender {
  const char* Name;
  bool PausesFirst;
  int Surrenders = 1;
};

void PrintTo(const AfterSurrender& order, std::ostream* out) { *out << order.Name; }

class OpponentsSurrender : public OpponentsPause,
                           public testing::WithParamInterface<AfterSurrender> {};

TEST_P(OpponentsSurrender, LeavesTheMatchPausedUnderItsAlertWhateverComesAfter) {
  StartWaves();
  if (GetParam().PausesFirst) PeerSends({uint8_t{6}, true});
  for (int sent = 0; sent < GetParam().Surrenders; ++sent) PeerSends({uint8_t{30}});
  ASSERT_TRUE(IsPaused());
  for (const WireList& payload : {WireList{uint8_t{4}, true}, WireList{uint8_t{6}, false},
                                  WireList{uint8_t{6}, true}, WireList{uint8_t{6}, false}}) {
    PeerSends(payload);
    RunFor(3);
    ASSERT_TRUE(IsPaused()) << "after " << int(std::get<uint8_t>(payload[0]));
  }
  // Past the longest pause a peer may make.
  RunFor(3);
  EXPECT_TRUE(IsPaused());
  EXPECT_TRUE(IsVisible("PopupAlert"));
  Do("tap PopupAlert/btnOk");
  EXPECT_TRUE(RunUntil([] { return GameManager::Instance()->HasEnded(); }, 1));
  // The result, and no second word of the surrender over it.
  ASSERT_TRUE(RunUntil([] { return IsVisible("PopupDefenceEnd"); }, 1));
  Step(3);
  EXPECT_EQ(Do("state")["popups"].Dump(), R"(["PopupDefenceEnd"])");
}

INSTANTIATE_TEST_SUITE_P(, OpponentsSurrender,
                         testing::Values(AfterSurrender{"InPlay", false},
                                         AfterSurrender{"DuringItsPause", true},
                                         AfterSurrender{"OverAndOver", false, 20}),
                         [](const auto& info) { return std::string(info.param.Name); });

/// What becomes of the other player and of the match, one at a time.
enum class Tell { Drop, Return, GiveUp, Result };

std::string TellsName(const std::vector<Tell>& order) {
  static constexpr const char* Names[] = {"Drop", "Return", "GiveUp", "Result"};
  std::string name;
  for (const Tell tell : order) name += Names[static_cast<int>(tell)];
  return name;
}

/// Every order of the four in which the other comes back only after it dropped.
std::vector<std::vector<Tell>> OrdersOfTells() {
  std::vector<Tell> order{Tell::Drop, Tell::Return, Tell::GiveUp, Tell::Result};
  std::vector<std::vector<Tell>> orders;
  do {
    if (std::ranges::find(order, Tell::Drop) < std::ranges::find(order, Tell::Return))
      orders.push_back(order);
  } while (std::ranges::next_permutation(order).found);
  return orders;
}

class OrderOfTells : public OpponentsPause,
                     public testing::WithParamInterface<std::vector<Tell>> {};

// The other player's link drops and comes back, it gives up, and the match ends here, in every
// order. Each is told as it comes, and only the latest truth stands: a word of the other's link is
// news only while the match is undecided, and goes as soon as the give-up's alert or the result
// comes. After a return, a word that the other had lost its connection stood under the alert of
// its give-up.
TEST_P(OrderOfTells, LeaveOnlyTheLatestTruthOnScreen) {
  // The fixture has no lobby for the result to go home to.
  Testing::AllowError("LobbyMain");
  Testing::AllowError("Asset singleton instance should be initialized");
  StartWaves();
  bool isDecided = false, hasGivenUp = false;
  for (const Tell tell : GetParam()) {
    std::string expected;
    switch (tell) {
      case Tell::Drop:
        // It leaves as it speaks: one that had fallen silent first is told as having lost its
        // link (`PartnerStall`).
        if (peer.CurrentRoom()) {
          PeerSends(MasterStatusEvent::Create(1), RaiseEventIds::MasterStatus);
          peer.LeaveRoom();
        }
        expected = LocaleUtil::ToLocale("ERROR_OPPONENT_LEFT");
        break;
      case Tell::Return:
        peer.RejoinRoom("theirs");
        expected = LocaleUtil::ToLocale("NETWORK_STATUS_RECONNECTED_INGAME");
        break;
      case Tell::GiveUp:
        // As the backend has it from the other's claim: the room service tells it here, whether
        // the other is in the room or not, and takes the other out.
        hooks.Withdrawals = {{.UserId = "peer", .FromMatchId = "theirs", .HasGivenUp = true}};
        isDecided = hasGivenUp = true;
        break;
      case Tell::Result:
        GameManager::Instance()->EndGame(Match3Config::LocalUserGroupId);
        isDecided = true;
        break;
    }
    // In, or gone, whichever way it was sliding.
    RunFor(0.6);
    const std::string shown = ToastIn(Do("tree"));
    EXPECT_EQ(shown, isDecided ? "" : expected) << "after " << TellsName({tell});
    // The give-up is taken however the match stood, and holds it under its alert.
    if (hasGivenUp && !GameManager::Instance()->HasEnded()) {
      EXPECT_TRUE(IsVisible("PopupAlert")) << "after " << TellsName({tell});
      EXPECT_TRUE(IsPaused()) << "after " << TellsName({tell});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, OrderOfTells, testing::ValuesIn(OrdersOfTells()),
                         [](const auto& info) { return TellsName(info.param); });

// The other gives up, leaves and comes back, in the room's order or with its give-up told by the
// service once it has gone. The match was decided by the give-up and stands under its alert: the
// return is offered the match as ever, but nothing else stands beside the alert. A loading overlay
// stood beside it, over a wait that this player had no part in.
/// Whether the give-up is told by the service, once the giver has gone, or said in the room.
class GiverComesBack : public OpponentsPause, public testing::WithParamInterface<bool> {};

TEST_P(GiverComesBack, AndBringsNoOverlayBesideTheAlertOfItsGiveUp) {
  Testing::AllowError("LobbyMain");
  Testing::AllowError("Asset singleton instance should be initialized");
  StartWaves();
  if (!GetParam()) PeerSends({uint8_t{30}});
  peer.LeaveRoom();
  RunFor(0.6);
  if (GetParam()) {
    hooks.Withdrawals = {{.UserId = "peer", .FromMatchId = "theirs", .HasGivenUp = true}};
  }
  ASSERT_TRUE(RunUntil([] { return IsVisible("PopupAlert"); }, 2));
  ASSERT_TRUE(peer.RejoinRoom("theirs"));
  ASSERT_TRUE(RunUntil([&] { return peer.CurrentRoom() != nullptr; }, 1));
  RunFor(2);
  EXPECT_EQ(Do("state")["popups"].Dump(), R"(["PopupAlert"])");
  EXPECT_TRUE(IsPaused());
  Do("tap PopupAlert/btnOk");
  EXPECT_TRUE(RunUntil([] { return GameManager::Instance()->HasEnded(); }, 1));
}

INSTANTIATE_TEST_SUITE_P(, GiverComesBack, testing::Bool(), [](const auto& info) {
  return info.param ? "ToldByTheService" : "SaidInTheRoom";
});

// This client's link breaks, and it holds its match paused while it comes back into the room, where
// it waits for the peer to send the match, which the peer never does. Then the peer's account gives
// the match up elsewhere: the room service tells of its surrender and then of its going. The held
// match stays paused and untouched under the alert until the player takes it, and then ends. Once,
// the peer's going set the held match going again, its board taking moves and its enemies walking,
// with no alert of the give-up to be seen.
TEST_F(OpponentsPause, AHeldMatchStaysPausedUnderTheAlertOfASurrenderToldWhileItWaitsToRejoin) {
  StartWaves();
  // The rejoin shows its steps on the loading view.
  Await(LoadingView::InitializeAssetInstance(false));
  link->Link.Send({0xff});
  Do("until PopupAlert 5\ntap PopupAlert/btnOk");
  ASSERT_TRUE(RunUntil([this] { return relay->IsTryingReconnect() && RelayNetwork::InRoom(); }, 5));
  ASSERT_TRUE(IsPaused());
  hooks.Withdrawals = {{.UserId = "peer", .FromMatchId = "theirs", .HasGivenUp = true}};
  ASSERT_TRUE(RunUntil([] { return IsVisible("PopupAlert"); }, 2));
  ASSERT_TRUE(RunUntil([] { return !Rooms().OtherPlayer(); }, 2));
  RunFor(3);
  EXPECT_TRUE(IsPaused());
  EXPECT_FALSE(Match3::Touch->IsTouchable);
  Do("tap PopupAlert/btnOk");
  EXPECT_TRUE(RunUntil([] { return GameManager::Instance()->HasEnded(); }, 1));
}

// The same held match, with the peer still in the room: it gives up before it sends the match, and
// sends it after, or never. The give-up decided the match that this client holds, and ends its wait
// for the other's: once, the snapshot that came after rebuilt the whole match under the alert, and
// one that never came took the rejoin on to its next try and to a claim of a dropped match under
// the alert, its match taken down.
class HeldMatchGivenUp : public OpponentsPause, public testing::WithParamInterface<bool> {};

TEST_P(HeldMatchGivenUp, StandsUnderTheAlertWhateverTheGiverSendsAfter) {
  Testing::AllowError("LobbyMain");
  Testing::AllowError("Asset singleton instance should be initialized");
  StartWaves();
  Await(LoadingView::InitializeAssetInstance(false));
  link->Link.Send({0xff});
  Do("until PopupAlert 5\ntap PopupAlert/btnOk");
  ASSERT_TRUE(RunUntil([this] { return relay->IsTryingReconnect() && RelayNetwork::InRoom(); }, 5));
  ASSERT_TRUE(Rooms().OtherPlayer());
  const bool sendsTheMatch = GetParam();
  const Bytes snapshot = Match3RejoinData::CreateRejoinData();
  PeerSends({uint8_t{30}});
  ASSERT_TRUE(RunUntil([] { return IsVisible("PopupAlert"); }, 2));
  if (sendsTheMatch) PeerSends({uint8_t{3}, snapshot});
  // Past every try of the rejoin that the player took.
  RunFor(4 * (RelayServer::DelayForReceiveRejoinData / 1000.0 + 5));
  EXPECT_FALSE(Match3::RejoinData) << "rebuilt";
  EXPECT_TRUE(Match3::Initialized);
  EXPECT_TRUE(IsPaused());
  EXPECT_TRUE(IsVisible("PopupAlert"));
  EXPECT_FALSE(LoadingView::Existing()->ActiveSelf()) << "over the held match";
  EXPECT_EQ(CountRequests("/match/claim/dc"), 0);
  Do("tap PopupAlert/btnOk");
  EXPECT_TRUE(RunUntil([] { return GameManager::Instance()->HasEnded(); }, 1));
}

INSTANTIATE_TEST_SUITE_P(, HeldMatchGivenUp, testing::Bool(), [](const auto& info) {
  return info.param ? "ThenSendsTheMatch" : "AndNeverSendsIt";
});

/// This client holds the master's role, which the peer had: whatever the peer sends of what only a
/// master decides (enemies, their hits and heals, the goals, what the towers fire and throw, where
/// the objects are) changes nothing here.
class NonMastersEvents : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    Testing::AllowError("");
    // With a tracer tower, whose tracer the samples and the tracer case send, and the towers that
    // push enemies back.
    for (auto& deck : decks) {
      deck = {EBlockSkillType::SnowBall, EBlockSkillType::Light, EBlockSkillType::Magnet,
              EBlockSkillType::Wormhole};
    }
    PlayAsGuest();
    // One enemy on each board, which the samples name.
    Match3::Enemies[1]->SpawnEnemy(0, EnemyData(EEnemyType::Normal, 500), Ids[0]);
    Match3::Enemies[0]->SpawnEnemy(0, EnemyData(EEnemyType::Normal, 500), Ids[1]);
    RunFor(0.5);
  }

  struct Board {
    int GoalHp;
    size_t Enemies;
    int EnemiesHp;
    bool operator==(const Board&) const = default;
    friend void PrintTo(const Board& board, std::ostream* out) {
      *out << "goal " << board.GoalHp << ", " << board.Enemies << " enemies of " << board.EnemiesHp;
    }
  };
  static std::vector<Board> Boards() {
    std::vector<Board> boards;
    for (int group : {0, 1}) {
      boards.push_back({Match3::EndPoints[group]->GoalHp, Match3::Enemies[group]->Enemies.size(),
                        Match3::Enemies[group]->GetAllEnemiesHp()});
    }
    return boards;
  }

  /// Each master's sample as it is and about the other board.
  void SendMastersSamples() {
    for (const Sample& sample : Samples) {
      if (!IsMasters(sample)) continue;
      WireList other = sample.Payload;
      if (other.size() > 1 && std::holds_alternative<uint8_t>(other[1])) other[1] = uint8_t{1};
      for (const WireList& payload : {sample.Payload, other}) {
        peer.RaiseEvent(sample.Code, payload, EReceivers::Others);
      }
    }
    // A detail of an enemy that is not here yet, and a hit that destroys the one that is.
    peer.RaiseEvent(RaiseEventIds::SyncSharedObjectDetailInfo,
                    {uint8_t{1}, 20009, 0, 1, 500, 500, -1, false, Vec2{100, 200}},
                    EReceivers::Others);
    peer.RaiseEvent(
        101, {uint8_t{14}, uint8_t{0}, 20001, 900, uint8_t{0}, uint8_t{1}, 1, false, true, false},
        EReceivers::Others);
    RunFor(1);
  }

  static bool IsMasters(const Sample& sample) {
    static const std::set<int> MastersKinds{14, 16, 17, 18, 19, 20, 21, 22, 28, 32, 33, 35, 36, 38};
    if (sample.Code == RaiseEventIds::SyncSharedObject) return true;
    if (sample.Code == RaiseEventIds::SyncSharedObjectDetailInfo) return true;
    return sample.Code == 101 && MastersKinds.contains(std::get<uint8_t>(sample.Payload[0]));
  }

  /// The peer, the master, hands the role on, as a master may at will.
  /// The master hands its role on: anyone else may take it only from a master fallen silent.
  void HandMasterTo(int actorNumber) {
    RoomClient& master = Rooms().IsMasterClient() ? Rooms() : peer;
    master.SetMasterClient(actorNumber);
    RunFor(0.1);
  }
};

TEST_F(NonMastersEvents, DecideNothingOnceAMomentHasPassedSinceTheyLostTheRole) {
  const int self = Rooms().LocalActorNumber(), other = peer.LocalActorNumber();
  // An enemy at this client's goal, whose hit on the master's side was on its way.
  Match3::Enemies[0]->SpawnEnemy(0, EnemyData(EEnemyType::Normal, 500), 20050);
  RunUntil([] { return bool(Match3::Enemies[0]->GetEnemyById(20050)); }, 1);
  Match3::Enemies[0]->GetEnemyById(20050)->GetNode()->SetLocalPosition(
      Vec3(LineUtil::GetAheadLocalPositionFrom(LineUtil::GetCornerAt(0, 0),
                                               LineUtil::TotalLength() - 100, 0, 0),
           0));
  HandMasterTo(self);
  // What was on its way from the old master as the role moved still counts.
  PeerSends({uint8_t{17}, uint8_t{1}, 20050, 1, 2});
  EXPECT_EQ(Match3::EndPoints[0]->GoalHp, 2);

  RunFor(4);
  const std::vector<Board> before = Boards();
  SendMastersSamples();
  EXPECT_EQ(Boards(), before);
  EXPECT_FALSE(GameManager::Instance()->HasEnded());

  // The same from the master does count.
  HandMasterTo(other);
  SendMastersSamples();
  EXPECT_NE(Boards(), before);
}

// Only a master sends a tower's tracer down a road, with the damage that its copy gives the tower.
// Taken from a guest, a tracer of its own choosing cleared its road at a touch, on the master's
// copy that decides the match, so that its goal never fell.
TEST_F(NonMastersEvents, SendNoTracerDownEitherRoad) {
  const int self = Rooms().LocalActorNumber(), other = peer.LocalActorNumber();
  const auto tracers = [] {
    size_t count = 0;
    for (const int group : {0, 1}) {
      for (const auto& [type, list] : Match3::Skills[group]->ActiveLineTracers)
        count += list.size();
    }
    return count;
  };
  const auto send = [&](uint8_t board, int id) {
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    {uint8_t{28}, static_cast<uint8_t>(ELineTracerType::SnowBall), board, id,
                     Vec2{360, 900}, Quaternion{0, 0, 0, 1}, uint8_t{1}, INT_MAX / 2, 100, 1},
                    EReceivers::Others);
  };
  HandMasterTo(self);
  RunFor(4);
  send(0, 20101);
  send(1, 20102);
  Step(3);
  EXPECT_EQ(tracers(), 0u);
  HandMasterTo(other);
  send(0, 20103);
  EXPECT_TRUE(RunUntil([&] { return tracers() > 0; }, 1)) << "the master's tracer";
}

// A boss's stop while it attacks is told by either side, and is all that the word may do: for any
// enemy and any reason, it held every enemy of the sender's road where it stood, and its goal never
// fell, or set going those that this side's towers held.
TEST_F(NonMastersEvents, StopNoEnemyButABossWhileItAttacks) {
  for (const int board : {0, 1}) {
    const Ref<EnemyObject> enemy = Match3::Enemies[board]->GetEnemyById(Ids[1 - board]);
    ASSERT_TRUE(enemy);
    SCOPED_TRACE(Format("board {0}", board));
    const auto tell = [&](bool movable, EMoveLockBy reason) {
      PeerSends({uint8_t{27}, static_cast<uint8_t>(1 - board), enemy->SharedId, movable,
                 static_cast<int16_t>(reason)});
    };
    for (const EMoveLockBy reason : {EMoveLockBy::SkillClock, EMoveLockBy::MoveBack,
                                     EMoveLockBy::SkillRock, EMoveLockBy::BossUseSkill}) {
      tell(false, reason);
      EXPECT_FALSE(enemy->IsMoveLockedBy(reason)) << "stopped by " << ToInt(reason);
    }
    enemy->MoveLock(false, EMoveLockBy::SkillLock);
    tell(true, EMoveLockBy::SkillLock);
    EXPECT_TRUE(enemy->IsMoveLockedBy(EMoveLockBy::SkillLock)) << "set going";
  }
}

// Either side rolls the pushes of its own copy of a strike and tells the other, so a push is taken
// only for a strike of that tower seen here. Taken as said, a rogue pushed every enemy of its own
// road back on the other's copy every frame, and its goal never fell.
TEST_F(NonMastersEvents, PushNoEnemyBackThatNoStrikeHereBearsOut) {
  for (const bool master : {true, false}) {
    HandMasterTo(master ? peer.LocalActorNumber() : Rooms().LocalActorNumber());
    for (const int board : {0, 1}) {
      const Ref<EnemyObject> enemy = Match3::Enemies[board]->GetEnemyById(Ids[1 - board]);
      ASSERT_TRUE(enemy);
      SCOPED_TRACE(Format("board {0}, from the {1}", board, master ? "master" : "guest"));
      const auto sender = static_cast<uint8_t>(1 - board);
      const auto left = [&] {
        return LineUtil::GetRemainingLength(enemy->LocalPosition(), board, enemy->LineIndex());
      };
      const float before = left();
      for (int frame = 0; frame < 20; ++frame) {
        PeerSends({uint8_t{25}, sender, enemy->SharedId, 80, 3});
        PeerSends({uint8_t{26}, sender, enemy->SharedId});
        ASSERT_FALSE(enemy->IsMoveLockedBy(EMoveLockBy::MoveBack)) << "pushed at " << frame;
      }
      EXPECT_LE(left(), before) << "sent back";
    }
  }
}

// Only the authority's copy of a boss attacks, and it stands for an attack's while: a stand told
// ends by itself, and the next is taken only once the boss has walked for its cool time. Taken as
// said, a rogue's word kept its own road's boss standing for good.
TEST_F(NonMastersEvents, KeepNoBossStandingPastItsAttack) {
  constexpr int Id = 20070;
  Match3::Enemies[1]->SpawnEnemy(0, EnemyData(EEnemyType::BossChill, 50000), Id);
  ASSERT_TRUE(RunUntil([] { return bool(Match3::Enemies[1]->GetEnemyById(Id)); }, 1));
  const Ref<EnemyObject> boss = Match3::Enemies[1]->GetEnemyById(Id);
  const auto tell = [&](bool movable) {
    PeerSends(
        {uint8_t{27}, uint8_t{0}, Id, movable, static_cast<int16_t>(EMoveLockBy::BossUseSkill)});
  };
  const auto stands = [&] { return boss->IsMoveLockedBy(EMoveLockBy::BossUseSkill); };

  // The master's honest attacks, a cool time apart.
  for (int attack = 0; attack < 2; ++attack) {
    tell(false);
    EXPECT_TRUE(stands()) << "attack " << attack;
    RunFor(1);
    tell(true);
    EXPECT_FALSE(stands());
    RunFor(4);
  }

  // A rogue master that tells its boss to stand, over and over.
  int standing = 0, frames = 0;
  for (int tells = 0; tells < 50; ++tells) {
    tell(false);
    for (const double end = Time::Now() + 0.2; Time::Now() < end;) {
      Step(1);
      ++frames;
      if (stands()) ++standing;
    }
  }
  ASSERT_FALSE(boss->Destroyed);
  EXPECT_LT(standing, frames * 3 / 4) << "stood " << standing << " frames of " << frames;

  // This side as the authority takes no word of the other's bosses' attacks.
  HandMasterTo(Rooms().LocalActorNumber());
  RunFor(4);
  tell(true);
  tell(false);
  EXPECT_FALSE(stands());
}

TEST_F(NonMastersEvents, SetNoRoomPropertyThatOnlyTheMasterOrTheBoardsOwnPlayerSets) {
  HandMasterTo(Rooms().LocalActorNumber());
  RunFor(4);
  const std::vector<Board> before = Boards();
  const EWaveStep ownStep = WaveSystem::Instance()->Step[0];
  for (const char* key : PropertyKeys) {
    for (const WireValue& value : PropertyExtremes) {
      peer.SetRoomProperties({{key, value}});
      Step(2);
      ASSERT_FALSE(GameManager::Instance()->HasEnded()) << key;
    }
  }
  EXPECT_EQ(Boards(), before);
  EXPECT_EQ(WaveSystem::Instance()->Step[0], ownStep);
  // Its own board's step is its to tell.
  const char* theirs = RelayHelper::IsLowerActorNumberByGroupId(1) ? "WSL" : "WSH";
  peer.SetRoomProperties({{theirs, ToInt(EWaveStep::Boss)}});
  Step(2);
  EXPECT_EQ(WaveSystem::Instance()->Step[1], EWaveStep::Boss);
}

/// Which side the rogue takes against this client.
enum class RogueAs { Guest, Master };

/// Every event that a partner sends, in every hostile form, about this client's own board and road
/// as well as the sender's, from a guest to this client as master and from the master to this
/// client as guest: as it is, over and over within a frame, naming enemies here (each boss among
/// them) and enemies that are not, and with each field at its extremes. Nothing may change this
/// client's own board (its blocks, towers and points), box more of it than a boss keeps boxed,
/// take a heart from its goal that its own road does not bear out, or end the match; and from a
/// guest, nothing of what the master decides changes on either road.
class WrongSender : public RelayTest, public testing::WithParamInterface<RogueAs> {
 protected:
  /// The ids of the enemies on this client's road, and of one on the sender's.
  static constexpr int Normal = 30001, Meteor = 30011, Mortar = 30012, Chill = 30013, Hack = 30014,
                       OnTheSendersRoad = 20001;

  void SetUp() override {
    RelayTest::SetUp();
    Testing::AllowError("");
    PlayAsGuest();
    // The peer is the master; this client takes the role from it when the rogue is the guest.
    if (GetParam() == RogueAs::Guest) {
      peer.SetMasterClient(Rooms().LocalActorNumber());
      RunFor(4);
    }
    static constexpr std::pair<EEnemyType, int> ownRoad[] = {{EEnemyType::Normal, Normal},
                                                             {EEnemyType::BossMeteo, Meteor},
                                                             {EEnemyType::BossMortar, Mortar},
                                                             {EEnemyType::BossChill, Chill},
                                                             {EEnemyType::BossHack, Hack}};
    for (const auto& [type, id] : ownRoad) {
      Match3::Enemies[0]->SpawnEnemy(0, EnemyData(type, 50'000), id);
    }
    Match3::Enemies[1]->SpawnEnemy(0, EnemyData(EEnemyType::Normal, 500), OnTheSendersRoad);
    ASSERT_TRUE(RunUntil(
        [] {
          return Match3::Enemies[0]->Enemies.size() == std::size(ownRoad) &&
                 Match3::Enemies[1]->Enemies.size() == 1;
        },
        2));
    // They stand where they came in, far from either goal, so that no heart falls by the rules,
    // and the bosses here attack nothing of their own: the match holds still.
    for (const int group : {0, 1}) {
      for (const Ref<EnemyObject>& enemy : Match3::Enemies[group]->Enemies)
        enemy->MoveLock(false, EMoveLockBy::SkillRock);
    }
    GameManager::Instance()->Status = GameManager::EStatus::InGamePause;
  }

  struct Side {
    std::vector<int> Types;
    std::vector<uint8_t> Levels, GalaxyPowers;
    int OwnGoal, OthersGoal;
    bool operator==(const Side&) const = default;
    friend void PrintTo(const Side& side, std::ostream* out) {
      *out << "types " << testing::PrintToString(side.Types) << ", levels "
           << testing::PrintToString(side.Levels) << ", goals " << side.OwnGoal << " and "
           << side.OthersGoal;
    }
  };
  static Side OwnSide() {
    const BlockStatus& board = Match3::Blocks[0]->GetCurrentBlockStatus(true);
    return {board.Types, board.Levels, board.GalaxyPowers, Match3::EndPoints[0]->GoalHp,
            Match3::EndPoints[1]->GoalHp};
  }
  /// What only the master decides of the roads: each enemy's hit points and lock.
  static std::string Roads() {
    std::string roads;
    for (const int group : {0, 1}) {
      for (const Ref<EnemyObject>& enemy : Match3::Enemies[group]->Enemies) {
        roads += Format("{0}:{1}:{2} ", enemy->SharedId, enemy->EnemyData.Hp,
                        enemy->IsMoveLockedBy(EMoveLockBy::SkillRock));
      }
    }
    return roads;
  }
  static int Boxed(bool hacked) {
    int count = 0;
    Match3::Blocks[0]->ForEach([&](Ref<BlockObject>, BlockDataPtr block) {
      count += (hacked ? block->HasHacked : block->HasIceBox) ? 1 : 0;
    });
    return count;
  }

  /// The sample aimed at `board` as the sender numbers it (0 its own, 1 this client's), naming
  /// `id` wherever it names an enemy.
  static WireList Aimed(const Sample& sample, uint8_t board, int id) {
    WireList payload = sample.Payload;
    if (sample.Code == RaiseEventIds::Match3CustomEvent && payload.size() > 1 &&
        std::holds_alternative<uint8_t>(payload[1])) {
      payload[1] = board;
    }
    for (WireValue& value : payload) {
      if (value == WireValue(Ids[0])) value = id;
      if (auto* ints = std::get_if<std::vector<int>>(&value))
        std::ranges::replace(*ints, Ids[0], id);
    }
    return payload;
  }

  /// A swap of the sender's that merges a galaxy power block into the tower beside it.
  static WireList GalaxyMerge(WireList swap) {
    // No three alike in a row or a column.
    std::vector<int> types;
    for (int cell = 0; cell < StageData::BlockTotal; ++cell)
      types.push_back((cell % StageData::ColCount + 2 * (cell / StageData::ColCount)) % 5 + 1);
    types[0] = ToInt(EBlockType::GalaxyPower);
    Bytes levels(StageData::BlockTotal, 0);
    levels[1] = 2;
    swap[1] = uint8_t{0};
    swap[2] = uint8_t{1};
    swap[4] = types;
    swap[5] = levels;
    swap[8] = SyncRandom::RandomBlockDataTick[RelayHelper::GetActorNoByGroupId(1)];
    return swap;
  }

  /// For each short list of the payload, which may name cells, the payload naming every cell
  /// there.
  static std::vector<WireList> EveryCell(const WireList& payload) {
    std::vector<int> cells(StageData::BlockTotal);
    std::iota(cells.begin(), cells.end(), 0);
    std::vector<WireList> forms;
    for (size_t element = 1; element < payload.size(); ++element) {
      WireList form = payload;
      if (const auto* bytes = std::get_if<Bytes>(&payload[element]); bytes && bytes->size() <= 2) {
        form[element] = Bytes(cells.begin(), cells.end());
      } else if (const auto* ints = std::get_if<std::vector<int>>(&payload[element]);
                 ints && ints->size() <= 2) {
        form[element] = cells;
      } else {
        continue;
      }
      forms.push_back(std::move(form));
    }
    return forms;
  }

  void ExpectOwnSideAsItWas(const Side& before, int points, const std::string& roads,
                            const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(OwnSide(), before);
    // The master's kills on this road, which its spawns and hits decide, pay this board.
    if (GetParam() == RogueAs::Master) {
      EXPECT_GE(Match3::Points[0]->Point, points);
    } else {
      EXPECT_EQ(Match3::Points[0]->Point, points);
    }
    EXPECT_LE(Boxed(false), EnemyBossBox::MostBoxedCells(false));
    EXPECT_LE(Boxed(true), EnemyBossBox::MostBoxedCells(true));
    if (GetParam() == RogueAs::Guest) {
      EXPECT_EQ(Boxed(false) + Boxed(true), 0);
      EXPECT_EQ(Roads(), roads);
    }
    EXPECT_FALSE(GameManager::Instance()->HasEnded());
  }
};

TEST_P(WrongSender, ChangesNothingOfThisSidesBoardTheMastersWordOrTheMatchsEnd) {
  constexpr int TimesAFrame = 20;
  const Side before = OwnSide();
  const int points = Match3::Points[0]->Point;
  const std::string roads = Roads();
  double heldSeconds = 0;
  const std::vector<std::pair<uint8_t, int>> targets{
      {1, Normal}, {1, Meteor}, {1, Mortar},           {1, Chill},
      {1, Hack},   {1, 29'999}, {0, OnTheSendersRoad}, {0, Normal}};
  for (const Sample& sample : Samples) {
    const auto* kind = sample.Payload.empty() ? nullptr : std::get_if<uint8_t>(&sample.Payload[0]);
    SCOPED_TRACE(Format("code {0} kind {1}", int(sample.Code), kind ? int(*kind) : -1));
    for (const auto& [board, id] : targets) {
      // Of the sender's own board, only what the master decides is the rogue guest's to be refused.
      if (board == 0 && GetParam() == RogueAs::Master) continue;
      const Sample aimed{sample.Code, Aimed(sample, board, id)};
      for (int time = 0; time < TimesAFrame; ++time)
        peer.RaiseEvent(aimed.Code, aimed.Payload, EReceivers::Others);
      for (WireList& form : EveryCell(aimed.Payload))
        peer.RaiseEvent(aimed.Code, std::move(form), EReceivers::Others);
      if (kind && *kind == RaiseMatch3EventSubIds::SwapWithData) {
        // A galaxy power merge of its own board, whose swap is free.
        for (int time = 0; time < TimesAFrame; ++time)
          peer.RaiseEvent(aimed.Code, GalaxyMerge(aimed.Payload), EReceivers::Others);
      }
      Hostile::SendSpoiled(peer, aimed);
      const double start = Time::Now();
      Step(2);
      // The touch is this player's: nothing a guest says holds it, and a master holds it only
      // while the boxes that its bosses may make land.
      if (!Match3::Touch->IsTouchable) heldSeconds += Time::Now() - start;
    }
    ExpectOwnSideAsItWas(before, points, roads, "at once");
    ASSERT_FALSE(peer.IsOffline()) << "the service dropped the peer";
  }
  // A whole snapshot of the match, as a stayer offers a returner, that gives this board the
  // other's blocks, told to a client that never left, with its confirmation.
  const std::shared_ptr<Match3RejoinData> snapshot =
      Match3RejoinData::Decode(Match3RejoinData::CreateRejoinData());
  ASSERT_TRUE(snapshot);
  const std::string others = snapshot->BlockData[RelayHelper::GetActorNoByGroupId(1)];
  ASSERT_NE(snapshot->BlockData[RelayHelper::GetActorNoByGroupId(0)], others);
  for (auto& [actor, blocks] : snapshot->BlockData) blocks = others;
  const Bytes offered = snapshot->Encode();
  for (int time = 0; time < TimesAFrame; ++time) {
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{3}, offered}, EReceivers::Others);
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{4}, true}, EReceivers::Others);
    Step(1);
  }
  // What came may take a while: a board waits to rest before a boss's word lands on it.
  RunFor(3);
  ExpectOwnSideAsItWas(before, points, roads, "once it had landed");
  EXPECT_LE(heldSeconds, GetParam() == RogueAs::Guest ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(, WrongSender, testing::Values(RogueAs::Guest, RogueAs::Master),
                         [](const auto& info) {
                           return info.param == RogueAs::Guest ? "AsTheGuest" : "AsTheMaster";
                         });

}  // namespace
}  // namespace Lumaris

namespace Lumaris {
namespace {

class SoloSurrender : public RelayTest {};

// The challenge's panel gives up through the same call; its end popup needs the event's own
// controller, which only the lobby sets up.
TEST_F(SoloSurrender, IsReportedToTheEventsRelayAndEndsTheMatch) {
  Testing::AllowError("");
  isNetworked = false;
  StartEvent(ESingleGameType::SupportTower);
  Do("tap btnSurrender\nuntil PopupAlert\nwait 0.5\ntap PopupAlert/btnOk\nwait 0.5");
  EXPECT_TRUE(GameManager::Instance()->HasEnded());
  EXPECT_EQ(CountRequests("/solomode/match/relay", R"("events":[1004,"me"])"), 1);
}

// With nobody across a room, the match waits for the answer, and goes on after a no.
TEST_F(SoloSurrender, ItsQuestionHoldsTheMatchUntilItIsAnswered) {
  // The event's calendar is the lobby's, which this match was started without.
  Testing::AllowError("Event is NOT set");
  isNetworked = false;
  StartEvent(ESingleGameType::SupportTower);
  Do("tap btnSurrender\nuntil PopupAlert");
  const int wave = WaveSystem::Instance()->CurrentWave();
  Do("wait 60");
  EXPECT_EQ(GameManager::Instance()->Status, GameManager::EStatus::InGamePause);
  EXPECT_EQ(WaveSystem::Instance()->CurrentWave(), wave);
  Do("tap PopupAlert/btnCancel\nwait 0.5");
  EXPECT_EQ(GameManager::Instance()->Status, GameManager::EStatus::InGamePlaying);
  EXPECT_FALSE(GameManager::Instance()->HasEnded());
}

// The challenge pays for the time held, which a paused match does not add to.
TEST_F(SoloSurrender, ItsQuestionAddsNothingToTheChallengesTime) {
  Testing::AllowError("Event is NOT set");
  isNetworked = false;
  StartEvent(ESingleGameType::ChallengeMode);
  // The clock of the challenge, as the match's start sets it going once its lesson is over.
  const auto clock = MakeOwned<SoloModeControllerChallengeMode>();
  clock->OnInGameBegin();
  Do("wait 3\ntap btnSurrender\nuntil PopupAlert");
  const int before = clock->PlayTime();
  EXPECT_GE(before, 2);
  Do("wait 30");
  EXPECT_EQ(clock->PlayTime(), before);
  Do("tap PopupAlert/btnCancel\nwait 2");
  EXPECT_GT(clock->PlayTime(), before);
}

}  // namespace
}  // namespace Lumaris

namespace Lumaris {
namespace {

/// The peer is the master, and says what became of this client's goal: the goal takes from it
/// only what this client's own road bears out, and the match ends on this client's screen only
/// when both the master's hearts and its own count have run out.
class MastersGoalHits : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    Testing::AllowError("");
    PlayAsGuest();
  }

  /// An enemy of the master's numbering on this client's own board, `distance` short of the goal.
  int Place(int id, EEnemyType type, int distance) {
    Match3::Enemies[0]->SpawnEnemy(0, EnemyData(type, 500), id);
    // The pool may make one first.
    RunUntil([id] { return bool(Match3::Enemies[0]->GetEnemyById(id)); }, 1);
    const Ref<EnemyObject> enemy = Match3::Enemies[0]->GetEnemyById(id);
    const Vec2 start = LineUtil::GetCornerAt(0, 0);
    enemy->GetNode()->SetLocalPosition(
        {LineUtil::GetAheadLocalPositionFrom(start, LineUtil::TotalLength() - distance, 0, 0), 0});
    return id;
  }

  /// The master's goal hit on this client's board: its group is the other's, seen from there.
  void MasterHits(int id, EEnemyType type, int hp) {
    PeerSends({uint8_t{17}, uint8_t{1}, id, ToInt(type), hp});
  }

  void MasterWritesHearts(int hearts) {
    peer.SetRoomProperties({{RelayHelper::IsLowerActorNumberByGroupId(0) ? "RHL" : "RHH", hearts}});
    Step(3);
  }

  /// The match rebuilt from a snapshot of it, as when this client comes back to the room.
  void RebuildForARejoin() {
    const auto snapshot = Match3RejoinData::Decode(Match3RejoinData::CreateRejoinData());
    ASSERT_TRUE(snapshot);
    DisposeMatch();
    Match3::RejoinData = snapshot;
    RejoinMatch();
    Step(3);
  }

  static int GoalHp() { return Match3::EndPoints[0]->GoalHp; }
  static bool HasEnded() { return GameManager::Instance()->HasEnded(); }

  static constexpr int Near = 100, Far = 1'500;
};

TEST_F(MastersGoalHits, CountOnlyWhatThisClientsOwnRoadBearsOut) {
  struct Case {
    const char* name;
    /// Where this client's copy of the enemy is: -1 for none.
    int distance;
    EEnemyType ownType;
    /// What the master says of the enemy and of the goal.
    EEnemyType saidType;
    int saidHp;
    int goalHp;
  };
  const Case cases[] = {
      {"no such enemy", -1, EEnemyType::Normal, EEnemyType::Normal, 0, 3},
      {"an enemy far from the goal", Far, EEnemyType::Normal, EEnemyType::Normal, 2, 3},
      {"an enemy at the goal", Near, EEnemyType::Normal, EEnemyType::Normal, 2, 2},
      {"more than an enemy costs", Near, EEnemyType::Normal, EEnemyType::Normal, 0, 2},
      {"an enemy called a boss", Near, EEnemyType::Normal, EEnemyType::BossChill, 0, 2},
      {"a boss", Near, EEnemyType::BossChill, EEnemyType::BossChill, 0, 1},
      {"a boss called an enemy", Near, EEnemyType::BossChill, EEnemyType::Normal, 1, 1},
      {"more hearts than there are", Near, EEnemyType::Normal, EEnemyType::Normal, 5, 3},
  };
  int id = 20'100;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The goal whole again, by this client's own count and by the master's word.
    Match3::EndPoints[0]->StopGameByMapTool();
    Match3::EndPoints[0]->TakeMastersHearts(3);
    ++id;
    if (test.distance >= 0) Place(id, test.ownType, test.distance);
    MasterHits(id, test.saidType, test.saidHp);
    EXPECT_EQ(GoalHp(), test.goalHp);
    // Each enemy counts once, whatever the master says again.
    if (test.goalHp < 3) {
      MasterHits(id, test.saidType, 0);
      EXPECT_EQ(GoalHp(), test.goalHp);
    }
    if (test.distance >= 0) Match3::Enemies[0]->GetEnemyById(id)->SetDestroy(false);
  }
  EXPECT_FALSE(HasEnded());
}

TEST_F(MastersGoalHits, KeepThisClientsOwnCountThroughARebuildForARejoin) {
  MasterHits(Place(20'301, EEnemyType::Normal, Near), EEnemyType::Normal, 2);
  MasterWritesHearts(0);
  ASSERT_EQ(GoalHp(), 2);
  // The master's word is still none in the room that this client comes back to.
  ASSERT_NO_FATAL_FAILURE(RebuildForARejoin());
  EXPECT_EQ(GoalHp(), 2);
  MasterWritesHearts(0);
  EXPECT_FALSE(HasEnded());
}

// A stray that this client's copy let through costs its own count a heart that the master still
// counts. A return to the room keeps that count, and the stray, as they were: once this client
// takes the master role, the goal falls from its own count, as it would have without the return.
TEST_F(MastersGoalHits, KeepThisClientsOwnCountBelowTheMastersWordThroughARebuildForARejoin) {
  constexpr int Stray = 20'311;
  Place(Stray, EEnemyType::Normal, Near);
  Match3::EndPoints[0]->AttackEndPoint(Stray, EEnemyType::Normal);
  Step(3);
  ASSERT_EQ(GoalHp(), 3) << "the master's word";
  ASSERT_NO_FATAL_FAILURE(RebuildForARejoin());
  EXPECT_EQ(GoalHp(), 3);

  ASSERT_TRUE(peer.SetMasterClient(Rooms().LocalActorNumber()));
  ASSERT_TRUE(RunUntil([] { return RelayHelper::HasAuthority(); }, 3));
  const int next = Place(20'312, EEnemyType::Normal, Near);
  Match3::EndPoints[0]->AttackEndPoint(next, EEnemyType::Normal);
  Step(3);
  EXPECT_EQ(GoalHp(), 1);
  EXPECT_EQ(RelayHelper::GetRoomPropertyOr(
                RelayHelper::IsLowerActorNumberByGroupId(0) ? "RHL" : "RHH", 3, {0, 3}),
            1);
  // The snapshot's copy of the stray reaches the goal again: it was counted already.
  Match3::EndPoints[0]->AttackEndPoint(Stray, EEnemyType::Normal);
  Step(3);
  EXPECT_EQ(GoalHp(), 1);
  EXPECT_FALSE(HasEnded());
}

// This client's copies of the roads trail the master's, further on a game whose frames fall
// behind: enemies that the master's towers stopped may reach a goal here alone.
TEST_F(MastersGoalHits, ShowTheMastersHeartsOfEachGoalWhateverThisClientsCopyLetsThrough) {
  for (int id = 10'101; id <= 10'103; ++id) {
    Match3::EndPoints[1]->AttackEndPoint(id, EEnemyType::Normal);
  }
  Match3::EndPoints[0]->AttackEndPoint(20'101, EEnemyType::Normal);
  Step(3);
  EXPECT_EQ(Match3::EndPoints[1]->GoalHp, 3) << "the master's own goal";
  EXPECT_EQ(GoalHp(), 3) << "this client's goal, whole by the master's count";
  EXPECT_FALSE(HasEnded());

  // The master's own goal falls by its word alone, and this client's no lower than its own count.
  peer.SetRoomProperties({{RelayHelper::IsLowerActorNumberByGroupId(1) ? "RHL" : "RHH", 1}});
  MasterWritesHearts(1);
  EXPECT_EQ(Match3::EndPoints[1]->GoalHp, 1);
  EXPECT_EQ(GoalHp(), 2);
  EXPECT_FALSE(HasEnded());
}

/// In what order the master's word of a goal's last hit comes, as a cheat or a lagging link has it.
struct HitsOrder {
  const char* Name;
  /// The master writes no hearts left before any enemy has come.
  bool ForgesFirst;
  /// The hearts of each hit come before the hit itself.
  bool HeartsBeforeHits;
  /// The master's word of the last hit never comes: this client's own enemy reaches the goal.
  bool LastReachesHere;
};

void PrintTo(const HitsOrder& order, std::ostream* out) { *out << order.Name; }

class MastersGoalFall : public MastersGoalHits, public testing::WithParamInterface<HitsOrder> {};

TEST_P(MastersGoalFall, EndsTheMatchOnceTheMastersHeartsAndThisClientsOwnCountAreBothSpent) {
  // Three enemies reach the goal on the master's side.
  const HitsOrder& order = GetParam();
  if (order.ForgesFirst) MasterWritesHearts(0);
  for (int hit = 0; hit < 3; ++hit) {
    const int id = Place(20'201 + hit, EEnemyType::Normal, hit == 2 ? Near / 2 : Near);
    const int hearts = 2 - hit;
    if (order.HeartsBeforeHits) MasterWritesHearts(hearts);
    if (hit < 2 || !order.LastReachesHere) MasterHits(id, EEnemyType::Normal, hearts);
    if (!order.HeartsBeforeHits) MasterWritesHearts(hearts);
    if (hit < 2) ASSERT_FALSE(HasEnded()) << "at hit " << hit << ", by the master's word alone";
  }
  EXPECT_TRUE(RunUntil([] { return HasEnded(); }, 3)) << "own count " << GoalHp();
  EXPECT_EQ(GoalHp(), 0);
}

INSTANTIATE_TEST_SUITE_P(, MastersGoalFall,
                         testing::Values(HitsOrder{"HitsThenHearts", false, false, false},
                                         HitsOrder{"HeartsThenHits", false, true, false},
                                         HitsOrder{"ForgedFirst", true, false, false},
                                         HitsOrder{"ForgedFirstHeartsThenHits", true, true, false},
                                         HitsOrder{"LastHere", false, false, true},
                                         HitsOrder{"HeartsThenLastHere", false, true, true},
                                         HitsOrder{"ForgedFirstLastHere", true, false, true},
                                         HitsOrder{"ForgedFirstHeartsLastHere", true, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

/// What reaches this client while the copies of the road have parted: a stray, an enemy that the
/// master's towers stopped but this client's copy let through to the goal; and an enemy that
/// reaches the goal on both copies, the master's word of that hit and the hearts it writes after.
enum class EArrival { Stray, Shared, MastersHit, MastersHearts };
constexpr const char* ArrivalNames[] = {"Stray", "Shared", "MastersHit", "MastersHearts"};

void PrintTo(EArrival arrival, std::ostream* out) { *out << ArrivalNames[ToInt(arrival)]; }

/// Every order of `arrivals`, given in their enumeration's order, in which `before` comes ahead of
/// `after`.
template <typename Arrival>
std::vector<std::vector<Arrival>> EveryOrderWith(std::vector<Arrival> arrivals, Arrival before,
                                                 Arrival after) {
  std::vector<std::vector<Arrival>> orders;
  do {
    if (std::ranges::find(arrivals, before) < std::ranges::find(arrivals, after)) {
      orders.push_back(arrivals);
    }
  } while (std::ranges::next_permutation(arrivals).found);
  return orders;
}

/// An order's name: its arrivals' names one after another.
template <typename Arrival, size_t Count>
std::string NameOfOrder(const std::vector<Arrival>& order, const char* const (&names)[Count]) {
  std::string name;
  for (const Arrival arrival : order) name += names[ToInt(arrival)];
  return name;
}

std::vector<std::vector<EArrival>> EveryOrderOfArrivals() {
  // The master writes the hearts of a hit after its word of the hit.
  return EveryOrderWith(
      {EArrival::Stray, EArrival::Shared, EArrival::MastersHit, EArrival::MastersHearts},
      EArrival::MastersHit, EArrival::MastersHearts);
}

class MastersHeartsAfterAStray : public MastersGoalHits,
                                 public testing::WithParamInterface<std::vector<EArrival>> {};

// The master's copy counts one heart lost, this client's two. The heart that the master still
// counts was not lost: the goal shows two, plays on, and its board's waves go on; then the goal
// falls when the master's word and this client's count both say so.
TEST_P(MastersHeartsAfterAStray, KeepTheHeartThatTheMasterStillCounts) {
  constexpr int Stray = 20'501, Shared = 20'502;
  Place(Shared, EEnemyType::Normal, Near);
  for (const EArrival arrival : GetParam()) {
    switch (arrival) {
      case EArrival::Stray: Match3::EndPoints[0]->AttackEndPoint(Stray, EEnemyType::Normal); break;
      case EArrival::Shared:
        Match3::EndPoints[0]->AttackEndPoint(Shared, EEnemyType::Normal);
        break;
      case EArrival::MastersHit: MasterHits(Shared, EEnemyType::Normal, 2); break;
      case EArrival::MastersHearts: MasterWritesHearts(2); break;
    }
    Step(3);
  }
  EXPECT_EQ(GoalHp(), 2);
  EXPECT_FALSE(HasEnded());

  // Two more, on both copies.
  for (const int id : {20'503, 20'504}) {
    const int hearts = GoalHp() - 1;
    Place(id, EEnemyType::Normal, Near);
    MasterHits(id, EEnemyType::Normal, hearts);
    MasterWritesHearts(hearts);
    if (hearts > 0) EXPECT_FALSE(HasEnded());
  }
  EXPECT_EQ(GoalHp(), 0);
  EXPECT_TRUE(RunUntil([] { return HasEnded(); }, 3));
}

std::string NameOf(const testing::TestParamInfo<std::vector<EArrival>>& info) {
  return NameOfOrder(info.param, ArrivalNames);
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, MastersHeartsAfterAStray,
                         testing::ValuesIn(EveryOrderOfArrivals()), NameOf);

/// What reaches this client of two enemies that reach its goal on both copies: its own copy's
/// arrival of each, and the master's word of each hit with the hearts it writes after.
enum class EOwnOrMasters { OwnFirst, OwnSecond, MastersFirst, MastersSecond };
constexpr const char* OwnOrMastersNames[] = {"OwnFirst", "OwnSecond", "MastersFirst",
                                             "MastersSecond"};

void PrintTo(EOwnOrMasters arrival, std::ostream* out) {
  *out << OwnOrMastersNames[ToInt(arrival)];
}

std::vector<std::vector<EOwnOrMasters>> EveryOrderOfTwoHits() {
  // The master tells of its hits in the order that it counted them.
  return EveryOrderWith({EOwnOrMasters::OwnFirst, EOwnOrMasters::OwnSecond,
                         EOwnOrMasters::MastersFirst, EOwnOrMasters::MastersSecond},
                        EOwnOrMasters::MastersFirst, EOwnOrMasters::MastersSecond);
}

class MastersWordOfTwoHits : public MastersGoalHits,
                             public testing::WithParamInterface<std::vector<EOwnOrMasters>> {};

// A copy of the road ahead of the master's lets both enemies through before the master's word of
// either comes; one behind it hears of a hit before its own enemy arrives. Either way both cost
// the goal a heart, and the goal shows the master's count once its word of both has come.
TEST_P(MastersWordOfTwoHits, CostTheGoalTwoHeartsInEveryOrder) {
  constexpr int First = 20'601, Second = 20'602;
  Place(First, EEnemyType::Normal, Near);
  Place(Second, EEnemyType::Normal, Near);
  for (const EOwnOrMasters arrival : GetParam()) {
    switch (arrival) {
      case EOwnOrMasters::OwnFirst:
        Match3::EndPoints[0]->AttackEndPoint(First, EEnemyType::Normal);
        break;
      case EOwnOrMasters::OwnSecond:
        Match3::EndPoints[0]->AttackEndPoint(Second, EEnemyType::Normal);
        break;
      case EOwnOrMasters::MastersFirst:
        MasterHits(First, EEnemyType::Normal, 2);
        MasterWritesHearts(2);
        break;
      case EOwnOrMasters::MastersSecond:
        MasterHits(Second, EEnemyType::Normal, 1);
        MasterWritesHearts(1);
        break;
    }
    Step(3);
  }
  EXPECT_EQ(GoalHp(), 1);
  EXPECT_FALSE(HasEnded());
}

std::string NameOfTwoHits(const testing::TestParamInfo<std::vector<EOwnOrMasters>>& info) {
  return NameOfOrder(info.param, OwnOrMastersNames);
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, MastersWordOfTwoHits, testing::ValuesIn(EveryOrderOfTwoHits()),
                         NameOfTwoHits);

/// Who the match's end named the winner, as the result is told.
struct EndWatch : ObserverManager::IReceiver {
  EndWatch() { ObserverManager::Instance()->Register(this, EObserverKey::DefenceGameEnd); }
  ~EndWatch() override { ObserverManager::Instance()->Unregister(this); }
  void OnReceive(EObserverKey key, Hashtable& param) override { Winner = param.Get(key, -1); }
  int Winner = -1;
};

// The master gives up and plays on: its word would bring this client's goal down under the alert of
// its give-up, each hit borne out by an enemy at the goal here. The give-up decided the match:
// under its alert the giver's word moves nothing, the goal stands, and taking the alert ends the
// match as this player's win. It ended as a defeat, claimed so, with the alert shut by the end; and
// then, with the end barred, the goal fell behind the alert.
TEST_F(MastersGoalHits, ThatFallUnderTheAlertOfTheMastersGiveUpEndNothing) {
  const EndWatch end;
  PeerSends({uint8_t{30}});
  Step(3);
  ASSERT_TRUE(IsVisible("PopupAlert"));
  for (int hit = 0; hit < 3; ++hit) {
    MasterHits(Place(20'301 + hit, EEnemyType::Normal, Near), EEnemyType::Normal, 2 - hit);
    MasterWritesHearts(2 - hit);
  }
  Step(10);
  EXPECT_EQ(GoalHp(), 3);
  ASSERT_FALSE(HasEnded()) << "ended with board " << end.Winner << " the winner";
  ASSERT_TRUE(IsVisible("PopupAlert"));
  Do("tap PopupAlert/btnOk");
  ASSERT_TRUE(RunUntil([] { return HasEnded(); }, 1));
  EXPECT_TRUE(RunUntil([&] { return end.Winner != -1; }, 3));
  EXPECT_EQ(end.Winner, Match3Config::LocalUserGroupId);
}

/// The game plays a co-op as the guest.
class CoOpPartner : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest(EGameType::CoOp);
    StartWaves();
  }
};

// A co-op has no give-up, and the backend counts none in one. A partner that sends the versus's
// give-up anyway, in the room or in the name of one gone, is one that leaves at most: the match
// plays on alone. It ended at once, under "The other player has surrendered.", and was claimed.
TEST_F(CoOpPartner, WhoSaysItGivesUpEndsNothing) {
  Testing::AllowError("");
  RunFor(2);
  PeerSends({uint8_t{30}});
  RunFor(1);
  EXPECT_FALSE(IsVisible("PopupAlert"));
  EXPECT_EQ(GameManager::Instance()->Status, GameManager::EStatus::InGamePlaying);
  hooks.Withdrawals = {{.UserId = "peer", .FromMatchId = "theirs", .HasGivenUp = true}};
  RunFor(3);
  EXPECT_FALSE(IsVisible("PopupAlert"));
  EXPECT_EQ(GameManager::Instance()->Status, GameManager::EStatus::InGamePlaying);
}

}  // namespace
}  // namespace Lumaris
