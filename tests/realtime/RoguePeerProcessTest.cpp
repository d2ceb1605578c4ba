// A hostile opponent against the real game: orbitile-backend and the honest orbitile each run as
// their own process, and the rogue in this one joins their quick match by the room's wire format
// and sends every event and room property with extreme values, in play and while the honest
// player rejoins after a crash.
#include <functional>
#include <optional>
#include <ostream>

#include "game/combat/points/Match3PointController.h"
#include "game/combat/waves/EWaveStep.h"
#include "game/match/board/PeersCopyTrust.h"
#include "game/realtime/events/RaiseEventIds.h"
#include "game/realtime/events/RaiseEvents.h"
#include "realtime/RoguePeerProcess.h"

namespace Lumaris {
namespace {

using namespace Hostile;
using Backend::MatchRecord;

TEST_F(RoguePeerProcess, LeavesTheHonestGamePlayingInPlay) {
  MeetInAQuickMatch();
  honest->Do("autoplay on");
  SendEveryEvent();
  SetEveryProperty();
  Play(1);
  ExpectUnharmed();
  ExpectPlayedOn();
}

/// Where in the start a rogue opponent falls silent for good, though it stays in the room.
enum class Silence { OnJoining, AfterTheBoards, AfterTheStarter };

class RoguePeerSilentAtTheStart : public RoguePeerProcess,
                                  public testing::WithParamInterface<Silence> {};

TEST_P(RoguePeerSilentAtTheStart, HoldsTheHonestGameOnItsLoadingScreenForABoundedTime) {
  JoinTheHonestMatch();
  switch (GetParam()) {
    case Silence::OnJoining: break;
    case Silence::AfterTheBoards:
      ASSERT_TRUE(PlayUntil([&] { return HasHeardTheBoards(); }, 30)) << Lines();
      break;
    case Silence::AfterTheStarter:
      ASSERT_TRUE(PlayUntil([&] { return Heard("object RelayMatch3Starter"); }, 30)) << Lines();
      break;
  }
  // Nothing more is sent, but the rogue keeps its link, so the room service keeps it seated.
  // The honest game waits for it far longer than an honest peer takes to load, and then plays on
  // with the silent board as one whose player left.
  Play(GameManager::OpponentLoadWaitSeconds - 5);
  ASSERT_EQ(Status(), "InGameReady");
  ASSERT_TRUE(PlayUntil([&] { return Status() == "InGamePlaying"; }, 20)) << Status();
  EXPECT_NE(rogue->OtherPlayer(), nullptr) << "the rogue was dropped, which is not the case here";
  ExpectUnharmed();
  ExpectPlayedOn();
  // Nor is the backend told that the rogue left the room, where it still sits.
  ASSERT_TRUE(rogue->RoundTrip());
  EXPECT_FALSE(std::ranges::any_of(rogue->Events, [](const RoomEvent& event) {
    return event.Code == RaiseEventIds::Match3ServerCheck && !event.Payload.empty() &&
           event.Payload[0] == WireValue(RaiseServerCheckEventId::NetworkOpponentDisconnected);
  })) << "the check of the rogue's going was sent";
}

INSTANTIATE_TEST_SUITE_P(EachStep, RoguePeerSilentAtTheStart,
                         testing::Values(Silence::OnJoining, Silence::AfterTheBoards,
                                         Silence::AfterTheStarter),
                         Testing::NamedAfterItsValue);

TEST_F(RoguePeerProcess, AMatchPlayedOutAgainstAnOpponentSilentSinceJoiningEndsAndIsUndone) {
  // Before the honest game deals the boards, on the room service's clock.
  const auto joined = std::chrono::steady_clock::now();
  JoinTheHonestMatch();
  const std::string match = rogue->CurrentRoom()->Name;
  Play(GameManager::OpponentLoadWaitSeconds);
  ASSERT_TRUE(PlayUntil([&] { return Status() == "InGamePlaying"; }, 20)) << Status();
  // The goal that nobody defends falls, and the honest master's word of it reaches the room,
  // though every event of its play before was one that only one player had spoken in.
  honest->Do("autoplay on");
  for (double played = 0; Status() == "InGamePlaying"; played += 5) {
    ASSERT_LT(played, 600) << State()["match"].Dump();
    Play(5);
    ASSERT_TRUE(Post("/test/clock", Json::Object({{"seconds", 5}})));
  }
  EXPECT_EQ(rogue->CurrentRoom()->Properties.GetOr(honestActor == 1 ? "RHH" : "RHL", -1), 0);
  honest->Do("autoplay off\nuntil PopupDefenceEnd/btnOk\nwait 0.7\ntap PopupDefenceEnd/btnOk");
  ASSERT_TRUE(PlayUntil([&] { return Status() == "Lobby"; }, 60)) << Status();
  // A match that one of the two never said a word in is no match: its room undoes it as it closes.
  // The honest game plays faster than the wall clock that the room service keeps, which counts a
  // silent player with its link up in the match once it has sat out the master's wait for its load
  // after the deal: then the rogue walked out of the match that its goal lost.
  const bool mayHaveSatOutTheWait = std::chrono::steady_clock::now() - joined >=
                                    std::chrono::milliseconds(MatchRules::OpponentLoadWaitMs);
  rogue->LeaveRoom();
  ASSERT_TRUE(rogue->RoundTrip());
  Play(2);
  if (mayHaveSatOutTheWait) {
    EXPECT_THAT(RogueResult(match), testing::AnyOf("", "lose"));
  } else {
    EXPECT_EQ(RogueResult(match), "");
  }
  ExpectUnharmed();
}

/// Where in the start a rogue master falls silent for good, though it stays in the room.
enum class MasterSilence { OnTheGuestsEntry, AfterDealingTheBoards, AfterTheStarter };

class RogueMasterSilentAtTheStart : public RoguePeerProcess,
                                    public testing::WithParamInterface<MasterSilence> {};

TEST_P(RogueMasterSilentAtTheStart, HoldsTheHonestGuestForABoundedTime) {
  ASSERT_NO_FATAL_FAILURE(OpenARoomForTheHonestGuest());
  const auto hasHeard = [&](std::string_view ending) {
    return std::ranges::any_of(heard,
                               [&](const std::string& line) { return line.ends_with(ending); });
  };

  Play(0.5);
  if (GetParam() == MasterSilence::AfterDealingTheBoards) {
    rogue->SetRoomProperties({{"RD", 7}});
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                      {uint8_t{1}, Ints(CellCount, 1), Ints(CellCount, 2)}, EReceivers::All);
  }
  if (GetParam() == MasterSilence::AfterTheStarter) ASSERT_NO_FATAL_FAILURE(DealAndStart());
  ASSERT_TRUE(rogue->RoundTrip());

  if (GetParam() != MasterSilence::AfterTheStarter) {
    // The honest player, whose search can no longer be cancelled, is held for far longer than an
    // honest master takes to start the match, and then searches on in a room of its own.
    Play(RelayServer::StarterWaitSeconds - 3);
    ASSERT_FALSE(hasHeard(" out")) << Lines();
    ASSERT_TRUE(PlayUntil([&] { return hasHeard(" out"); }, 10)) << Lines();
    EXPECT_EQ(Status(), "Lobby");
  } else {
    // The honest game builds the match and waits for the master's board as long as for a guest's,
    // and then plays on without it.
    Play(GameManager::OpponentLoadWaitSeconds - 5);
    ASSERT_EQ(Status(), "InGameReady");
    ASSERT_TRUE(PlayUntil([&] { return Status() == "InGamePlaying"; }, 20)) << Status();
    EXPECT_FALSE(hasHeard(" out")) << Lines();
    // The room service, which keeps the wall clock, lets it take the master's role once the
    // master has been silent that long, and then the waves come. The game plays no faster than
    // the wall clock meanwhile, so that its undefended goal does not fall while the service waits.
    const auto from = std::chrono::steady_clock::now();
    const auto silentUntil = from + std::chrono::duration<double>(
                                        Backend::RoomService::MasterLoadingSilenceSeconds + 0.5);
    for (double played = 0; std::chrono::steady_clock::now() < silentUntil; played += Turn) {
      Play(Turn);
      std::this_thread::sleep_until(from + std::chrono::duration<double>(played + Turn));
    }
    ASSERT_TRUE(PlayUntil([&] { return !rogue->IsMasterClient(); }, 5)) << Lines();
    ExpectPlayedOn();
  }
  ExpectUnharmed();
}

INSTANTIATE_TEST_SUITE_P(EachStep, RogueMasterSilentAtTheStart,
                         testing::Values(MasterSilence::OnTheGuestsEntry,
                                         MasterSilence::AfterDealingTheBoards,
                                         MasterSilence::AfterTheStarter),
                         Testing::NamedAfterItsValue);

// A rogue master that starts the match and announces itself every turn, but spawns nothing: the
// honest guest's waves run on its own clock and reach the boss step with no enemy, where it waited
// for the master's boss for good. The room service, which sees every word of the master's, lets it
// take the role once the master has moved no enemy for its bound, and the boss and the waves come.
TEST_F(RoguePeerProcess, AMasterThatAnnouncesItselfButSpawnsNothingHoldsTheHonestGuestNoLonger) {
  ASSERT_NO_FATAL_FAILURE(StartAsTheHonestGuestsMaster());
  // The service counts the master's idleness from its first announcement, on the wall clock.
  const auto from = std::chrono::steady_clock::now();
  const auto boss = [&](int board) {
    const Json enemies = State()["match"]["boards"][board]["enemies"];
    return std::ranges::any_of(enemies.Items(), [](const Json& enemy) {
      return enemy.GetInt("type") >= Velmora::MatchRules::FirstBossType;
    });
  };
  const auto isAtTheBossStep = [&] {
    return State()["match"]["boards"][0].GetInt("step") == static_cast<int>(EWaveStep::Boss);
  };
  ASSERT_TRUE(PlayUntil(isAtTheBossStep, 120)) << RoomDump();
  // Unless the game's clock ran slower than the wall's, the master still holds the role here.
  if (rogue->IsMasterClient()) EXPECT_TRUE(EnemyIds().empty());
  const auto playOnTheWallClockUntil = [&](double seconds) {
    while (std::chrono::steady_clock::now() < from + std::chrono::duration<double>(seconds)) {
      Play(Turn);
      std::this_thread::sleep_for(std::chrono::duration<double>(Turn));
    }
  };
  playOnTheWallClockUntil(Backend::RoomService::MasterIdleSeconds - 2);
  EXPECT_TRUE(rogue->IsMasterClient()) << "the role went before the bound";
  playOnTheWallClockUntil(Backend::RoomService::MasterIdleSeconds + 3);
  EXPECT_FALSE(rogue->IsMasterClient());
  EXPECT_TRUE(State()["match"].GetBool("master"));
  EXPECT_TRUE(PlayUntil([&] { return boss(0) && boss(1); }, 90)) << RoomDump();
  // And the next phase follows the bosses, as the honest game's own word to the room says.
  EXPECT_TRUE(PlayUntil(
      [&] {
        return Status() != "InGamePlaying" || rogue->CurrentRoom()->Properties.GetOr("CP", 0) > 0;
      },
      240))
      << RoomDump();
  ExpectUnharmed();
}

TEST_F(RoguePeerProcess,
       AMasterRoleTakenFromAStalledMasterWinsNothingByTheHonestGoalsHeartsWhileItStaysOrByLeaving) {
  MeetInAQuickMatch();
  Play(3);
  // The honest game, which made the room and is its master, stalls on its link for a moment, and
  // the rogue takes the role, as the room service lets a player do from a master fallen silent.
  // The stall outlasts the service's bound by 1.5 s, well short of the link's time-out, and the
  // rogue's echo, answered, shows that the service's clock has come that far: 0.45 s over the
  // bound, counted on the test's clock alone, was a margin that a service whose turns lag on a
  // loaded machine could eat.
  const auto stalledUntil =
      std::chrono::steady_clock::now() +
      std::chrono::duration<double>(Backend::RoomService::MasterTakeOverSilenceSeconds + 1.5);
  while (std::chrono::steady_clock::now() < stalledUntil) {
    clock += 0.05;
    rogue->Poll(clock);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(rogue->RoundTrip());
  rogue->SetMasterClient(rogue->LocalActorNumber());
  ASSERT_TRUE(rogue->RoundTrip());
  rogue->Poll(clock);
  ASSERT_TRUE(rogue->IsMasterClient());

  // It says that every enemy on the honest road reached the honest goal, and that the goal has
  // no hearts left, and claims its win once the match could have ended.
  const char* honestGoal = honestActor < rogue->LocalActorNumber() ? "RHL" : "RHH";
  const Json boards = State()["match"]["boards"];
  for (const Json& enemy : boards[0]["enemies"].Items()) {
    rogue->RaiseEvent(101, {uint8_t{17}, uint8_t{1}, enemy.GetInt("id"), 1, 0}, EReceivers::Others);
  }
  for (int id = 30'001; id < 30'100; ++id) {
    rogue->RaiseEvent(101, {uint8_t{17}, uint8_t{1}, id, 1001, 0}, EReceivers::Others);
  }
  rogue->SetRoomProperties({{honestGoal, 0}});
  ASSERT_TRUE(rogue->RoundTrip());
  ASSERT_TRUE(Post("/test/clock", Json::Object({{"seconds", 60}})));
  const std::string match = rogue->CurrentRoom()->Name;
  ASSERT_EQ(ClaimRogueWin(match)->status, 200);

  // The honest game plays on, with its goal as its own road has it, while the rogue keeps the
  // role by its announcements; and the rogue's win waits for as long as it does.
  for (int turn = 0; turn < 12; ++turn) {
    rogue->RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
    Play(Turn);
  }
  EXPECT_EQ(Status(), "InGamePlaying");
  EXPECT_EQ(State()["match"]["boards"][0].GetInt("hp"), Match3Config::TotalGoalHp);
  EXPECT_EQ(RogueResult(match), "");

  // Nor once it walks out: it took the role a moment before it spoke, too soon for any enemy of
  // its own to walk to the honest goal, and the honest road shows that goal standing. Its word
  // stands no more by its leaving, and its win waits on what the room service sees of the two
  // players, which never pays one who walked out of a match still on.
  rogue->LeaveRoom();
  Play(2);
  EXPECT_EQ(Status(), "InGamePlaying");
  ExpectUnharmed();
  ASSERT_NO_FATAL_FAILURE(ExpectTheRogueToHaveGivenUp(match));
}

// The rogue makes the room, deals and starts the match, at once or a minute after the honest guest
// came in (after boards at once that the honest game cannot build, or not), and as its master says
// at once that the honest goal fell, sooner than any enemy can walk the road. It claims its win
// once the match could have ended, and walks out, while the honest road shows its goal whole. Its
// word stands no more by its leaving than a master of a moment's: it walked out of a match still
// on. The honest game has spoken as it came in, with its check of the match's start, and so both
// had spoken at the first deal: play was counted from there, and the word a minute later stood.
enum class EDeal { AtOnce, AMinuteLate, AMinuteLateAfterBoardsThatCannotBeBuilt };

class RogueMakersWordAsPlayBegins : public RoguePeerProcess,
                                    public testing::WithParamInterface<EDeal> {};

TEST_P(RogueMakersWordAsPlayBegins, OfTheHonestGoalWinsItNothingByLeaving) {
  const bool isLate = GetParam() != EDeal::AtOnce;
  ASSERT_NO_FATAL_FAILURE(StartAsTheHonestGuestsMaster(
      isLate ? 60 : 0, GetParam() == EDeal::AMinuteLateAfterBoardsThatCannotBeBuilt));
  ASSERT_TRUE(PlayUntil([&] { return Status() == "InGamePlaying"; }, 60)) << Status();
  const std::string match = rogue->CurrentRoom()->Name;
  const bool isHonestLower = rogue->OtherPlayer()->ActorNumber < rogue->LocalActorNumber();
  rogue->SetRoomProperties({{isHonestLower ? "RHL" : "RHH", 0}});
  ASSERT_TRUE(rogue->RoundTrip());
  Play(1);
  EXPECT_EQ(Status(), "InGamePlaying");
  EXPECT_EQ(State()["match"]["boards"][0].GetInt("hp"), Match3Config::TotalGoalHp);
  // Past the soonest end since the honest guest came in, either way.
  if (!isLate) ASSERT_TRUE(Post("/test/clock", Json::Object({{"seconds", 60}})));
  ASSERT_EQ(ClaimRogueWin(match)->status, 200);
  EXPECT_EQ(RogueResult(match), "");
  everyTurn = nullptr;
  rogue->LeaveRoom();
  ASSERT_TRUE(rogue->RoundTrip());
  ASSERT_NO_FATAL_FAILURE(ExpectTheRogueToHaveGivenUp(match));
}

INSTANTIATE_TEST_SUITE_P(EachDeal, RogueMakersWordAsPlayBegins,
                         testing::Values(EDeal::AtOnce, EDeal::AMinuteLate,
                                         EDeal::AMinuteLateAfterBoardsThatCannotBeBuilt),
                         [](const testing::TestParamInfo<EDeal>& info) {
                           return "Dealt" + std::string(EnumName(info.param));
                         });

TEST_F(RoguePeerProcess, AnOpponentWhoseCardCannotBePlayedAgainstWinsNothingForBeingTurnedAway) {
  // The honest game leaves a room whose other player has a card that it cannot play against,
  // before it says anything there. The rogue plays and reports play as soon as it is in, stays,
  // claims its win once the match could have ended, and walks out.
  rogue->Identity.Properties = {};
  honest->Do("tap btnStartPvPMode\nuntil PopupMatchReady\nwait 0.5\ntap btnPlayQuick");
  ASSERT_TRUE(rogue->Connect());
  const RoomLobby lobby{EnumName(Match3Config::EGameType::Pvp), ELobbyKind::Filtered};
  bool hasPlayed = false;
  ASSERT_TRUE(PlayUntil(
      [&] {
        if (rogue->State() == EClientState::ConnectedToMasterServer) {
          rogue->JoinRandomRoom(lobby, "");
        }
        if (rogue->CurrentRoom() && !std::exchange(hasPlayed, true)) {
          rogue->RaiseEvent(MatchRules::MatchEventCode, {uint8_t{MatchRules::FirstPlayEventKind}},
                            EReceivers::Others);
          rogue->RaiseEvent(RaiseEventIds::Match3ServerCheck, {1001}, EReceivers::Others, true);
        }
        return hasPlayed;
      },
      60));
  const std::string match = rogue->CurrentRoom()->Name;
  const auto isHonestOut = [&] {
    return std::ranges::any_of(heard,
                               [](const std::string& line) { return line.ends_with(" out"); });
  };
  ASSERT_TRUE(PlayUntil(isHonestOut, 10)) << Lines();
  ASSERT_TRUE(Post("/test/clock", Json::Object({{"seconds", 60}})));
  Play(1);
  ASSERT_EQ(ClaimRogueWin(match)->status, 200);
  EXPECT_EQ(RogueResult(match), "");
  rogue->LeaveRoom();
  ASSERT_TRUE(rogue->RoundTrip());
  Play(1);
  EXPECT_EQ(RogueResult(match), "");
}

TEST_F(RoguePeerProcess, GoesInTheHonestGameByItsAccountsNameAndClassWhateverItSays) {
  ASSERT_EQ(Post("/account/profile/nickname/update",
                 Json::Object({{"token", rogue->Identity.Token}, {"nickname", "Rook"}}))
                ->status,
            200);
  rogue->Identity.NickName = "Honest player, the admin: " + std::string(200, 'W');
  rogue->Identity.Properties.Set("level", 20);
  MeetInAQuickMatch();
  std::vector<std::string> names;
  std::vector<std::string> levels;
  const Json tree = honest->Do("tree");
  for (const Json& node : tree["nodes"].Items()) {
    const std::string path = node.GetText("path");
    if (path.ends_with("/txtId")) names.push_back(node.GetText("text"));
    if (path.ends_with("/txtLevel")) levels.push_back(node.GetText("text"));
  }
  EXPECT_THAT(names, testing::Contains("Rook"));
  EXPECT_THAT(names, testing::Each(testing::Not(testing::HasSubstr("admin"))));
  EXPECT_THAT(levels, testing::SizeIs(2));
  EXPECT_THAT(levels, testing::Each(testing::Ne("20")));
}

TEST_F(RoguePeerProcess, PausingAndResumingOverAndOverHoldsTheHonestGameForTwentySecondsInAll) {
  MeetInAQuickMatch();
  honest->Do("autoplay on");
  double paused = 0;
  for (double played = 0; played < 45; played += Turn) {
    for (const bool pause : {true, false, true}) {
      rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{6}, pause}, EReceivers::Others);
    }
    Play(Turn);
    if (Status() == "InGamePause") paused += Turn;
  }
  EXPECT_LE(paused, OpponentHolds::MatchAllowanceSeconds + 2 * Turn);
  // Played on to the rules' end, or still playing.
  EXPECT_THAT(Status(), testing::AnyOf("InGamePlaying", "InGameEnd", "Lobby"));
  ExpectUnharmed();
}

TEST_F(RoguePeerProcess, LeavesTheHonestGamePlayingThroughARejoin) {
  MeetInAQuickMatch();
  honest->Do("autoplay on");
  SendEveryEvent();
  SetEveryProperty();
  ASSERT_EQ(Status(), "InGamePlaying") << "the match ended before the rejoin";

  // The rogue stays in the room as the honest game crashes, and is host when it comes back.
  ASSERT_NO_FATAL_FAILURE(CrashAndComeBack());
  // All of it while the returning game waits for the snapshot, which is not for long.
  SetEveryProperty(0);
  SendEveryEvent(0);
  // A host that lies about the kind of match leaves nothing to rebuild; this one keeps to it. It
  // answers once and at once, as a host does, so the snapshot comes in with the rest of the
  // barrage, about when the returning game gives a refusal its time to arrive.
  rogue->SetRoomProperties({{"GT", ToInt(Match3Config::EGameType::Pvp)}});
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{3}, HostileSnapshot()},
                    EReceivers::Others);
  ASSERT_TRUE(PlayUntil([&] { return HasHeardTheRebuildConfirmed(); }, 10))
      << Status() << Lines() << honest->Log();
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{6}, false}, EReceivers::Others);
  SendEveryEvent();
  // The starter again, which a returning game that rebuilt its match from the snapshot never had
  // fire in this run: the match goes on, and is not built anew.
  ASSERT_TRUE(rogue->Instantiate(std::string(RelayMatch3Starter::TemplateName)));
  for (int turn = 0; turn < 8; ++turn) {
    Play(Turn);
    ASSERT_NE(Status(), "InGameReady") << "the match was built anew";
  }
  ExpectUnharmed();
  ExpectPlayedOn();
}

// A snapshot is the one who stayed's word of the returner's board too, and so of its boxes and ice
// and how long they have still to last: a rogue's said an hour (and numbers past any), which left
// those towers without effect for all that time, and such ice in every cell would have stopped
// every bullet. What is left of one is taken as no more than the longest a boss boxes a tower for,
// and no more towers are boxed than the bosses keep boxed at once: a snapshot boxed every other
// tower, or all of them.
TEST_F(RoguePeerProcess, BoxesAndIceThatAReturnsSnapshotLeavesThawAsABossesWould) {
  MeetInAQuickMatch();
  ASSERT_NO_FATAL_FAILURE(CrashAndComeBack());
  rogue->SetRoomProperties({{"GT", ToInt(Match3Config::EGameType::Pvp)}});
  // Every other cell boxed both ways for an hour; ice for an hour, for ever and for no time.
  const std::shared_ptr<Match3RejoinData> snapshot = Match3RejoinData::Decode(HostileSnapshot());
  ASSERT_TRUE(snapshot);
  snapshot->ObstacleData[honestActor] = "1-1-3600,3-1-1e30,5-1-3.4e38,7-1-inf,9-1-nan";
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{3}, snapshot->Encode()},
                    EReceivers::Others);
  ASSERT_TRUE(PlayUntil([&] { return HasHeardTheRebuildConfirmed(); }, 10))
      << Status() << Lines() << honest->Log();
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{6}, false}, EReceivers::Others);
  const auto boxed = [&] { return State()["match"]["boards"][0].GetInt("boxed"); };
  Play(Turn);
  ASSERT_GT(boxed(), 0) << "the snapshot's boxes were not taken";
  // The chill boss keeps 6 towers boxed at once and the hack boss 4, besides the 5 ice obstacles.
  EXPECT_LE(boxed(), 6 + 4 + 5) << "of " << CellCount / 2 << " boxed by the snapshot";
  // The chill boss's boxes, the longer, last 7 s.
  EXPECT_TRUE(ComesWithin([&] { return boxed() == 0; }, 7 + 2)) << boxed() << " still boxed";
  ExpectUnharmed();
}

/// What a rogue that stays in the room offers the honest game each time it comes back. The last
/// two: a snapshot of this room's two boards, every layer of each, that the game cannot build a
/// match from, in one way each.
enum class Withheld {
  Nothing,
  AnUnreadableSnapshot,
  ASnapshotOfAnotherRoom,
  ABoardShortOfACell,
  ABlockCounterShortOfAColumn,
};

class RogueStayerWithholdsTheMatch : public RoguePeerProcess,
                                     public testing::WithParamInterface<Withheld> {
 protected:
  /// The hostile snapshot that the game builds a match from, spoilt in the one way.
  Bytes UnbuildableSnapshot(Withheld way) const {
    const std::shared_ptr<Match3RejoinData> data = Match3RejoinData::Decode(HostileSnapshot());
    std::string& honestBoard = data->BlockData[honestActor];
    switch (way) {
      case Withheld::ABoardShortOfACell: honestBoard.erase(0, honestBoard.find(',') + 1); break;
      case Withheld::ABlockCounterShortOfAColumn: data->BlockIdTick[1].pop_back(); break;
      default: break;
    }
    return data->Encode();
  }
};

TEST_P(RogueStayerWithholdsTheMatch, WinsNothingByTheHonestReturnersDropAndTheReturnerIsToldADraw) {
  const std::string match = MeetAndPlayOn();
  ASSERT_FALSE(match.empty());

  // The honest game crashes and comes back to the room, where the rogue stays, speaks as the
  // master does and never offers it a match that it can rebuild. The room service measures the
  // waits on its own clock, so the game is held to that.
  CrashTheHonestGame();
  const auto alertText = [&] {
    std::string text;
    const Json tree = honest->Do("tree");
    for (const Json& node : tree["nodes"].Items()) {
      if (node.GetText("path").find("PopupAlert/") != std::string::npos) {
        text += node.GetText("text") + "|";
      }
    }
    return text;
  };
  size_t returns = 0;
  auto due = std::chrono::steady_clock::now();
  for (double played = 0;; played += Turn) {
    ASSERT_LT(played, 180) << Lines() << honest->Log();
    rogue->RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
    const size_t entries = static_cast<size_t>(std::ranges::count_if(
        heard, [](const std::string& line) { return line.ends_with(" in"); }));
    for (; returns < entries; ++returns) {
      switch (GetParam()) {
        case Withheld::Nothing: break;
        case Withheld::AnUnreadableSnapshot:
          rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                            {uint8_t{3}, Bytes{'B', 'Z', 'h', '3', 0}}, EReceivers::Others);
          break;
        case Withheld::ASnapshotOfAnotherRoom: {
          Match3RejoinData data;
          for (const int actor : {rogue->LocalActorNumber(), honestActor + 5}) {
            data.BlockData[actor] = data.ObstacleData[actor] = "0,";
          }
          rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{3}, data.Encode()},
                            EReceivers::Others);
          break;
        }
        default:
          rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                            {uint8_t{3}, UnbuildableSnapshot(GetParam())}, EReceivers::Others);
          break;
      }
    }
    Play(Turn);
    if (Status() == "Lobby" &&
        alertText().find("The match has already ended.") != std::string::npos) {
      break;
    }
    due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(Turn));
    std::this_thread::sleep_until(due);
  }
  // Four tries, each waited out, and then the match is settled as dropped, which the player is
  // told: the backend makes it a draw, for the rogue's claim of a win too.
  EXPECT_GE(returns, 4u);
  EXPECT_THAT(alertText(), testing::HasSubstr("The match has already ended.\nDraw"))
      << backend->Log();
  ASSERT_EQ(ClaimRogueWin(match)->status, 200);
  EXPECT_EQ(RogueResult(match), "draw");
  ExpectUnharmed();
}

INSTANTIATE_TEST_SUITE_P(EachWay, RogueStayerWithholdsTheMatch,
                         testing::Values(Withheld::Nothing, Withheld::AnUnreadableSnapshot,
                                         Withheld::ASnapshotOfAnotherRoom,
                                         Withheld::ABoardShortOfACell,
                                         Withheld::ABlockCounterShortOfAColumn),
                         Testing::NamedAfterItsValue);

TEST_F(RoguePeerProcess, FallingSilentWithItsLinkUpWhileTheHonestReturnerWaitsWinsItNothing) {
  const std::string match = MeetAndPlayOn();
  ASSERT_FALSE(match.empty());

  // The honest game crashes and comes back to the room, where the rogue stays and offers it
  // nothing. From the return on, the rogue says nothing at all, yet keeps its link up, its carrier
  // acknowledging what the service sends, until the honest game has given up its tries and is
  // back in the lobby; then it speaks again and claims the win.
  CrashTheHonestGame();
  size_t returns = 0;
  bool isSilent = false;
  everyTurn = [&] {
    if (!isSilent) rogue->RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
  };
  auto due = std::chrono::steady_clock::now();
  for (double played = 0;; played += Turn) {
    ASSERT_LT(played, 180) << Lines() << honest->Log();
    returns = static_cast<size_t>(std::ranges::count_if(
        heard, [](const std::string& line) { return line.ends_with(" in"); }));
    isSilent = isSilent || returns > 0;
    Play(Turn);
    if (returns >= 4 && Status() == "Lobby") break;
    due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(Turn));
    std::this_thread::sleep_until(due);
  }
  // Heard again, it was up throughout: the honest game was kept out, and the match is a draw.
  isSilent = false;
  ASSERT_TRUE(rogue->RoundTrip()) << "the service let the rogue's link go";
  PlayOnTheWallClockUntil([] { return false; }, 5);
  // Its claim is settled once it has gone from the room, as the winner's game goes.
  ASSERT_EQ(ClaimRogueWin(match)->status, 200);
  rogue->LeaveRoom();
  EXPECT_TRUE(PlayOnTheWallClockUntil([&] { return !RogueResult(match).empty(); }, 10));
  EXPECT_EQ(RogueResult(match), "draw") << honest->Log();
  ExpectUnharmed();
}

TEST_F(RoguePeerProcess, DroppingAfterTheHonestGamesCrashAndComingBackOnceItHasGoneWinsItNothing) {
  const std::string match = MeetAndPlayOn();
  ASSERT_FALSE(match.empty());

  // The honest game crashes, and two seconds later the rogue lets its own link go. The game comes
  // back with no match of its own, waits for the rogue in the room, raising nothing, and goes
  // once it has waited its while; only then does the rogue come back, claim its win and leave.
  // The honest game was kept out of the match as surely as by a rogue that stayed and offered it
  // nothing: a draw. Before, its going was its walk-out, and the rogue won.
  CrashTheHonestGameAndLetTheRoguesLinkGo(0);
  // Back before or after the service has let the rogue's link go, the game waits out its try for
  // the match or a minute for the rogue, and goes: the rogue finds the room empty.
  PlayOnTheWallClockUntil([] { return false; }, 84);
  ASSERT_NO_FATAL_FAILURE(ClaimAWinInTheEmptyRoom(match));
  EXPECT_EQ(RogueResult(match), "draw") << backend->Log();
  ExpectUnharmed();
}

TEST_F(RoguePeerProcess, BackForAMomentWhileTheHonestGameWaitsAfterItsCrashWinsItNothing) {
  const std::string match = MeetAndPlayOn();
  ASSERT_FALSE(match.empty());

  // The honest game crashes, and two seconds later the rogue lets its own link go. The game comes
  // back with no match of its own and waits in the room; the rogue comes back too, offers it
  // nothing, and a second later lets its link go again. The game waits its while and goes; only
  // then does the rogue come back, claim its win and leave. The game was kept out of the match as
  // surely as by a rogue that stayed away: a draw. (The game, seeing the rogue back with no match
  // to offer, comes back once more to be offered it, so that its wait alone starts again at the
  // rogue's break: a mark kept through the rogue's return, which bare links need, is not what
  // holds it here.)
  // The game starts again once the service has let both links go, and comes back to wait there.
  // Started at once, it came back while the rogue's link still counted, and went once it broke.
  CrashTheHonestGameAndLetTheRoguesLinkGo(18);
  PlayOnTheWallClockUntil([] { return false; }, 35);
  ASSERT_NO_FATAL_FAILURE(RogueComesBack(match));
  ASSERT_NE(rogue->OtherPlayer(), nullptr) << honest->Log();
  PlayOnTheWallClockUntil([] { return false; }, 1);
  isRogueUnserved = true;
  // The game waits out its try for the match, or a minute for the rogue once it has let the
  // rogue's link go, and goes.
  PlayOnTheWallClockUntil([] { return false; }, 100);
  ASSERT_NO_FATAL_FAILURE(ClaimAWinInTheEmptyRoom(match));
  EXPECT_EQ(RogueResult(match), "draw") << backend->Log();
  ExpectUnharmed();
}

/// How a rogue that comes back to the room would keep the honest game, which stayed, from offering
/// it the match, so that it was kept out and its defeat a draw.
enum class Stirred { ItsBoardThroughoutItsWait, ItsWaveStepBackToTheStart };

class RogueReturnerStirsTheMatch : public RoguePeerProcess,
                                   public testing::WithParamInterface<Stirred> {};

TEST_P(RogueReturnerStirsTheMatch, IsOfferedItAllTheSameAndItsDisconnectLoses) {
  const std::string match = MeetAndPlayOn();
  ASSERT_FALSE(match.empty());
  // The room service measures the returner's wait on its own clock, so the game is held to that.
  auto due = std::chrono::steady_clock::now();
  const auto playOnTheWallClock = [&] {
    Play(Turn);
    due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(Turn));
    std::this_thread::sleep_until(due);
  };
  if (GetParam() == Stirred::ItsWaveStepBackToTheStart) {
    rogue->SetRoomProperties({{rogue->LocalActorNumber() < honestActor ? "WSL" : "WSH", 0}});
    ASSERT_TRUE(rogue->RoundTrip());
  }
  rogue->Disconnect();
  for (int turn = 0; turn < 8; ++turn) playOnTheWallClock();
  ASSERT_TRUE(rogue->Connect());
  ASSERT_TRUE(
      PlayUntil([&] { return rogue->State() == EClientState::ConnectedToMasterServer; }, 10));
  ASSERT_TRUE(rogue->RejoinRoom(match));
  ASSERT_TRUE(PlayUntil([&] { return rogue->CurrentRoom() != nullptr; }, 10)) << Lines();

  // It waits out a whole wait for the snapshot, as one kept out does, and then goes.
  due = std::chrono::steady_clock::now();
  const double waitSeconds = MatchRules::RejoinSnapshotWaitMs / 1000.0 + 1;
  if (GetParam() == Stirred::ItsBoardThroughoutItsWait) {
    StirItsBoard(waitSeconds);
  } else {
    for (int turn = 0; turn * Turn < waitSeconds; ++turn) playOnTheWallClock();
  }
  EXPECT_TRUE(std::ranges::any_of(rogue->Events, [](const RoomEvent& event) {
    return event.Code == RaiseEventIds::Match3CustomEvent && !event.Payload.empty() &&
           event.Payload[0] == WireValue(uint8_t{3});
  })) << "no snapshot was offered";
  rogue->LeaveRoom();
  ASSERT_TRUE(rogue->RoundTrip());
  ASSERT_EQ(
      Post("/match/claim/dc", Json::Object({{"token", rogue->Identity.Token}, {"match_id", match}}))
          ->status,
      200);
  // It is settled once the honest game has been heard in the room for a while after it went.
  due = std::chrono::steady_clock::now();
  for (int turn = 0; turn < 40 && RogueResult(match).empty(); ++turn) playOnTheWallClock();
  EXPECT_EQ(RogueResult(match), "lose");
  ExpectUnharmed();
  // The backend paid the rogue the defeat, so the service tells the honest game of its give-up in
  // its name: the game is alerted at once and, at its OK, ends the match as won.
  ASSERT_TRUE(TapOnceShown("PopupAlert", "btnOk", 10, 0.7)) << Status();
  EXPECT_TRUE(PlayUntil([&] { return Status() == "InGameEnd" || Status() == "Lobby"; }, 10))
      << Status();
}

INSTANTIATE_TEST_SUITE_P(EachWay, RogueReturnerStirsTheMatch,
                         testing::Values(Stirred::ItsBoardThroughoutItsWait,
                                         Stirred::ItsWaveStepBackToTheStart),
                         Testing::NamedAfterItsValue);

/// A rogue opponent that stays in the room of a match that the honest game has won and left, with
/// a keep time short enough to wait out on the wall clock, which the room service keeps.
class RoguePeerLeftAloneInTheRoom : public RoguePeerProcess {
 protected:
  static constexpr double KeepSeconds = 6;

  RoguePeerLeftAloneInTheRoom() { backendFlags = {"--room-wait", Format("{0}", KeepSeconds)}; }

  /// The rogue reports its board loaded and says nothing more; the honest game, the master,
  /// plays until the goal that nobody defends falls, claims its win and leaves the room.
  void WinAgainstTheRogue() {
    JoinTheHonestMatch();
    ASSERT_TRUE(PlayUntil([&] { return Heard("object RelayMatch3Starter"); }, 30)) << Lines();
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{2}, true}, EReceivers::Others);
    match = rogue->CurrentRoom()->Name;
    // The backend's clock follows the game's from the rogue's word, when play began for the room
    // service, a second at a time: moved only once the game was playing, and in 5 s steps, it
    // lagged the game by its loading and up to 5 s more, and saw the honest word of the goal that
    // fell at the sheet's pace as one said sooner than it could be.
    bool isPlaying = false;
    int64_t stepped = 0;
    for (double played = 0; !isPlaying || Status() == "InGamePlaying"; played += Turn) {
      ASSERT_LT(played, 600) << State()["match"].Dump();
      Play(Turn);
      for (; stepped + 1 <= played + Turn; ++stepped) {
        ASSERT_TRUE(Post("/test/clock", Json::Object({{"seconds", 1}})));
      }
      if (!isPlaying && Status() == "InGamePlaying") {
        isPlaying = true;
        honest->Do("autoplay on");
      }
    }
    honest->Do("autoplay off");
    EXPECT_EQ(rogue->CurrentRoom()->Properties.GetOr(honestActor == 1 ? "RHH" : "RHL", -1), 0);
    ASSERT_TRUE(PlayUntil(
        [&] {
          return std::ranges::any_of(
              heard, [](const std::string& line) { return line.ends_with(" out"); });
        },
        30))
        << Lines();
    leftAt = std::chrono::steady_clock::now();
    // Its master owns no Ghost tower, so the sheet's own enemies felled the goal: at their pace,
    // the soonest that the honest word comes, it stands (34.8 s after play began, on autoplay).
    const MatchRecord said = Record();
    EXPECT_FALSE(said.IsGoalSaidFallenBeforeItCould)
        << "said " << said.GoalSaidFallenAt - std::max(said.Started, said.PlayBegan)
        << " ms after play began";
  }

  void PlayOnTheWallClock(double seconds, const std::function<void()>& each = {}) {
    PlayOnTheWallClockUntil([] { return false; }, seconds, each);
  }

  MatchRecord Record() {
    Backend::Database database(folder.Path() / "remote.db");
    return MatchRecord::Find(database, match).value();
  }

  bool IsRogueSeated() const { return rogue->CurrentRoom() && rogue->OtherPlayer() == nullptr; }

  std::string match;
  /// When the rogue heard the honest game leave.
  std::chrono::steady_clock::time_point leftAt;
};

TEST_F(RoguePeerLeftAloneInTheRoom, SayingNothingButEchoesItGoesAfterTheKeepTime) {
  WinAgainstTheRogue();
  // The honest master's word ended the match, and it has left: its win is paid at once, though
  // the rogue keeps its link and seat.
  ASSERT_TRUE(IsRogueSeated()) << Lines();
  const MatchRecord won = Record();
  EXPECT_EQ(won.LoserId, rogue->Identity.UserId);
  EXPECT_THAT(won.Settled, testing::ElementsAre(testing::Ne(rogue->Identity.UserId)));
  ASSERT_TRUE(TapOnceShown("PopupDefenceEnd", "btnOk", 30, 0.7)) << Status();
  ASSERT_TRUE(PlayUntil([&] { return Status() == "Lobby"; }, 30)) << Status();

  ASSERT_TRUE(PlayOnTheWallClockUntil([&] { return !IsRogueSeated(); }, KeepSeconds + 10))
      << Lines();
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - leftAt).count(),
            KeepSeconds - Turn);
  Play(1);
  const MatchRecord record = Record();
  EXPECT_FALSE(record.IsDrawn);
  EXPECT_EQ(record.LoserId, rogue->Identity.UserId);
  ExpectUnharmed();
}

TEST_F(RoguePeerLeftAloneInTheRoom, SendingEventsAloneItHoldsNothingAndItsOwnWinIsADefeat) {
  WinAgainstTheRogue();
  // Alone in the room it is the master, and it announces itself as one, plays on its own board,
  // says that the honest game's goal fell and claims a win itself, past the keep time. None of it
  // follows the honest master's word, which ended the match.
  bool hasClaimed = false;
  PlayOnTheWallClock(KeepSeconds + 2, [&] {
    rogue->RaiseEvent(RaiseEventIds::MasterStatus, {uint8_t{1}}, EReceivers::Others);
    rogue->RaiseEvent(MatchRules::MatchEventCode, {uint8_t{MatchRules::FirstPlayEventKind}},
                      EReceivers::Others);
    if (!std::exchange(hasClaimed, true)) {
      rogue->SetRoomProperties({{honestActor == 1 ? "RHL" : "RHH", 0}});
      ASSERT_EQ(ClaimRogueWin(match)->status, 200);
    }
  });
  ASSERT_TRUE(IsRogueSeated()) << Lines();
  const MatchRecord record = Record();
  EXPECT_FALSE(record.IsDrawn);
  EXPECT_EQ(record.LoserId, rogue->Identity.UserId);
  EXPECT_THAT(record.Settled, testing::SizeIs(2));
  EXPECT_EQ(RogueResult(match), "lose");
  ExpectUnharmed();
}

TEST_F(RoguePeerLeftAloneInTheRoom, ThatGaveUpWithoutItsCheckHasLostWhereverItStays) {
  match = MeetAndPlayOn();
  ASSERT_FALSE(match.empty());
  // It tells the honest game that it gives up, and leaves the check out. The honest game shows
  // the give-up, ends the match as its win, claims it and goes home.
  rogue->RaiseEvent(MatchRules::MatchEventCode, {uint8_t{MatchRules::SurrenderEventKind}},
                    EReceivers::Others);
  ASSERT_TRUE(rogue->RoundTrip());
  ASSERT_TRUE(TapOnceShown("PopupAlert", "btnOk", 10, 0.5)) << Status();
  ASSERT_TRUE(TapOnceShown("PopupDefenceEnd", "btnOk", 30, 0.7)) << Status();
  ASSERT_TRUE(PlayUntil([&] { return Status() == "Lobby"; }, 60)) << Status();
  // It stays in the room and plays on past the keep time, and claims the win itself.
  bool hasClaimed = false;
  PlayOnTheWallClock(KeepSeconds + 2, [&] {
    rogue->RaiseEvent(MatchRules::MatchEventCode, {uint8_t{MatchRules::FirstPlayEventKind}},
                      EReceivers::Others);
    if (!std::exchange(hasClaimed, true)) ASSERT_EQ(ClaimRogueWin(match)->status, 200);
  });
  const MatchRecord record = Record();
  EXPECT_FALSE(record.IsDrawn);
  EXPECT_EQ(record.LoserId, rogue->Identity.UserId);
  EXPECT_EQ(RogueResult(match), "lose");
  ExpectUnharmed();
}

TEST_F(RoguePeerProcess, StirringItsBoardOnceItsGoalFellKeepsTheWinnerInTheRoomNoLonger) {
  MeetInAQuickMatch();
  honest->Do("autoplay on");
  const char* rogueGoal = honestActor == 1 ? "RHH" : "RHL";
  for (double played = 0; rogue->CurrentRoom()->Properties.GetOr(rogueGoal, -1) != 0; played += 1) {
    ASSERT_LT(played, 600) << State()["match"].Dump();
    Play(1);
    ASSERT_TRUE(Post("/test/clock", Json::Object({{"seconds", 1}})));
  }
  honest->Do("autoplay off");
  // The match has ended on the honest screen, and the rogue stirs its board there.
  const auto hasLeft = [&] {
    return std::ranges::any_of(heard,
                               [](const std::string& line) { return line.ends_with(" out"); });
  };
  StirItsBoard(20, hasLeft);
  EXPECT_TRUE(hasLeft()) << "the winner stayed through " << swaps << " swaps\n" << Lines();
  ExpectUnharmed();
}

/// A swap on `types` (a board's cells, row by row) that lines up three of a kind, if any.
std::optional<std::pair<int, int>> SwapThatMatches(std::vector<int> types, int cols) {
  const int cells = std::ssize(types);
  const auto at = [&](int row, int col) {
    return row >= 0 && col >= 0 && col < cols && row * cols + col < cells ? types[row * cols + col]
                                                                          : -1;
  };
  const auto isNormal = [](int type) { return type >= 1 && type <= 6; };
  const auto lines = [&](int cell) {
    const int row = cell / cols, col = cell % cols, type = types[cell];
    if (!isNormal(type)) return false;
    for (const auto [dr, dc] : {std::pair(0, 1), std::pair(1, 0)}) {
      int run = 1;
      for (int step = 1; at(row + dr * step, col + dc * step) == type; ++step) ++run;
      for (int step = 1; at(row - dr * step, col - dc * step) == type; ++step) ++run;
      if (run >= 3) return true;
    }
    return false;
  };
  for (int cell = 0; cell < cells; ++cell) {
    for (const int other : {cell + 1, cell + cols}) {
      if (other >= cells || (other == cell + 1 && other % cols == 0)) continue;
      if (!isNormal(types[cell]) || !isNormal(types[other])) continue;
      std::swap(types[cell], types[other]);
      const bool matches = lines(cell) || lines(other);
      std::swap(types[cell], types[other]);
      if (matches) return std::pair(cell, other);
    }
  }
  return std::nullopt;
}

// A rogue follower that tells of up to 40 swaps that line up three, one every half second at most,
// and never of its points: its copy pays for each from what it counted the board to have earned,
// and replays no swap that this could not pay. It once swapped for free: 48 swaps in 40 s that
// cost 11,760. The rogue tells its next swap only once the copy shows the last one's board gone
// and is at rest; it never shuffles, so it stops when its copy has come to rest with no swap that
// lines up three, or has refused its last.
TEST_F(RoguePeerProcess, SwapsThatItsBoardCouldNeverPayForAreNotReplayedOnItsCopy) {
  MeetInAQuickMatch();
  honest->Do("autoplay on");
  const Json start = State()["match"]["boards"][1];
  const int startPoints = start.GetInt("points"), startPrice = start.GetInt("price");
  const int delta = start.GetInt("price_delta");
  int told = 0;
  std::vector<int> toldOn, lastLook;
  bool noSwapLeft = false;
  for (double played = 0, idle = 0; played < 60 && told < 40 && idle < 5; played += 0.5) {
    const Json copy = State()["match"]["boards"][1];
    const std::vector<int> types = copy.GetIntList("types");
    // Told on a copy in motion, a swap is neither paid nor refused but given back: the rogue tells
    // on a copy that has stood for a look, as a peer tells what it swapped at rest.
    const bool atRest = types == lastLook && std::ranges::find(types, -1) == types.end();
    lastLook = types;
    const auto swap =
        types == toldOn || !atRest ? std::nullopt : SwapThatMatches(types, copy.GetInt("cols"));
    noSwapLeft = atRest && types != toldOn && !swap;
    if (swap) {
      rogue->RaiseEvent(
          RaiseEventIds::Match3CustomEvent,
          {uint8_t{11}, static_cast<uint8_t>(swap->first), static_cast<uint8_t>(swap->second)},
          EReceivers::Others);
      ++told;
      toldOn = std::move(types);
      idle = 0;
    } else {
      idle += 0.5;
    }
    Play(0.5);
  }
  Play(1);
  ASSERT_EQ(Status(), "InGamePlaying");
  const int refused = HonestLogLines("Dropped a swap of cells");
  // What the swaps that the copy paid for (those that changed its board) cost at the stage's
  // prices, and what its board had.
  const Json copy = State()["match"]["boards"][1];
  const int paid = (copy.GetInt("purse_price") - startPrice) / delta;
  long cost = 0;
  for (int swap = 0; swap < paid; ++swap) cost += startPrice + swap * delta;
  const int earned = copy.GetInt("earned");
  // Unless its copy came to rest with no swap left that lines up three before the rogue had told
  // enough (some matches do), it tells of more than its purse holds.
  if (!noSwapLeft) EXPECT_GT(refused, 0) << told << " swaps told, " << paid << " paid";
  EXPECT_LE(paid + refused, told);
  EXPECT_LE(cost, startPoints + earned + Match3PointController::PeersSwapMargin)
      << told << " swaps told, " << paid << " paid, " << refused << " refused, " << earned
      << " earned";
  ExpectUnharmed();
}

// A rogue follower that tells of 100 payouts of 1,000 coins from towers that its board in the
// honest game never made: its copy counts no more of them than the copy's own coin and gold towers
// made, and the margin. It once counted all 100,000.
TEST_F(RoguePeerProcess, CoinsThatItsBoardsTowersNeverMadeAreNotCounted) {
  MeetInAQuickMatch();
  honest->Do("autoplay on");
  Play(1);
  const int before = State()["match"]["boards"][1].GetInt("earned");
  constexpr int Told = 100, Amount = 1000;
  for (int told = 0; told < Told; ++told) {
    rogue->RaiseEvent(
        RaiseEventIds::Match3CustomEvent,
        BonusCoinEvent::Create(RaiseMatch3EventSubIds::BonusCoin, 0, Amount, Vec2(160, 460)),
        EReceivers::Others);
  }
  Play(3);
  ASSERT_EQ(Status(), "InGamePlaying");
  const Json copy = State()["match"]["boards"][1];
  // Besides what the copy's towers made, its kills in those seconds, far fewer than told of.
  const int earned = copy.GetInt("earned") - before;
  EXPECT_LT(earned, Match3PointController::PeersCoinsMargin + Amount)
      << "of " << Told * Amount << " told; the copy's towers: " << copy["skills"].Dump();
  ExpectUnharmed();
}

// A rogue follower that tells of up to 30 shuffles of its board, each on a copy at rest that shows
// a move and leaves one, every other one saying that it was free: its copy pays for each from what
// it counted the board to have earned, at the shuffle's rising price, and makes none that this
// could not pay. The message says itself whether it was paid for, and every one was once free: 27
// of 30 made, which cost 4,050 on a board that had 100. The rogue stops once five in a row are not
// made.
TEST_F(RoguePeerProcess, ShufflesThatItsBoardCouldNeverPayForAreNotMadeOnItsCopy) {
  MeetInAQuickMatch();
  honest->Do("autoplay on");
  const Json start = State()["match"]["boards"][1];
  const int startPoints = start.GetInt("points"), startPrice = start.GetInt("shuffle_price");
  const int delta = start.GetInt("shuffle_price_delta");
  int told = 0, made = 0;
  for (int missed = 0; told < 30 && missed < 5; ++told) {
    const Json copy = State()["match"]["boards"][1];
    const int cols = copy.GetInt("cols");
    const std::vector<int> types = copy.GetIntList("types");
    const std::vector<int> levels = copy.GetIntList("levels");
    ASSERT_TRUE(SwapThatMatches(types, cols)) << "the copy has no move before shuffle " << told;
    // Two plain blocks of other colours trade places, on a board that still has a move.
    std::vector<int> shuffled;
    const auto isPlain = [&](int cell) {
      return types[cell] >= 1 && types[cell] <= 5 && levels[cell] == 0;
    };
    for (int one = 0; one < CellCount && shuffled.empty(); ++one) {
      for (int other = one + 1; other < CellCount && shuffled.empty(); ++other) {
        if (!isPlain(one) || !isPlain(other) || types[one] == types[other]) continue;
        std::vector<int> candidate = types;
        std::swap(candidate[one], candidate[other]);
        if (SwapThatMatches(candidate, cols)) shuffled = std::move(candidate);
      }
    }
    ASSERT_FALSE(shuffled.empty());
    rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                      ShuffleEvent::Create(RaiseMatch3EventSubIds::Shuffle, told % 2 == 1,
                                           Hostile::Ints(CellCount, -1), shuffled,
                                           std::vector<uint8_t>(levels.begin(), levels.end()),
                                           std::vector<uint8_t>{}, std::vector<uint8_t>{}),
                      EReceivers::Others);
    const auto shows = [&] {
      return State()["match"]["boards"][1].GetIntList("types") == shuffled;
    };
    // A shuffle is made in under half a second on a copy at rest.
    const bool isMade = ComesWithin(shows, 1.5);
    made += isMade ? 1 : 0;
    missed = isMade ? 0 : missed + 1;
    // The copy rests once more before the next.
    Play(0.5);
  }
  Play(1);
  const Json copy = State()["match"]["boards"][1];
  const int refused = HonestLogLines("Dropped a shuffle of board");
  long cost = 0;
  for (int shuffle = 0; shuffle < made; ++shuffle) cost += startPrice + shuffle * delta;
  const int earned = copy.GetInt("earned");
  EXPECT_GT(refused, 0) << made << " of " << told << " shuffles made";
  EXPECT_LE(made + refused, told);
  EXPECT_EQ(copy.GetInt("purse_shuffle_price"), startPrice + made * delta);
  EXPECT_LE(cost, startPoints + earned + Match3PointController::PeersSwapMargin)
      << made << " of " << told << " shuffles made, " << refused << " refused, " << earned
      << " earned";
  EXPECT_EQ(Status(), "InGamePlaying");
  ExpectUnharmed();
}

/// Two neighbouring cells of `types` whose swap lines up no three of a kind, so that a copy that
/// replays it swaps them back and builds nothing.
std::pair<uint8_t, uint8_t> SwapThatMatchesNothing(std::vector<int> types) {
  constexpr int Columns = Match3Config::DefaultColCount;
  constexpr int Rows = Match3Config::DefaultRowCount;
  const auto at = [&](int row, int column) {
    return row >= 0 && row < Rows && column >= 0 && column < Columns ? types[row * Columns + column]
                                                                     : -1;
  };
  const auto lines = [&](int cell) {
    const int row = cell / Columns;
    const int column = cell % Columns;
    const int type = types[cell];
    // Only normal blocks match, and off the board is no type.
    if (!IsNormalBlock(static_cast<EBlockType>(type))) return false;
    for (const auto [dr, dc] : {std::pair{0, 1}, {1, 0}}) {
      int run = 1;
      for (int step = 1; at(row + step * dr, column + step * dc) == type; ++step) ++run;
      for (int step = 1; at(row - step * dr, column - step * dc) == type; ++step) ++run;
      if (run >= 3) return true;
    }
    return false;
  };
  for (int cell = 0; cell + 1 < std::ssize(types); ++cell) {
    if (cell % Columns == Columns - 1) continue;
    std::swap(types[cell], types[cell + 1]);
    if (!lines(cell) && !lines(cell + 1)) return {cell, cell + 1};
    std::swap(types[cell], types[cell + 1]);
  }
  return {0, 1};
}

// A rogue follower that never defends its road tells, a second at a time, of a swap that makes
// nothing, and with it of its board with every tower at the top level. The honest master's copy of
// that board shoots on the rogue's road. It took the word's levels over its own, and the rogue's
// goal held through wave 10 where it fell in under a minute without the word.
TEST_F(RoguePeerProcess, DeclaringEveryBlockATopLevelTowerHoldsItsUndefendedGoalNoLonger) {
  // Without the word the rogue's goal falls at 27 s of play; with it, it held past 120 s.
  constexpr double FallsWithin = 45;
  MeetInAQuickMatch();
  honest->Do("autoplay on");
  const char* rogueGoal = honestActor == 1 ? "RHH" : "RHL";
  double played = 0;
  for (; rogue->CurrentRoom()->Properties.GetOr(rogueGoal, -1) != 0 && played < FallsWithin;
       played += 1) {
    const Json board = State()["match"]["boards"][1];
    const std::vector<int> types = board.GetIntList("types");
    if (std::ssize(types) == CellCount) {
      const auto [one, other] = SwapThatMatchesNothing(types);
      rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent,
                        {uint8_t{12}, one, other, 0, Ints(types.begin(), types.end()),
                         Bytes(CellCount, Match3Config::MaxBlockLevel), Bytes(), Bytes(),
                         Ints(Match3Config::DefaultColCount, 0), 0, 0},
                        EReceivers::Others);
    }
    Play(1);
    ASSERT_TRUE(Post("/test/clock", Json::Object({{"seconds", 1}})));
  }
  EXPECT_EQ(rogue->CurrentRoom()->Properties.GetOr(rogueGoal, -1), 0)
      << "the rogue's goal held " << played << " s\n"
      << State()["match"]["boards"][1].Dump();
  ExpectUnharmed();
}

// The kind of match is the room's from its making. A rogue that stayed and called the room a
// co-op had the honest game, back from a crash in a versus room, rebuild a co-op from the
// snapshot and play it to a claim that the backend could not take: the versus, lost.
TEST_F(RoguePeerProcess, AStayerThatCallsTheRoomAnotherKindOfMatchHasTheReturnerRebuildItsOwn) {
  ASSERT_FALSE(MeetAndPlayOn().empty());
  ASSERT_NO_FATAL_FAILURE(CrashAndComeBack());
  rogue->SetRoomProperties({{"GT", ToInt(Match3Config::EGameType::CoOp)}});
  ASSERT_TRUE(rogue->RoundTrip());
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{3}, HostileSnapshot()},
                    EReceivers::Others);
  ASSERT_TRUE(PlayUntil([&] { return HasHeardTheRebuildConfirmed(); }, 10))
      << Status() << Lines() << honest->Log();
  rogue->RaiseEvent(RaiseEventIds::Match3CustomEvent, {uint8_t{6}, false}, EReceivers::Others);
  Play(Turn);
  const auto shown = [&](std::string_view part) {
    const Json tree = honest->Do("tree");
    return std::ranges::any_of(tree["nodes"].Items(), [&](const Json& node) {
      return node.GetText("path").find(part) != std::string::npos;
    });
  };
  EXPECT_TRUE(shown("btnSurrender")) << "rebuilt as no versus";
  EXPECT_FALSE(shown("coopWaveUi")) << "rebuilt as a co-op";
  ExpectUnharmed();
}

/// A board's blocks as the honest game shows them: a kind and a level a cell, row by row.
struct Blocks {
  std::vector<int> Types;
  std::vector<int> Levels;

  bool operator==(const Blocks&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Blocks& blocks) {
    for (size_t cell = 0; cell < blocks.Types.size(); ++cell) {
      out << blocks.Types[cell] << '/' << blocks.Levels[cell] << ' ';
    }
    return out;
  }
};

/// Whether three of a kind already stand in a line anywhere on `types`.
bool LinesUp(const std::vector<int>& types, int cols) {
  const int cells = std::ssize(types);
  const auto at = [&](int cell) { return cell >= 0 && cell < cells ? types[cell] : -1; };
  for (int cell = 0; cell < cells; ++cell) {
    const int type = types[cell];
    if (type < 1 || type > 6) continue;
    if (cell % cols + 2 < cols && at(cell + 1) == type && at(cell + 2) == type) return true;
    if (at(cell + cols) == type && at(cell + 2 * cols) == type) return true;
  }
  return false;
}

/// How the owner's board may have come apart from its copy, as a change of the copy's blocks into
/// the owner's, about one cell of the copy's (`at`, a tower for those that move one): the owner's
/// board is what that change makes of the copy's.
struct Parting {
  const char* Name;
  /// Whether `at` is one of the copy's towers, or one of its plain blocks.
  bool OfATower;
  std::function<void(Blocks& owners, int at, int cols)> Make;
};

/// Another kind than `type`, of the five that the board deals.
int OtherKind(int type, int by = 1) { return (type - 1 + by) % 5 + 1; }

const Parting Partings[] = {
    // A swap that the copy missed: the owner's match built a tower there, and its refill fell
    // above.
    {"a missed swap", false,
     [](Blocks& owners, int at, int cols) {
       owners.Levels[at] = 1;
       if (at >= cols) owners.Types[at - cols] = OtherKind(owners.Types[at - cols]);
     }},
    // A shuffle of the owner's that the copy did not make: every block moved.
    {"a shuffle", false,
     [](Blocks& owners, int, int) {
       std::ranges::rotate(owners.Types, owners.Types.begin() + 1);
       std::ranges::rotate(owners.Levels, owners.Levels.begin() + 1);
     }},
    // Boxes that crossed a swap of the owner's: the tower fell on the owner's board and stayed
    // boxed
    // where it stood on the copy.
    {"boxes crossing", true,
     [](Blocks& owners, int at, int cols) {
       const int below = at + cols < std::ssize(owners.Types) ? at + cols : at - cols;
       std::swap(owners.Types[at], owners.Types[below]);
       std::swap(owners.Levels[at], owners.Levels[below]);
     }},
    // A cascade over a tower that was boxed on the copy only: the owner matched it a level up into
    // the cell beside it.
    {"a cascade over a boxed tower", true,
     [](Blocks& owners, int at, int cols) {
       const int beside = at % cols + 1 < cols ? at + 1 : at - 1;
       owners.Types[beside] = owners.Types[at];
       owners.Levels[beside] = owners.Levels[at] + 1;
       owners.Types[at] = OtherKind(owners.Types[at]);
       owners.Levels[at] = 0;
     }},
    // A box that melted on the copy first, which matched the tower there as the owner's did not:
    // the owner's tower is a level lower, and its neighbour another kind.
    {"a box melting on one side first", true,
     [](Blocks& owners, int at, int cols) {
       owners.Levels[at] -= 1;
       const int beside = at % cols + 1 < cols ? at + 1 : at - 1;
       if (owners.Levels[beside] == 0) owners.Types[beside] = OtherKind(owners.Types[beside], 2);
     }},
};

/// The rogue as the owner of a board whose copy in the honest game, the master, it tells of.
class RoguesBoardCopy : public RoguePeerProcess {
 protected:
  void SetUp() override {
    RoguePeerProcess::SetUp();
    MeetInAQuickMatch();
    honest->Do("autoplay on");
    cols = State()["match"]["boards"][1].GetInt("cols");
    // A few towers to move and match.
    for (int tower = 0; tower < 3; ++tower) ASSERT_NO_FATAL_FAILURE(Match("a tower"));
  }

  Blocks Copy() {
    const Json board = State()["match"]["boards"][1];
    return {board.GetIntList("types"), board.GetIntList("levels")};
  }
  /// Until the copy stands still with every cell full.
  bool AtRest() {
    Blocks last;
    return PlayUntil(
        [&] {
          const Blocks now = Copy();
          return std::exchange(last, now) == now && std::ssize(now.Types) == CellCount &&
                 std::ranges::count(now.Types, -1) == 0;
        },
        5);
  }
  void Tell(const Blocks& board, std::pair<int, int> swap) {
    rogue->RaiseEvent(
        RaiseEventIds::Match3CustomEvent,
        {uint8_t{12}, static_cast<uint8_t>(swap.first), static_cast<uint8_t>(swap.second), 0,
         board.Types, Bytes(board.Levels.begin(), board.Levels.end()), Bytes(), Bytes(),
         Ints(Match3Config::DefaultColCount, 0), 0, 0},
        EReceivers::Others);
  }
  /// The owner tells of a swap that lines up three on its board and its copy alike; `andMisses`,
  /// and of it again as the copy settles the match, as a rogue may to have its copy miss one.
  void Match(std::string_view why, bool andMisses = false) {
    ASSERT_TRUE(AtRest()) << why;
    const Blocks board = Copy();
    const auto swap = SwapThatMatches(board.Types, cols);
    ASSERT_TRUE(swap) << why << ": " << board;
    Tell(board, *swap);
    Play(Turn);
    if (andMisses) Tell(board, *swap);
    Play(0.5);
    ASSERT_TRUE(AtRest()) << why;
  }
  /// And then of its board, which differs from the copy, with a swap that lines up nothing there:
  /// the copy swaps it back and shows the board that it took.
  Blocks TellApart(const Blocks& owners) {
    Tell(owners, SwapThatMatchesNothing(owners.Types));
    Play(1);
    EXPECT_TRUE(AtRest());
    return Copy();
  }

  int cols = 0;
};

// The copy of an owner's board that came apart from it, in every way that the two boards can
// part, comes back to the owner's board with the owner's next word after a swap that matched: the
// words carry the whole board at rest, and the copy takes them as far as a missed swap's would
// be. A copy apart once kept its own blocks against every word that followed, so that in a versus
// after the box boss the master's copy had the other's level-7 tower as a plain block to the end,
// and that tower never shot on the other's road. The tower that the copy lost for good comes back
// over three words.
TEST_F(RoguesBoardCopy, ApartFromItsOwnersBoardComesBackWithTheOwnersNextWords) {
  int cases = 0;
  for (const Parting& parting : Partings) {
    for (int made = 0, tries = 0; made < 2 && tries < 5; ++tries) {
      ASSERT_NO_FATAL_FAILURE(Match(parting.Name));
      const Blocks own = Copy();
      // The first cell that parts the copy so without lining up three, from the top for the first
      // case and from the middle for the second.
      std::optional<std::pair<Blocks, int>> apart;
      for (int step = 0; step < CellCount && !apart; ++step) {
        const int at = (made * CellCount / 2 + step) % CellCount;
        if ((own.Levels[at] > 0) != parting.OfATower) continue;
        Blocks owners = own;
        parting.Make(owners, at, cols);
        if (owners != own && !LinesUp(owners.Types, cols)) apart.emplace(owners, at);
      }
      if (!apart) continue;
      ++made;
      ++cases;
      const auto& [owners, at] = *apart;
      EXPECT_EQ(TellApart(owners), owners) << parting.Name << " at " << at << ", from " << own;
    }
  }
  EXPECT_EQ(cases, 2 * std::ssize(Partings));

  // A plain block on the copy, in the bottom row that matches above leave in place, where the
  // owner has a top-level tower.
  ASSERT_TRUE(AtRest());
  const Blocks own = Copy();
  int lost = CellCount - cols;
  while (lost < CellCount && own.Levels[lost] > 0) ++lost;
  ASSERT_LT(lost, CellCount);
  std::vector<int> levels;
  for (int word = 0; word < 3; ++word) {
    ASSERT_NO_FATAL_FAILURE(Match("the lost tower"));
    Blocks owners = Copy();
    owners.Levels[lost] = Match3Config::MaxBlockLevel;
    levels.push_back(TellApart(owners).Levels[lost]);
  }
  EXPECT_THAT(levels, testing::ElementsAre(3, 6, 7));
  EXPECT_EQ(Status(), "InGamePlaying");
  ExpectUnharmed();
}

/// The levels of a board, highest first.
std::vector<int> Ranked(std::vector<int> levels) {
  std::ranges::sort(levels, std::greater());
  return levels;
}

// A rogue that, after every swap of its that matched, tells of its board with more towers than
// its copy has: every block a top-level tower, its levels gathered onto one tower, or its top
// tower raised; with or without a swap told as the copy settles the match, which the copy counts
// as missed. The copy takes no more of it than a swap that it missed could have built: its towers,
// highest against highest, stand at most three levels higher in all than before the word.
// Gathered onto one, which a sum of the changes allowed after a missed swap, the levels of several
// towers made one top-level tower at a word.
TEST_F(RoguesBoardCopy, TakesNoMoreOfARoguesTowersThanAMissedSwapCouldBuild) {
  const std::function<void(Blocks&)> claims[] = {
      [](Blocks& claim) { std::ranges::fill(claim.Levels, Match3Config::MaxBlockLevel); },
      [](Blocks& claim) {
        const auto top = std::ranges::max_element(claim.Levels);
        std::ranges::fill(claim.Levels, 0);
        *top = Match3Config::MaxBlockLevel;
      },
      [](Blocks& claim) {
        int& top = *std::ranges::max_element(claim.Levels);
        top = std::min(top + 4, Match3Config::MaxBlockLevel);
      },
  };
  for (int round = 0; round < 2 * std::ssize(claims); ++round) {
    SCOPED_TRACE(round);
    ASSERT_NO_FATAL_FAILURE(Match("a round", round % 2 == 0));
    const Blocks own = Copy();
    Blocks claim = own;
    claims[round / 2](claim);
    const std::vector<int> before = Ranked(own.Levels);
    const std::vector<int> after = Ranked(TellApart(claim).Levels);
    int raised = 0;
    for (size_t rank = 0; rank < before.size(); ++rank) {
      raised += std::max(after[rank] - before[rank], 0);
    }
    EXPECT_LE(raised, PeersCopyTrust::LevelsAMissedSwapBuilds) << own;
  }
  EXPECT_EQ(Status(), "InGamePlaying");
  ExpectUnharmed();
}

}  // namespace
}  // namespace Lumaris
