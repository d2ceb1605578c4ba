#include <array>
#include <climits>
#include <functional>
#include <map>

#include "base/Text.h"
#include "game/app/GameManager.h"
#include "game/app/LoadingView.h"
#include "game/combat/anchors/LineAnchorPool.h"
#include "game/combat/anchors/StepAnchors.h"
#include "game/combat/enemies/EnemyHitData.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/combat/enemies/Match3EnemyController.h"
#include "game/combat/waves/WaveSystem.h"
#include "game/framework/config/GameConfig.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/lobby/LobbyMain.h"
#include "game/match/Match3.h"
#include "game/match/Match3BridgeData.h"
#include "game/match/Match3Pool.h"
#include "game/match/arrangement/BlockArranger.h"
#include "game/match/board/IndexUtil.h"
#include "game/match/defence/DefenceData.h"
#include "game/match/stage/StageData.h"
#include "game/presentation/board/BlockObject.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/events/RaiseEvents.h"
#include "game/realtime/rejoin/Match3RejoinData.h"
#include "game/realtime/sync/SharedObjectType.h"
#include "game/skills/Match3BlockSkillController.h"
#include "realtime/RelayTest.h"
#include "stage/MatchStage.h"
#include "support/ScreenTree.h"

namespace Lumaris {
namespace {

using testing::Contains;

/// The game has been in the peer's room "theirs", as actor 2.
class Rejoin : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    JoinPeer();
    relay->LeaveRoom(true);
    RunFor(0.1);
  }

  int Attempts() const { return CountRequests("/log/append", "[Relay] Reconnect"); }
};

TEST_F(Rejoin, FailsAtOnceWhenTheRoomIsGoneOrTheJoinIsRefused) {
  hooks.JoinResult = RoomHookResult::JoinRoomFailByMatchId;
  EXPECT_FALSE(Await(relay->TryRejoin("theirs"), 1));
  peer.Disconnect();
  EXPECT_FALSE(Await(relay->TryRejoin("theirs"), 1));
  EXPECT_FALSE(relay->IsTryingReconnect());
  RunFor(0.2);
  EXPECT_EQ(Attempts(), 2);
  EXPECT_TRUE(Rooms().IsOffline());
}

TEST_F(Rejoin, GivesUpAfterFourAttemptsWithoutAUsableSnapshot) {
  Testing::ExpectError("snapshot is malformed");
  const Task<bool> rejoin = relay->TryRejoin("theirs");
  RunFor(1);
  peer.RaiseEvent(101, {uint8_t{3}, Bytes{'B', 'Z', 'h', '3', 0}}, EReceivers::Others);
  EXPECT_FALSE(Await(rejoin, 45));
  EXPECT_EQ(Attempts(), 4);
  EXPECT_FALSE(RelayNetwork::InRoom());
}

TEST_F(Rejoin, EndsWithoutSearchingForAStrangerWhenTheOpponentLeaves) {
  const Task<bool> rejoin = relay->TryRejoin("theirs");
  RunFor(1);
  peer.Disconnect();
  EXPECT_FALSE(Await(rejoin, 12));
  EXPECT_EQ(Attempts(), 1);
  EXPECT_EQ(matchCount, 0);
}

TEST_F(Rejoin, KeepsStartingOverUntilTheOldLinkIsDropped) {
  Testing::RecordingClient oldLink("me", std::make_unique<EmbeddedRoomTransport>(service));
  oldLink.Identity.GameVersion = peer.Identity.GameVersion;
  oldLink.Connect();
  oldLink.Poll(0);
  oldLink.RejoinRoom("theirs");

  const Task<bool> rejoin = relay->TryRejoin("theirs");
  RunFor(5);
  EXPECT_TRUE(rejoin.IsRunning());
  EXPECT_GT(Attempts(), 4);
  oldLink.Disconnect();
  EXPECT_TRUE(RunUntil(RelayNetwork::InRoom, 1));
}

TEST_F(Rejoin, GoesOnAfterALostConnectionOnceThePlayerHasSeenTheAlert) {
  const Task<bool> rejoin = relay->TryRejoin("theirs");
  RunFor(1);
  link->Link.Send({0xff});
  Do("until PopupAlert\nwait 20");
  EXPECT_EQ(Attempts(), 1);
  Do("tap PopupAlert/btnOk");
  EXPECT_TRUE(RunUntil(RelayNetwork::InRoom, 2));
  EXPECT_TRUE(rejoin.IsRunning());
}

// A link that breaks before the service has answered the rejoin, before its welcome or after,
// is one failed attempt: the player is told only when the last attempt's breaks too.
TEST_F(Rejoin, CountsALinkThatBreaksUnansweredAsOneAttemptAndTellsOnlyTheLast) {
  struct Case {
    int opensThatBreak, joinsThatBreak;
  };
  for (const auto& [opens, joins] : {Case{3, 0}, Case{0, 3}, Case{2, 1}, Case{4, 0}, Case{1, 3}}) {
    SCOPED_TRACE(Format("{0} opens and {1} joins break", opens, joins));
    // Each attempt's link says hello first.
    const auto attempts = [this, before = link->All<RoomMessage::Hello>().size()] {
      return static_cast<int>(link->All<RoomMessage::Hello>().size() - before);
    };
    link->OpensThatBreak = opens;
    link->JoinsThatBreak = joins;
    const Task<bool> rejoin = relay->TryRejoin("theirs");
    if (opens + joins < 4) {
      EXPECT_TRUE(RunUntil(RelayNetwork::InRoom, 5));
      EXPECT_FALSE(IsVisible("PopupAlert"));
      EXPECT_EQ(attempts(), opens + joins + 1);
    } else {
      Do("until PopupAlert 5");
      EXPECT_EQ(attempts(), 4);
      Do("tap PopupAlert/btnOk");
      EXPECT_TRUE(RunUntil(RelayNetwork::InRoom, 5));
    }
    EXPECT_TRUE(rejoin.IsRunning());
    relay->LeaveRoom(true);
    RunFor(0.1);
  }
}

TEST_F(Rejoin, OutlastsAServiceThatCannotBeReachedForAMinute) {
  link->IsUnreachable = true;
  const Task<bool> rejoin = relay->TryRejoin("theirs");
  // Each broken link is told; the player's OK tries again.
  for (int second = 0; second < 60; ++second) {
    RunFor(1);
    if (IsVisible("PopupAlert")) Do("tap PopupAlert/btnOk");
  }
  EXPECT_TRUE(rejoin.IsRunning());
  EXPECT_GT(Attempts(), 4);
  link->IsUnreachable = false;
  Do("tap PopupAlert/btnOk");
  EXPECT_TRUE(RunUntil(RelayNetwork::InRoom, 2));
  EXPECT_TRUE(rejoin.IsRunning());
}

TEST_F(Rejoin, ANewRunStopsTheOldOneWithoutAnAnswer) {
  const Task<bool> first = relay->TryRejoin("theirs");
  RunFor(1);
  peer.Disconnect();
  EXPECT_FALSE(Await(relay->TryRejoin("theirs")));
  EXPECT_TRUE(first.IsStopped());
}

/// The peer has dropped out of a running match, and has just come back.
class OpponentsRejoin : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest();
    WaveSystem::Instance()->Step.assign(2, EWaveStep::Wave);
    SetBoard("r3 y1 M G");
    PeerSends({uint8_t{19}, 0, 1, 500, std::vector{20001, 30001}, SpawnDelaysMs()});
    BeforeThePeerLeaves();
    peer.LeaveRoom();
    Step(3);
    ASSERT_TRUE(relay->OpponentLeave());
    BeforeThePeerReturns();
    peer.RejoinRoom("theirs");
    ASSERT_TRUE(RunUntil([&] { return Snapshot() != nullptr; }, 2));
  }

  /// Of the peer's last spawn, on each board.
  virtual std::vector<int> SpawnDelaysMs() const { return {0, 0}; }
  virtual void BeforeThePeerLeaves() {}
  virtual void BeforeThePeerReturns() {}

  /// Rebuilds the match here from the snapshot, as the peer does.
  void RebuildFromTheSnapshot() {
    const auto snapshot = Snapshot();
    DisposeMatch();
    Match3::RejoinData = snapshot;
    RejoinMatch();
    Step(3);
  }

  std::shared_ptr<Match3RejoinData> Snapshot() const {
    for (const RoomEvent& event : peer.Events) {
      const auto offer = RejoinMatch3Event::Parse(event.Payload);
      if (offer && offer->Id == 3) return Match3RejoinData::Decode(offer->SerializedData);
    }
    return nullptr;
  }

  static bool IsPaused() {
    return GameManager::Instance()->Status == GameManager::EStatus::InGamePause;
  }
};

TEST_F(OpponentsRejoin, HoldsTheMatchUntilTheyConfirm) {
  EXPECT_THAT(hooks.Checks, testing::ElementsAre(WireList{2003, "me"}, WireList{2001, "peer"},
                                                 WireList{2002, "peer"}));
  RunFor(4);
  EXPECT_TRUE(IsPaused());
  PeerSends({uint8_t{4}, true});
  EXPECT_FALSE(IsPaused());
  EXPECT_TRUE(RunUntil([] { return !IsVisible("PopupLoading"); }, 1));
}

TEST_F(OpponentsRejoin, ResumesAloneAfterFiveSeconds) {
  EXPECT_TRUE(RunUntil([] { return !IsPaused(); }, 5.1));
}

TEST_F(OpponentsRejoin, SendsASnapshotThatRebuildsTheSameMatch) {
  const auto snapshot = Snapshot();
  const int towerId = Block(0).BlockId;
  RebuildFromTheSnapshot();

  ExpectSound(0);
  ExpectSound(1);
  EXPECT_EQ(std::tuple(Block(0).BlockId, Block(0).Level, Block(2).Type),
            std::tuple(towerId, 3, EBlockType::Meteo));
  const auto again = Match3RejoinData::Decode(Match3RejoinData::CreateRejoinData());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->RandomBlockDataTick, snapshot->RandomBlockDataTick);
  EXPECT_EQ(again->BlockIdTick, snapshot->BlockIdTick);
  EXPECT_EQ(again->PointData, snapshot->PointData);
  EXPECT_TRUE(Match3::Enemies[0]->GetEnemyById(30001));
  EXPECT_TRUE(Match3::Enemies[1]->GetEnemyById(20001));
}

/// The same, with the peer's last spawn still on its way to the roads here when the peer returns.
class OpponentsRejoinWhileEnemiesAreOnTheirWay : public OpponentsRejoin {
 protected:
  std::vector<int> SpawnDelaysMs() const override { return {1000, 1000}; }
};

TEST_F(OpponentsRejoinWhileEnemiesAreOnTheirWay, SendsASnapshotThatHoldsThem) {
  // Else the enemies would walk, and be killed and paid for, on this side alone.
  RebuildFromTheSnapshot();
  EXPECT_TRUE(Match3::Enemies[0]->GetEnemyById(30001));
  EXPECT_TRUE(Match3::Enemies[1]->GetEnemyById(20001));
}

/// The same, with the peer, the master, a wave ahead of the game when its link broke: the room
/// counts the enemies still to come of the peer's wave, more than the game's own wave has.
class OpponentsRejoinFromALaterWave : public OpponentsRejoin {
 protected:
  void BeforeThePeerLeaves() override {
    const DefenceData& stage = CurrentDefenceData();
    const int own = WaveSystem::Instance()->CurrentWave();
    int wave = own + 1;
    while (stage.GetRepeatCount(wave) <= stage.GetRepeatCount(own)) ++wave;
    peer.SetRoomProperties({{"CW", wave}, {"EC", stage.GetRepeatCount(wave)}});
    Step(3);
  }
};

TEST_F(OpponentsRejoinFromALaterWave, LeavesTheRoomCountingTheEnemiesOfTheWaveThatItNames) {
  // The returner rebuilds the wave that the room names with the count that it holds, and would
  // refuse a count that its wave cannot have.
  const WireTable& room = peer.CurrentRoom()->Properties;
  ASSERT_TRUE(room.FindAs<int>("CW") && room.FindAs<int>("EC"));
  const int wave = *room.FindAs<int>("CW");
  EXPECT_EQ(wave, WaveSystem::Instance()->CurrentWave());
  EXPECT_THAT(
      *room.FindAs<int>("EC"),
      testing::AllOf(testing::Ge(0), testing::Le(CurrentDefenceData().GetRepeatCount(wave))));
}

/// The same, with a mine thrown here a moment before the peer returns, still flying to the road.
class OpponentsRejoinWhileAMineFlies : public OpponentsRejoin {
 protected:
  void BeforeThePeerReturns() override {
    const Ref<LineAnchorObject> mine = Await(Match3Pool::LineAnchor()->Get(ELineAnchorType::Mine));
    mine->RegisterSharedObject(ESharedObjectType::LineAnchorMine, 0);
    mineId = mine->SharedId;
    // Far from the enemies' start: a second in the air, and nothing steps on it.
    mine.As<LineAnchorMine>()->Create(-1, {460, 1000}, {56, 1000}, 1, 0, 1);
  }

  int mineId = 0;
};

TEST_F(OpponentsRejoinWhileAMineFlies, SendsASnapshotThatHoldsItOnceItHasLanded) {
  // Else it would lie on this side's road alone, for as long as no enemy came by.
  ASSERT_TRUE(Match3::Skills[0]->GetLineAnchorBySharedId(mineId));
  RebuildFromTheSnapshot();
  EXPECT_TRUE(Match3::Skills[0]->GetLineAnchorBySharedId(mineId));
}

/// The same, with an enemy pushed back far along the road here a moment before the peer returns.
class OpponentsRejoinWhileAnEnemyIsPushedBack : public OpponentsRejoin {
 protected:
  void BeforeThePeerReturns() override {
    Await(Match3::Enemies[0]->CreateEnemy(0, {EEnemyType::Normal, 1000}, PushedId, {664, 300}));
    pushed = Match3::Enemies[0]->GetEnemyById(PushedId);
    // Nearly a second on its way back, round a corner.
    Match3::Enemies[0]->MoveBack(pushed, 900, 1);
  }

  static constexpr int PushedId = 30002;
  Ref<EnemyObject> pushed;
};

TEST_F(OpponentsRejoinWhileAnEnemyIsPushedBack, SendsASnapshotThatHoldsItWhereItsPushEnds) {
  // Else the returner's copy would walk on from half way, ahead of this one by the rest of the
  // push, and the game's pause leaves the push going here.
  EXPECT_FALSE(pushed->MoveLocked());
  const Vec3 here = pushed->LocalPosition();
  RebuildFromTheSnapshot();
  const Ref<EnemyObject> rebuilt = Match3::Enemies[0]->GetEnemyById(PushedId);
  ASSERT_TRUE(rebuilt);
  // Less what it walks in the frames of the rebuild.
  EXPECT_NEAR(glm::distance(Vec2(rebuilt->LocalPosition()), Vec2(here)), 0, 15);
}

/// A series of pushes (the other's magnet word, one push for each of its galaxy power) still
/// under way when the peer returns.
class OpponentsRejoinWhileAnEnemyIsPushedInASeries
    : public OpponentsRejoinWhileAnEnemyIsPushedBack {
 protected:
  void BeforeThePeerReturns() override {
    Await(Match3::Enemies[0]->CreateEnemy(0, {EEnemyType::Normal, 1000}, PushedId, {664, 300}));
    pushed = Match3::Enemies[0]->GetEnemyById(PushedId);
    Match3::Enemies[0]->MoveBack(pushed, 60, 4);
  }
};

TEST_F(OpponentsRejoinWhileAnEnemyIsPushedInASeries, SendsASnapshotThatHoldsItWhereTheSeriesEnds) {
  RunFor(1.5);
  const Vec3 here = pushed->LocalPosition();
  RebuildFromTheSnapshot();
  const Ref<EnemyObject> rebuilt = Match3::Enemies[0]->GetEnemyById(PushedId);
  ASSERT_TRUE(rebuilt);
  EXPECT_NEAR(glm::distance(Vec2(rebuilt->LocalPosition()), Vec2(here)), 0, 15);
}

/// This game dropped out of a co-op match and is back in the room; the peer, who stayed and is
/// the master, has a boss of each kind that strikes cells on its board.
class ReturnersRebuild : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest(EGameType::CoOp);
    WaveSystem::Instance()->Step.assign(2, EWaveStep::Boss);
    for (const auto& [type, id] : Bosses) {
      Await(Match3::Enemies[1]->CreateEnemy(0, {type, 100'000}, id, {56, 900}));
    }
    snapshot = Match3RejoinData::CreateRejoinData();
    // The room as the master wrote it: its phase, its wave, and both boards at their bosses.
    peer.SetRoomProperties({{"CP", 0}, {"CW", 1}, {"WSH", 3}, {"WSL", 3}});
    // The rebuild shows its steps on the loading view, and the HUD's emoticons have no art here.
    Testing::AllowError("emoticon skeleton path is null");
    Await(LoadingView::InitializeAssetInstance(false));
    Await(LobbyMain::InitializeAssetInstance(false));
    relay->LeaveRoom(true);
    RunFor(0.1);
  }

  static constexpr std::pair<EEnemyType, int> Bosses[] = {{EEnemyType::BossMeteo, 20002},
                                                          {EEnemyType::BossChill, 20003},
                                                          {EEnemyType::BossHack, 20004}};
  Bytes snapshot;
};

// What the one who stayed does after its snapshot reaches this side while it rebuilds the match
// counts once the match stands: a meteor or a box that one of its bosses strikes. Dropped, the
// copy here lacked it for good, as only the owner's next full swap repairs a board.
TEST_F(ReturnersRebuild, TakesWhatTheOneWhoStayedDidMeanwhile) {
  using SubId = RaiseMatch3EventSubIds;
  const Bytes cells = {3, 4, 5};
  const auto hasOnEachCell = [&](const std::function<bool(const BlockData&)>& has) {
    return std::ranges::all_of(cells, [&](uint8_t cell) {
      const BlockDataPtr block = Match3::Blocks[1]->DataAt(cell);
      return block && has(*block);
    });
  };
  struct Case {
    const char* Name;
    WireList Event;
    std::function<bool()> IsTaken;
  };
  const Case cases[] = {
      {"a meteor", BossCellsEvent::Create(SubId::EnemySkillCreateWood, 0, Bosses[0].second, cells),
       [&] {
         return hasOnEachCell([](const BlockData& b) { return b.Type == EBlockType::Meteo; });
       }},
      {"an ice box", BossCellsEvent::Create(SubId::CreateIceBox, 0, Bosses[1].second, cells),
       [&] { return hasOnEachCell([](const BlockData& b) { return b.HasIceBox; }); }},
      {"a hacked box", BossCellsEvent::Create(SubId::CreateHackedBox, 0, Bosses[2].second, cells),
       [&] { return hasOnEachCell([](const BlockData& b) { return b.HasHacked; }); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    const Task<bool> rejoin = relay->TryRejoin("theirs");
    ASSERT_TRUE(RunUntil(RelayNetwork::InRoom, 5));
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    RejoinMatch3Event::Create(SubId::RejoinMatch3Game, snapshot),
                    EReceivers::Others);
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent, test.Event, EReceivers::Others);
    ASSERT_TRUE(Await(rejoin, 10));
    EXPECT_TRUE(RunUntil(test.IsTaken, 3));
    relay->LeaveRoom(true);
    RunFor(0.1);
  }
}

// One who stayed whose allowance of holds ran short resumes alone a moment after its snapshot, and
// says so while this side still rebuilds: the rebuilt match goes on at once, not 5 s behind it.
TEST_F(ReturnersRebuild, GoesOnAtOnceWhenTheOneWhoStayedResumedMeanwhile) {
  using SubId = RaiseMatch3EventSubIds;
  const Task<bool> rejoin = relay->TryRejoin("theirs");
  ASSERT_TRUE(RunUntil(RelayNetwork::InRoom, 5));
  peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                  RejoinMatch3Event::Create(SubId::RejoinMatch3Game, snapshot), EReceivers::Others);
  peer.RaiseEvent(RaiseEventIds::Match3CustomEvent, PauseGameEvent::Create(SubId::PauseGame, false),
                  EReceivers::Others);
  ASSERT_TRUE(RunUntil([&] { return !rejoin.IsRunning(); }, 2)) << "It waited out its 5 s";
  EXPECT_TRUE(Await(rejoin));
  EXPECT_EQ(GameManager::Instance()->Status, GameManager::EStatus::InGamePlaying);
}

// The rebuilt match stands from its first moment, as the match of the one who stayed does while it
// waits, until the two go on together: what the snapshot says is left of a box is left of it when
// play goes on, however long the rebuild and the wait for the other's word took. Begun with its
// clock running, the returner's boxes thawed that much sooner than the other's copies of them.
TEST_F(ReturnersRebuild, KeepsWhatIsLeftOfEachLastingThingUntilTheMatchGoesOn) {
  using SubId = RaiseMatch3EventSubIds;
  constexpr int cell = 10;
  for (const int groupId : {0, 1}) Match3::Blocks[groupId]->SetIceBox(cell, 3);
  Step(3);
  ASSERT_TRUE(Block(cell).HasIceBox);
  const float left = Match3::Blocks[0]->ViewAt(cell)->GetIceBoxRemainTime();
  snapshot = Match3RejoinData::CreateRejoinData();
  const Task<bool> rejoin = relay->TryRejoin("theirs");
  ASSERT_TRUE(RunUntil(RelayNetwork::InRoom, 5));
  peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                  RejoinMatch3Event::Create(SubId::RejoinMatch3Game, snapshot), EReceivers::Others);
  ASSERT_TRUE(RunUntil(
      [] {
        return Match3::Initialized &&
               GameManager::Instance()->Status == GameManager::EStatus::InGamePause;
      },
      5));
  RunFor(2);
  peer.RaiseEvent(RaiseEventIds::Match3CustomEvent, PauseGameEvent::Create(SubId::PauseGame, false),
                  EReceivers::Others);
  ASSERT_TRUE(RunUntil(
      [] { return GameManager::Instance()->Status == GameManager::EStatus::InGamePlaying; }, 2));
  // The snapshot carries the boxes of the board that it gives back; the frames of the rebuild
  // before its pause took some of their time without the stand.
  int boxes = 0;
  for (const int groupId : {0, 1}) {
    if (!Block(cell, groupId).HasIceBox) continue;
    ++boxes;
    EXPECT_NEAR(Match3::Blocks[groupId]->ViewAt(cell)->GetIceBoxRemainTime(), left, 0.005)
        << groupId;
  }
  EXPECT_GT(boxes, 0);
  EXPECT_TRUE(Await(rejoin, 2));
}

// A snapshot that comes again and again, at every frame, rebuilds the match once, and nothing that
// the one who stayed does after it is lost: one that came as the rebuild ended began another,
// which held what came meanwhile and dropped it once it found the attempt over.
TEST_F(ReturnersRebuild, TakesOneSnapshotHoweverOftenItComesAndLosesNothingAfterIt) {
  using SubId = RaiseMatch3EventSubIds;
  const Task<bool> rejoin = relay->TryRejoin("theirs");
  ASSERT_TRUE(RunUntil(RelayNetwork::InRoom, 5));
  // Each frame the snapshot again, and an enemy of its own on the road of the one who stayed, until
  // a few frames after the rejoin.
  std::vector<int> spawned;
  for (int framesAfter = 0; framesAfter < 10 && spawned.size() < 200;) {
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    RejoinMatch3Event::Create(SubId::RejoinMatch3Game, snapshot),
                    EReceivers::Others);
    const int id = 20100 + static_cast<int>(spawned.size());
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    SpawnEnemyOneGroupOnlyEvent::Create(SubId::SpawnEnemyOneGroupOnly, 0, 1,
                                                        {EEnemyType::Normal, 100'000}, id),
                    EReceivers::Others);
    // The one who stayed resumes at once, as one whose allowance of holds ran short does.
    if (spawned.empty()) {
      peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                      PauseGameEvent::Create(SubId::PauseGame, false), EReceivers::Others);
    }
    spawned.push_back(id);
    Step();
    if (!rejoin.IsRunning()) ++framesAfter;
  }
  ASSERT_FALSE(rejoin.IsRunning());
  EXPECT_TRUE(Await(rejoin));
  RunFor(0.5);
  std::vector<int> missing;
  for (const int id : spawned) {
    if (!Match3::Enemies[1]->GetEnemyById(id)) missing.push_back(id);
  }
  EXPECT_THAT(missing, testing::IsEmpty()) << "of " << spawned.size();
}

// The hits of the one who stayed on an enemy that this side rebuilds land on it once, whenever they
// come: those dealt before its snapshot are in the hit points it carries, and those dealt after it,
// while the enemies here are still being made, land once they stand. Kept for an enemy not yet
// made and never landed, the copy here stood above the other's for good.
TEST_F(ReturnersRebuild, LandsEachHitOfTheOneWhoStayedOnceOnTheEnemiesItRebuilds) {
  using SubId = RaiseMatch3EventSubIds;
  constexpr int Boss = Bosses[0].second;
  constexpr int Damage = 34;
  const auto hit = [&] {
    peer.RaiseEvent(
        RaiseEventIds::Match3CustomEvent,
        HitEnemyEvent::Create(SubId::HitEnemy, 0, Boss, {.AttackDamage = Damage}, false, false),
        EReceivers::Others);
  };
  struct Case {
    const char* Name;
    int Before, WithTheSnapshot, EachFrame;
  };
  for (const Case& test :
       {Case{"none", 0, 0, 0}, Case{"before the snapshot", 3, 0, 0},
        Case{"with the snapshot", 0, 2, 0}, Case{"each frame", 0, 0, 1}, Case{"all", 2, 2, 1}}) {
    SCOPED_TRACE(test.Name);
    const Task<bool> rejoin = relay->TryRejoin("theirs");
    ASSERT_TRUE(RunUntil(RelayNetwork::InRoom, 5));
    for (int i = 0; i < test.Before; ++i) hit();
    Step();
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    RejoinMatch3Event::Create(SubId::RejoinMatch3Game, snapshot),
                    EReceivers::Others);
    int after = 0;
    for (; after < test.WithTheSnapshot; ++after) hit();
    // Every frame until a few after the rebuild ends.
    for (int framesAfter = 0; framesAfter < 5;) {
      for (int i = 0; i < test.EachFrame; ++i, ++after) hit();
      Step();
      if (!rejoin.IsRunning()) ++framesAfter;
    }
    EXPECT_TRUE(Await(rejoin));
    RunFor(0.5);
    const Ref<EnemyObject> boss = Match3::Enemies[1]->GetEnemyById(Boss);
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->EnemyData.Hp, 100'000 - Damage * after) << "of " << after << " after";
    relay->LeaveRoom(true);
    RunFor(0.1);
  }
}

/// What the one who stayed wrote in the room for the enemies of the wave still to come, from the
/// count that its own table gives the wave, and the most of them that the returner may spawn: a
/// number, or -1 for the whole wave of the returner's own table.
/// This game drops out of the peer's room and rebuilds from the snapshot that the peer, who stayed,
/// offers it: its own board from what the other kept of it, the other's from the other's own.
class ReturnersCells : public RelayTest, public testing::WithParamInterface<EGameType> {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest(GetParam());
    WaveSystem::Instance()->Step.assign(2, EWaveStep::Wave);
    peer.SetRoomProperties({{"CP", 0}, {"CW", 1}});
    // The rebuild shows its steps on the loading view, and the HUD's emoticons have no art here.
    Testing::AllowError("emoticon skeleton path is null");
    Await(LoadingView::InitializeAssetInstance(false));
    Await(LobbyMain::InitializeAssetInstance(false));
  }

  using Cell = std::tuple<int, EBlockType, int, int, bool, bool>;
  /// What the other client holds of each block: its id, kind, level, power and boxes.
  static std::vector<Cell> Cells(int groupId) {
    std::vector<Cell> cells;
    for (const int index : IndexUtil::AllIndexes()) {
      const BlockData& block = Block(index, groupId);
      cells.emplace_back(block.BlockId, block.Type, block.Level, block.GalaxyPower, block.HasIceBox,
                         block.HasHacked);
    }
    return cells;
  }

  /// The seconds left of each box, in cell order.
  static std::vector<float> BoxSeconds(int groupId) {
    std::vector<float> seconds;
    for (const int index : IndexUtil::AllIndexes()) {
      const Ref<BlockObject> view = Match3::Blocks[groupId]->ViewAt(index);
      if (Block(index, groupId).HasIceBox) seconds.push_back(view->GetIceBoxRemainTime());
      if (Block(index, groupId).HasHacked) seconds.push_back(view->GetHackedBoxRemainTime());
    }
    return seconds;
  }
};

// Every kind of block at every level, with and without a raised power, and plain blocks and towers
// boxed by a boss a moment before, their boxes still appearing, come back on both boards as the
// one who stayed holds them. A meteor or a galaxy power block keeps the level of the block that
// it was made from; written without it, it came back a level-1 tower, one level above the other's,
// until its owner's next swap.
TEST_P(ReturnersCells, ComeBackAsTheOneWhoStayedHoldsThem) {
  using SubId = RaiseMatch3EventSubIds;
  constexpr std::string_view Kinds = "rygbpxGM";
  constexpr int Levels = Match3Config::MaxBlockLevel + 1;
  const int perRound = 2 * StageData::BlockTotal;
  for (int first = 0; first < std::ssize(Kinds) * Levels; first += perRound) {
    std::array<std::vector<Cell>, 2> held;
    for (const int groupId : {0, 1}) {
      std::string layout;
      for (const int index : IndexUtil::AllIndexes()) {
        const int n = first + groupId * StageData::BlockTotal + index;
        layout += Format("{0}{1} ", Kinds[n % Kinds.size()], n / Kinds.size() % Levels);
      }
      SetBoard(layout, groupId);
      const Ref<BlockWrapper> blocks = Match3::Blocks[groupId];
      for (const int index : IndexUtil::AllIndexes()) {
        if (index % 3 == 0) blocks->SetGalaxyPowerValue(index, 2 + index % 4);
        const BlockData& block = Block(index, groupId);
        if (!IsNormalBlock(block.Type) || block.IsBoxed()) continue;
        // As many as a boss keeps boxed, for less than its boxes last.
        if (index % 10 == 1) blocks->SetIceBox(index, 5);
        if (index % 10 == 3) blocks->SetHackedBox(index, 5);
      }
    }
    Step(3);
    std::array<std::vector<float>, 2> boxSeconds;
    for (const int groupId : {0, 1}) {
      held[groupId] = Cells(groupId);
      boxSeconds[groupId] = BoxSeconds(groupId);
      ASSERT_FALSE(boxSeconds[groupId].empty()) << "board " << groupId;
    }
    const Bytes snapshot = Match3RejoinData::CreateRejoinData();
    relay->LeaveRoom(true);
    RunFor(0.1);

    const Task<bool> rejoin = relay->TryRejoin("theirs");
    ASSERT_TRUE(RunUntil(RelayNetwork::InRoom, 5));
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    RejoinMatch3Event::Create(SubId::RejoinMatch3Game, snapshot),
                    EReceivers::Others);
    peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                    PauseGameEvent::Create(SubId::PauseGame, false), EReceivers::Others);
    ASSERT_TRUE(Await(rejoin, 10));
    Step(3);
    for (const int groupId : {0, 1}) {
      EXPECT_EQ(Cells(groupId), held[groupId]) << "board " << groupId << " from " << first;
      const std::vector<float> seconds = BoxSeconds(groupId);
      ASSERT_EQ(seconds.size(), boxSeconds[groupId].size());
      for (size_t box = 0; box < seconds.size(); ++box) {
        EXPECT_NEAR(seconds[box], boxSeconds[groupId][box], 0.1) << "board " << groupId;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, ReturnersCells, testing::Values(EGameType::Pvp, EGameType::CoOp),
                         [](const auto& info) {
                           return info.param == EGameType::Pvp ? "Versus" : "CoOp";
                         });

struct WrittenCount {
  const char* Name;
  std::function<WireValue(int whole)> Count;
  int AtMost;
};

const WrittenCount WrittenCounts[] = {
    {"NoneLeft", [](int) { return 0; }, 0},
    {"OneLeft", [](int) { return 1; }, 1},
    {"AsManyAsItHas", [](int whole) { return whole; }, -1},
    {"OneMoreThanItHas", [](int whole) { return whole + 1; }, -1},
    {"TheLargestNumber", [](int) { return INT_MAX; }, -1},
    {"MinusOne", [](int) { return -1; }, -1},
    {"TheSmallestNumber", [](int) { return INT_MIN; }, -1},
    {"AText", [](int) { return std::string("0"); }, -1},
    {"AFraction", [](int) { return 0.5f; }, -1},
    {"AByte", [](int) { return uint8_t{0}; }, -1},
    {"AList", [](int) { return std::vector<int>{0}; }, -1},
};

/// This game drops out of the peer's room and comes back to the match, whose room the peer, who
/// stayed and is the master, wrote as it liked; then the peer hands it the role.
class ReturnerGivenTheRole : public RelayTest,
                             public testing::WithParamInterface<std::tuple<EGameType, size_t>> {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest(std::get<0>(GetParam()));
    WaveSystem::Instance()->Step.assign(2, EWaveStep::Wave);
    snapshot = Match3RejoinData::CreateRejoinData();
    // The rebuild shows its steps on the loading view, and the HUD's emoticons have no art here.
    Testing::AllowError("emoticon skeleton path is null");
    Await(LoadingView::InitializeAssetInstance(false));
    Await(LobbyMain::InitializeAssetInstance(false));
    // Values dropped are logged.
    Testing::AllowError("[RelayHelper]");
    relay->LeaveRoom(true);
    RunFor(0.1);
  }

  /// Of the spawns that this game, as the master, told the peer of since the last look.
  std::map<int, int> SpawnsByWave() {
    std::map<int, int> spawns;
    for (const RoomEvent& event : std::exchange(peer.Events, {})) {
      if (event.Code != RaiseEventIds::Match3CustomEvent || event.Payload.size() < 2 ||
          event.Payload[0] != WireValue(RaiseMatch3EventSubIds::SpawnEnemyEvent)) {
        continue;
      }
      if (const int* wave = std::get_if<int>(&event.Payload[1])) ++spawns[*wave];
    }
    return spawns;
  }

  /// As towers would: no enemy reaches a goal, so that the match lasts the waves.
  static void ClearTheRoads() {
    for (const int group : {0, 1}) {
      for (const Ref<EnemyObject>& enemy : Match3::Enemies[group]->GetAttackableEnemies()) {
        enemy->Hit(EnemyHitData::CreateBySkill(group, *enemy, enemy->EnemyData.Hp, 0,
                                               EEnemyHitBy::SkillFire, -1));
      }
    }
  }

  Bytes snapshot;
};

// What the room holds of the wave's enemies still to come is taken at a return within what the
// wave brings, and for that wave alone: whatever the one who stayed wrote there, the returner that
// is handed the role spawns no more of the wave than it has, and at least the whole of every later
// wave (their children come besides).
TEST_P(ReturnerGivenTheRole, SpawnsAtMostTheRoomsWaveAndEveryWaveAfterItWhole) {
  using SubId = RaiseMatch3EventSubIds;
  constexpr int Wave = 2;
  const WrittenCount& written = WrittenCounts[std::get<1>(GetParam())];
  peer.SetRoomProperties({{"CP", 0},
                          {"CW", Wave},
                          {"EC", written.Count(CurrentDefenceData().GetRepeatCount(Wave))},
                          {"WSH", ToInt(EWaveStep::Wave)},
                          {"WSL", ToInt(EWaveStep::Wave)}});
  const Task<bool> rejoin = relay->TryRejoin("theirs");
  ASSERT_TRUE(RunUntil(RelayNetwork::InRoom, 5));
  peer.RaiseEvent(RaiseEventIds::Match3CustomEvent,
                  RejoinMatch3Event::Create(SubId::RejoinMatch3Game, snapshot), EReceivers::Others);
  ASSERT_TRUE(Await(rejoin, 10));
  ASSERT_EQ(WaveSystem::Instance()->CurrentWave(), Wave);
  // The rebuilt stage's.
  std::array<int, 3> counts{};
  for (int wave = 0; wave < 3; ++wave) {
    counts[wave] = CurrentDefenceData().GetRepeatCount(Wave + wave);
  }
  peer.RaiseEvent(RaiseEventIds::Match3CustomEvent, PauseGameEvent::Create(SubId::PauseGame, false),
                  EReceivers::Others);
  SpawnsByWave();
  ASSERT_TRUE(peer.SetMasterClient(Rooms().LocalActorNumber()));
  ASSERT_TRUE(RunUntil([] { return RelayHelper::HasAuthority(); }, 2));

  std::map<int, int> spawns;
  ASSERT_TRUE(RunUntil(
      [&] {
        ClearTheRoads();
        for (const auto& [wave, count] : SpawnsByWave()) spawns[wave] += count;
        return WaveSystem::Instance()->CurrentWave() > Wave + 2;
      },
      120))
      << "at wave " << WaveSystem::Instance()->CurrentWave();
  EXPECT_LE(spawns[Wave], written.AtMost < 0 ? counts[0] : written.AtMost);
  for (const int later : {1, 2}) {
    EXPECT_GE(spawns[Wave + later], counts[later]) << "wave " << Wave + later;
  }
}

INSTANTIATE_TEST_SUITE_P(, ReturnerGivenTheRole,
                         testing::Combine(testing::Values(EGameType::Pvp, EGameType::CoOp),
                                          testing::Range(size_t{0}, std::size(WrittenCounts))),
                         [](const auto& info) {
                           return Format("{0}{1}", std::get<0>(info.param),
                                         WrittenCounts[std::get<1>(info.param)].Name);
                         });

/// Whether this side's own match has been rebuilt from a snapshot before, in either kind of match.
class PartnerDrop : public RelayTest,
                    public testing::WithParamInterface<std::tuple<EGameType, bool>> {
 protected:
  std::string Toast() { return TextOf("notification/container/txtContents"); }
};

TEST_P(PartnerDrop, IsToldToWhoStaysAndSoIsItsReturn) {
  const auto [type, isRebuilt] = GetParam();
  PlayAsGuest(type);
  if (isRebuilt) {
    const auto snapshot = Match3RejoinData::Decode(Match3RejoinData::CreateRejoinData());
    DisposeMatch();
    Match3::RejoinData = snapshot;
    RejoinMatch();
  }
  peer.LeaveRoom();
  EXPECT_TRUE(RunUntil([&] { return Toast() == LocaleUtil::ToLocale("ERROR_OPPONENT_LEFT"); }, 1));
  peer.RejoinRoom("theirs");
  EXPECT_TRUE(RunUntil(
      [&] { return Toast() == LocaleUtil::ToLocale("NETWORK_STATUS_RECONNECTED_INGAME"); }, 1));
}

INSTANTIATE_TEST_SUITE_P(, PartnerDrop,
                         testing::Combine(testing::Values(EGameType::Pvp, EGameType::CoOp),
                                          testing::Bool()),
                         [](const auto& info) {
                           return Format("{0}{1}", std::get<0>(info.param),
                                         std::get<1>(info.param) ? "AfterARejoin" : "");
                         });

/// How long the other says nothing before the service tells of its going, and what this side is
/// told of it.
struct SilenceBeforeGoing {
  const char* Name;
  double Seconds;
  const char* TextKey;
};

constexpr SilenceBeforeGoing SilencesBeforeGoing[] = {
    // It spoke as it went: it left, for the background, say.
    {"None", 0, "ERROR_OPPONENT_LEFT"},
    // Silent no longer than an honest game in play ever is on a poor link.
    {"ASecondAndAHalf", 1.5, "ERROR_OPPONENT_LEFT"},
    // Its game stood still, and the service let its link go after a time-out of silence.
    {"HalfATimeOut", RoomLinkTimeoutMs / 2000.0, "NETWORK_STATUS_DISCONNECTED_INGAME"},
    {"ATimeOut", RoomLinkTimeoutMs / 1000.0, "NETWORK_STATUS_DISCONNECTED_INGAME"},
};

class PartnerStall : public RelayTest, public testing::WithParamInterface<EGameType> {
 protected:
  std::string Toast() { return TextOf("notification/container/txtContents"); }
};

// A game that stands still for a few seconds is let go by the service, which tells the room that
// it went, and it comes back. It was told as having left the match, which reads as a match won or
// over, before the word that it was back.
TEST_P(PartnerStall, IsToldAsALostConnectionAndOnlyAGoingInGoodOrderAsALeaving) {
  PlayAsGuest(GetParam());
  for (const SilenceBeforeGoing& silence : SilencesBeforeGoing) {
    SCOPED_TRACE(silence.Name);
    PeerSends(DisplayEmoticonEvent::Create(RaiseMatch3EventSubIds::DisplayEmoticon, 1));
    RunFor(silence.Seconds);
    peer.LeaveRoom();
    EXPECT_TRUE(RunUntil([&] { return Toast() == LocaleUtil::ToLocale(silence.TextKey); }, 1))
        << Toast();
    peer.RejoinRoom("theirs");
    EXPECT_TRUE(RunUntil(
        [&] { return Toast() == LocaleUtil::ToLocale("NETWORK_STATUS_RECONNECTED_INGAME"); }, 1));
    // The return's snapshot, and its confirmation, which the peer leaves out: the hold runs out.
    RunFor(6);
  }
}

// A partner that never finished loading and goes: a game says nothing while it loads, so its
// silence is no sign of a broken link, and it is told as having left, as one whose match could
// not be built leaves.
TEST_P(PartnerStall, ThatGoesBeforePlayIsToldAsHavingLeftHoweverLongItWasSilent) {
  PlayAsGuest(GetParam());
  // As the loading screen stands, waiting for the other's word that its match is built.
  GameManager::Instance()->Status = GameManager::EStatus::InGameReady;
  RunFor(RoomLinkTimeoutMs / 1000.0);
  peer.LeaveRoom();
  EXPECT_TRUE(RunUntil([&] { return Toast() == LocaleUtil::ToLocale("ERROR_OPPONENT_LEFT"); }, 1))
      << Toast();
}

INSTANTIATE_TEST_SUITE_P(, PartnerStall, testing::Values(EGameType::Pvp, EGameType::CoOp),
                         [](const auto& info) { return Format("{0}", info.param); });

/// The game's own start, as guest: it builds the match, says so, and waits for the peer's word that
/// the peer has built it too.
class OpponentsBuild : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    Await(LoadingView::InitializeAssetInstance(false));
    Await(LobbyMain::InitializeAssetInstance(false));
    JoinPeer();
    RunFor(0.4);
    const auto deal = [] {
      return ProjectExtensionMethod::ToIntArray(BlockArranger().ArrangeV2());
    };
    Match3::BridgeData = Match3BridgeData::ParseBridgeData(deal(), deal());
    MatchStage::DealCards({decks[0], decks[1]});
    start = GameManager::Instance()->PlayMultiGame();
  }

  /// Whether the start has ended its wait within so many seconds, and the least time of its
  /// loading view.
  bool IsNoLongerAwaitedWithin(double seconds) {
    return RunUntil([] { return !GameManager::Instance()->IsAtStart(); },
                    seconds + GameConfig::LoadingViewExistMaxTime);
  }

  Task<> start;
};

// The word came as this side still built its match, before its link broke, and the rejoin into
// the room where the peer waits keeps it: wiped by the return, it left the start that then waited
// for it waiting until it counted the peer as gone. The peer, at its start too, says it again.
TEST_F(OpponentsBuild, IsStillKnownOnceThisSideIsBackInTheRoom) {
  PeerSends({uint8_t{2}, true});
  ASSERT_TRUE(GameManager::Instance()->IsBuilding());
  ASSERT_TRUE(relay->OpponentMatch3LoadComplete());
  link->Link.Send({0xff});
  Do("until PopupAlert\nwait 0.5\ntap PopupAlert/btnOk");
  ASSERT_TRUE(RunUntil(RelayNetwork::InRoom, 5));
  PeerSends({uint8_t{2}, true});
  EXPECT_TRUE(IsNoLongerAwaitedWithin(1));
  EXPECT_FALSE(relay->OpponentLeave());
}

// The peer went and was back before this side looked, and says nothing of a build: it had begun
// its match, or has none, and takes the match from this side's snapshot. A wait that ends on its
// going, or its word, saw neither, and waited on for a word that never came.
TEST_F(OpponentsBuild, IsNoLongerAwaitedOnceThePeerIsBackForThisSidesMatch) {
  ASSERT_TRUE(RunUntil([] { return !GameManager::Instance()->IsBuilding(); }, 5));
  RunFor(0.1);
  const RoomPlayer other = *Rooms().OtherPlayer();
  link->Injected.push_back(RoomMessage::PlayerLeft{other.ActorNumber});
  link->Injected.push_back(RoomMessage::PlayerEntered{other});
  EXPECT_TRUE(IsNoLongerAwaitedWithin(4));
  EXPECT_FALSE(relay->OpponentLeave());
}

/// What ends the other's absence, once its link broke.
enum class EAbsenceEnd { ItIsBack, TheMatchEnds, ThisOneGoes };

std::string_view AbsenceEndName(EAbsenceEnd end) {
  switch (end) {
    case EAbsenceEnd::ItIsBack: return "ItIsBack";
    case EAbsenceEnd::TheMatchEnds: return "TheMatchEnds";
    case EAbsenceEnd::ThisOneGoes: return "ThisOneGoes";
  }
  return "";
}

/// A match of either kind whose other player is away or silent until the `End` of it, and the
/// standing word that this game shows meanwhile.
template <typename End>
class PartnersWord : public RelayTest,
                     public testing::WithParamInterface<std::tuple<EGameType, End>> {
 protected:
  std::string Shown() { return ToastIn(Do("tree")); }
};

using PartnerAway = PartnersWord<EAbsenceEnd>;

// The word that the other had lost its connection went after 2 s, while the match went on
// without it, the other still away: it stands for as long as it is true, and no longer.
TEST_P(PartnerAway, IsToldOfForAsLongAsItLasts) {
  const auto [type, end] = GetParam();
  PlayAsGuest(type);
  PeerSends(DisplayEmoticonEvent::Create(RaiseMatch3EventSubIds::DisplayEmoticon, 1));
  RunFor(RoomLinkTimeoutMs / 1000.0);
  peer.LeaveRoom();
  const std::string lost = LocaleUtil::ToLocale("NETWORK_STATUS_DISCONNECTED_INGAME");
  ASSERT_TRUE(RunUntil([&] { return Shown() == lost; }, 1)) << Shown();
  // Far longer than a toast stands.
  for (int second = 1; second <= 20; ++second) {
    RunFor(1);
    ASSERT_EQ(Shown(), lost) << "after " << second << " s";
  }
  std::string told;
  switch (end) {
    case EAbsenceEnd::ItIsBack:
      peer.RejoinRoom("theirs");
      told = LocaleUtil::ToLocale("NETWORK_STATUS_RECONNECTED_INGAME");
      break;
    case EAbsenceEnd::TheMatchEnds:
      GameManager::Instance()->EndGame(Match3Config::LocalUserGroupId);
      break;
    // As this one's own link breaks, or its game goes to the background.
    case EAbsenceEnd::ThisOneGoes: relay->LeaveRoom(true); break;
  }
  // In, or gone, whichever way it was sliding.
  RunFor(0.6);
  EXPECT_EQ(Shown(), told);
}

INSTANTIATE_TEST_SUITE_P(, PartnerAway,
                         testing::Combine(testing::Values(EGameType::Pvp, EGameType::CoOp),
                                          testing::Values(EAbsenceEnd::ItIsBack,
                                                          EAbsenceEnd::TheMatchEnds,
                                                          EAbsenceEnd::ThisOneGoes)),
                         [](const auto& info) {
                           return Format("{0}{1}", std::get<0>(info.param),
                                         AbsenceEndName(std::get<1>(info.param)));
                         });

/// How the other's silence in play ends, if it does.
enum class ESilenceEnd { ItSpeaksAgain, ItsLinkIsLetGo };

using PartnerSilent = PartnersWord<ESilenceEnd>;

// The other says nothing in play, its link still in the room: the word that it lost its connection
// comes once it has been silent for the link's time-out, not when the service lets the link go,
// which came 6 to 10 s in. A word of its own ends it with "is back", and nobody is told of a going.
// A going told later leaves the word standing.
TEST_P(PartnerSilent, IsToldOfAtTheLinksTimeOutBeforeItsLinkIsLetGo) {
  const auto [type, end] = GetParam();
  PlayAsGuest(type);
  const std::string lost = LocaleUtil::ToLocale("NETWORK_STATUS_DISCONNECTED_INGAME");
  const std::string back = LocaleUtil::ToLocale("NETWORK_STATUS_RECONNECTED_INGAME");
  const auto speaks = [&] {
    PeerSends(DisplayEmoticonEvent::Create(RaiseMatch3EventSubIds::DisplayEmoticon, 1));
  };
  // An honest game in play says something every second.
  for (int second = 0; second < 8; ++second) {
    speaks();
    RunFor(1);
    ASSERT_NE(Shown(), lost) << "after " << second << " s of play";
  }
  speaks();
  RunFor(RoomLinkTimeoutMs / 1000.0 - 0.5);
  ASSERT_NE(Shown(), lost);
  ASSERT_TRUE(RunUntil([&] { return Shown() == lost; }, 0.75)) << Shown();
  RunFor(1.5);
  EXPECT_EQ(Shown(), lost);
  if (end == ESilenceEnd::ItSpeaksAgain) {
    speaks();
    EXPECT_TRUE(RunUntil([&] { return Shown() == back; }, 1)) << Shown();
    EXPECT_FALSE(relay->OpponentLeave());
    EXPECT_THAT(hooks.Checks, testing::Not(testing::Contains(WireList{2001, "peer"})));
    return;
  }
  peer.LeaveRoom();
  for (int second = 1; second <= 5; ++second) {
    RunFor(1);
    ASSERT_EQ(Shown(), lost) << second << " s after its going";
  }
  peer.RejoinRoom("theirs");
  EXPECT_TRUE(RunUntil([&] { return Shown() == back; }, 1)) << Shown();
}

INSTANTIATE_TEST_SUITE_P(, PartnerSilent,
                         testing::Combine(testing::Values(EGameType::Pvp, EGameType::CoOp),
                                          testing::Values(ESilenceEnd::ItSpeaksAgain,
                                                          ESilenceEnd::ItsLinkIsLetGo)),
                         [](const auto& info) {
                           return Format("{0}{1}", std::get<0>(info.param),
                                         std::get<1>(info.param) == ESilenceEnd::ItSpeaksAgain
                                             ? "SpeaksAgain"
                                             : "ItsLinkIsLetGo");
                         });

class Heartbeat : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    PlayAsGuest();
    relay->CheckMasterStatus();
    relay->CheckMasterStatus();
  }

  void BeatFor(int seconds) {
    for (int beat = 0; beat < 2 * seconds; ++beat) {
      RunFor(0.5);
      peer.RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
    }
  }
};

TEST_F(Heartbeat, ASilentMasterIsReplacedWithinTwoSeconds) {
  BeatFor(5);
  RunFor(0.9);
  EXPECT_FALSE(Rooms().IsMasterClient());
  ASSERT_TRUE(RunUntil(RelayNetwork::IsMasterClient, 1.2));
  EXPECT_THAT(hooks.Checks, Contains(WireList{2003, "me"}));

  peer.Events.clear();
  RunFor(2.2);
  EXPECT_EQ(std::ranges::count(peer.Events, RaiseEventIds::MasterStatus, &RoomEvent::Code), 4);
}

TEST_F(Heartbeat, AReplacedMasterDoesNotTakeTheRoleStraightBack) {
  PeerFallsSilentAsMaster();
  ASSERT_TRUE(RunUntil(RelayNetwork::IsMasterClient, 2.2));
  RunFor(5);
  // The master hands its role on, as a client may at will.
  Rooms().SetMasterClient(peer.LocalActorNumber());
  BeatFor(3);
  EXPECT_TRUE(peer.IsMasterClient());
  EXPECT_FALSE(Rooms().IsMasterClient());
}

}  // namespace
}  // namespace Lumaris
