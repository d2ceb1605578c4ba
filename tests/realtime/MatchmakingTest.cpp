/*
 * Runs the game's matchmaking against a test room service and a scripted peer, covering quick
 * search, friends' rooms, temporary rooms, refused cards, cancelling, and a service that answers
 * wrongly or not at all. The tests start entries through `relay`, advance time in bounded steps,
 * then compare three views of the outcome: the client's room state, what the link and hooks
 * recorded, and what the peer heard. Room names come in creation order, so "m2" or "m4" also tells
 * how many rooms were tried before. The later parameterized suite installs a filter on the link
 * that drops or alters chosen answers, and demands that the client disconnect, alert the player
 * and remain usable.
 */
#include "base/Enum.h"
#include "driver/GameProbe.h"
#include "engine/Time.h"
#include "game/data/statics/Statics.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/popups/PopupManager.h"
#include "game/realtime/RelayErrorProcessor.h"
#include "game/realtime/RelayHelper.h"
#include "game/realtime/events/RaiseEvents.h"
#include "realtime/RelayTest.h"

namespace Lumaris {
namespace {

using namespace RoomMessage;
using testing::ElementsAre;

// Shared steps for the searches. The tests change the static sheets through these helpers before
// calling JoinMatch, so that the search already runs under the changed rules.
class Matchmaking : public RelayTest {
 protected:
  /// The trophy windows searched so far.
  Testing::Lines Windows() const {
    Testing::Lines windows;
    for (const JoinRandomRoom& search : link->All<JoinRandomRoom>()) {
      // Keeps only the trophy part of the filter, cutting where the clause on C1 begins, so that
      // expectations do not depend on the version of the sheets. A filter without that clause
      // would be kept whole, since find then gives npos.
      windows.push_back(search.Filter.substr(0, search.Filter.find(" AND C1")));
    }
    return windows;
  }

  // Rows with ids below `level` get Trophy 0 and the others 9999. Calls with 12 and 13 thus differ
  // only in the row with id 12, which is the border between giving up and searching on.
  static void UseDefaultRulesAtLevel(int level) {
    Statics::Instance()->System.Clear();
    for (const auto& [id, row] : Statics::Instance()->UserClass)
      row->Trophy = id < level ? 0 : 9999;
  }

  // The current room is checked for null first, because the client is in no room while it connects
  // or moves from one try to the next.
  bool WaitsInRoom(const std::string& name) {
    return RunUntil([&] { return Rooms().CurrentRoom() && Rooms().CurrentRoom()->Name == name; });
  }

  // C0 of 1150 lies inside the first window, above 1100 and at most 1300, so a first search finds
  // this room unless C1 differs. Both keys are also listed by name, as the search filters on them.
  void OfferVersusRoom(int staticVersion) {
    ConnectPeer();
    peer.CreateRoom("theirs", {true, {{"C0", 1150}, {"C1", staticVersion}}, {"C0", "C1"}},
                    {"Pvp", ELobbyKind::Filtered});
  }
};

// The window grows from 100 to 150 on each side of 1200. Each try searches first and makes its own
// room only when nobody is found, hence two searches and two rooms, each closed before the next
// step.
TEST_F(Matchmaking, ALowLevelPlayerGivesUpAfterTwoWideningTries) {
  UseDefaultRulesAtLevel(12);
  relay->JoinMatch("");
  ASSERT_TRUE(WaitsInRoom("m2"));
  // Pins the second room's wait from both sides: still in the room after 2.9 seconds, and out of
  // it no later than 2.2 seconds after that.
  RunFor(2.9);
  EXPECT_TRUE(RelayNetwork::InRoom());
  EXPECT_TRUE(RunUntil([] { return !RelayNetwork::InRoom(); }, 2.2));
  // RunUntil stops as soon as the room is gone, so this catches the link on its way down, before
  // the request for a computer opponent is expected.
  EXPECT_EQ(Rooms().State(), EClientState::Disconnecting);
  EXPECT_THAT(Windows(), ElementsAre("C0 > 1100 AND C0 <= 1300", "C0 > 1050 AND C0 <= 1350"));
  EXPECT_THAT(hooks.Calls,
              ElementsAre("create m1 me Pvp", "close m1", "create m2 me Pvp", "close m2"));
  // The computer takes the second match.
  EXPECT_TRUE(RunUntil([&] { return CountRequests("/match/ai") == 1; }, 1));
  EXPECT_EQ(CountRequests("/match/ai", R"("match_id":"m2")"), 1);
}

TEST_F(Matchmaking, AHigherLevelPlayerGoesOnAtTheFullWindow) {
  UseDefaultRulesAtLevel(13);
  relay->JoinMatch("");
  // The fourth own room means that four searches have failed, so the windows at indexes 2 and 3
  // exist. Both reach 200 on each side of 1200: the window stops growing there.
  ASSERT_TRUE(WaitsInRoom("m4"));
  EXPECT_EQ(Windows().at(2), "C0 > 1000 AND C0 <= 1400");
  EXPECT_EQ(Windows().at(3), "C0 > 1000 AND C0 <= 1400");
  EXPECT_EQ(CountRequests("/match/ai"), 0);
}

TEST_F(Matchmaking, AQuickMatchMeetsAPlayerWithTheSameSheetsAndTakesTheirCard) {
  OfferVersusRoom(Statics::Instance()->GetMatchStaticVersionString());
  relay->JoinMatch("");
  RunFor(1);
  EXPECT_TRUE(relay->IsReadyForGame());
  EXPECT_EQ(relay->CurrentRoomName(), "theirs");
  // The peer made the room and holds number 1; the game came second and holds 2.
  EXPECT_EQ(std::pair(RelayHelper::LocalActorNumber, RelayHelper::RemoteActorNumber),
            std::pair(2, 1));
  EXPECT_THAT(hooks.Checks, ElementsAre(WireList{5000}));

  const PlayerInfo& card = relay->GetPlayerInfoByGroup(1);
  EXPECT_EQ(card.NickName, "Nick peer");
  EXPECT_EQ(card.GetProperties(), peer.Identity.Properties);
  EXPECT_THAT(card.EmoticonIds, ElementsAre(7, 8, 0, 0, 0));
  // The exchange of cards is checked in the other direction too: the peer must see exactly the
  // properties that the game's own player info produces.
  EXPECT_EQ(peer.OtherPlayer()->Properties, relay->LocalPlayerInfo.GetProperties());
}

TEST_F(Matchmaking, AQuickMatchPassesOverAPlayerWithOtherSheets) {
  // Flipping the lowest bit gives a version that surely differs, while the trophies still fit the
  // window. Only the version can then keep the two apart, and the game ends up in a room of its
  // own.
  OfferVersusRoom(Statics::Instance()->GetMatchStaticVersionString() ^ 1);
  relay->JoinMatch("");
  EXPECT_TRUE(WaitsInRoom("m1"));
}

// The cancel comes after 0 to 19 frames, from the very frame of the start to about 0.32 seconds
// later, to hit the different stages of connecting and entering. The second round starts a new
// search at once, which the old cancel must not stop.
TEST_F(Matchmaking, ASearchCancelledAtAnyFrameStaysCancelledAndANewOneWorks) {
  for (const bool searchesAgainAtOnce : {false, true}) {
    for (int frames = 0; frames < 20; ++frames) {
      SCOPED_TRACE(frames);
      relay->JoinMatch("");
      RunFor(frames / 60.0);
      relay->LeaveRoom(true);
      if (searchesAgainAtOnce) {
        relay->JoinMatch("");
        ASSERT_TRUE(RunUntil(RelayNetwork::InRoom, 1));
        relay->LeaveRoom(true);
      }
      RunFor(0.5);
      ASSERT_TRUE(Rooms().IsOffline());
      // Being offline is not enough: a room whose creation was under way when the cancel came must
      // not stay behind on the service.
      ASSERT_EQ(service.RoomCount(), 0u);
    }
  }
}

// The wait for an opponent ends when the peer joins. Leaving the room afterwards must not cancel
// by a token id which that wait held and which another task may have been given since.
TEST_F(Matchmaking, TheEndedWaitForAnOpponentCancelsNobodyElsesWait) {
  Match3Config::SetGameType(EGameType::CoOp);
  TaskExtension::Reset();
  relay->JoinMatch("");
  ASSERT_TRUE(WaitsInRoom("m1"));
  ConnectPeer();
  peer.JoinRandomRoom({"CoOp"}, "");
  RunFor(0.1);
  ASSERT_TRUE(Rooms().OtherPlayer());

  // Resetting here, after the wait has ended, and then taking ten ids gives the strangers the
  // chance to hold the id that the ended wait used.
  TaskExtension::Reset();
  std::vector<Task<bool>> strangers;
  for (int i = 0; i < 10; ++i) {
    strangers.push_back(TaskExtension::Delay(100, TaskExtension::GenerateCancellationTokenId()));
  }
  relay->LeaveRoom(true);
  // A delay that was not cancelled ends with false.
  for (const Task<bool>& wait : strangers) EXPECT_FALSE(Await(wait));
}

TEST_F(Matchmaking, AnOpponentWhoLeavesBeforeTheStartIsSearchedForAgain) {
  OfferVersusRoom(Statics::Instance()->GetMatchStaticVersionString());
  relay->JoinMatch("");
  ASSERT_TRUE(WaitsInRoom("theirs"));
  peer.Disconnect();
  ASSERT_TRUE(WaitsInRoom("m1"));
  EXPECT_FALSE(relay->IsReadyForGame());
  // The search begins anew at the first window and does not go on to the wider one, since the
  // first try did find somebody.
  EXPECT_EQ(Windows().at(0), Windows().at(1));
}

TEST_F(Matchmaking, AFriendsRoomIsHiddenAndItsHostDealsBothBoards) {
  HostPeer();
  EXPECT_FALSE(peer.CurrentRoom()->IsVisible);
  EXPECT_EQ(
      peer.CurrentRoom()->Properties,
      (WireTable{{"GT", 1}, {"RHL", 3}, {"RHH", 3}, {"RBCL", 0}, {"RBCH", 0}, {"RN", "1001"}}));
  EXPECT_EQ(hooks.Calls.front(), "create m1 me pvp_friend");
  ASSERT_TRUE(RunUntil([&] { return relay->IsReadyForGame(); }, 0.4));
  // The peer takes in what has reached it only when polled, so this must come before its events
  // and room are read.
  peer.Poll(Time::Now());
  EXPECT_EQ(peer.Events.at(0).Payload.at(0), WireValue(uint8_t{1}));
  EXPECT_EQ(peer.CurrentRoom()->Properties.GetOr("RS", 0), 1);
}

// The peer sends a board deal of its own both before and after the host's. The boards in use must
// stay those that the host sent out, which the test reads back from the peer's first event.
TEST_F(Matchmaking, TheGuestDealsNoBoards) {
  Testing::AllowError("");
  HostPeer();
  // Its own deal, before the host's and after it: one colour everywhere.
  const WireList deal{uint8_t{1}, std::vector<int>(30, 1), std::vector<int>(30, 1)};
  peer.RaiseEvent(RaiseEventIds::Match3CustomEvent, deal, EReceivers::Others);
  ASSERT_TRUE(RunUntil([&] { return relay->IsReadyForGame(); }, 0.4));
  peer.RaiseEvent(RaiseEventIds::Match3CustomEvent, deal, EReceivers::Others);
  RunFor(0.2);
  peer.Poll(Time::Now());
  const auto dealt = InitMatch3Event::Parse(peer.Events.at(0).Payload);
  ASSERT_TRUE(dealt && Match3::BridgeData);
  EXPECT_EQ(Match3::BridgeData->BlockTypesMaster, dealt->MasterTypes);
  EXPECT_EQ(Match3::BridgeData->BlockTypesSlave, dealt->SlaveTypes);
}

TEST_F(Matchmaking, ARefusedJoinStartsNoMatchAndDoesNotSpoilTheNextOne) {
  // The game hosts, and its guest is turned away: the game hears nothing and waits on.
  hooks.JoinResult = RoomHookResult::NotEnoughTicketByGuest;
  // The peer is refused at the door while the game stays in "m1", so the same room can take the
  // peer as soon as the hook allows it.
  HostPeer();
  RunFor(0.5);
  EXPECT_FALSE(relay->IsReadyForGame());
  EXPECT_TRUE(RelayNetwork::InRoom());
  EXPECT_THAT(peer.Heard(), testing::Contains("no join 32752"));
  hooks.JoinResult = 0;
  peer.JoinRoom("m1");
  EXPECT_TRUE(RunUntil([&] { return relay->IsReadyForGame(); }, 1));
  relay->LeaveRoom(true);
  RunFor(0.2);

  // The game is the guest turned away: it says so, starts nothing, and can join the next.
  hooks.JoinResult = RoomHookResult::NotEnoughTicketByGuest;
  peer.LeaveRoom();
  RunFor(0.05);
  // Cleared after the peer has left, so that the later check for no events speaks only of the
  // refused join and not of the match before it.
  peer.Events.clear();
  peer.CreateRoom("theirs", {.Properties = {{"GT", 1}, {"RHL", 3}, {"RHH", 3}}}, {"pvp_friend"});
  relay->JoinMatch("theirs");
  RunFor(0.5);
  EXPECT_FALSE(relay->IsReadyForGame());
  EXPECT_FALSE(RelayNetwork::InRoom());
  EXPECT_TRUE(peer.Events.empty());
  EXPECT_THAT(Do("wait 1\ntree").Dump(), testing::HasSubstr("[CODE_26]"));

  hooks.JoinResult = 0;
  peer.LeaveRoom();
  JoinPeer();
  RunFor(0.5);
  EXPECT_TRUE(relay->IsReadyForGame());
}

// The spoiled cards have a list of the wrong length, a value out of range, a number in place of
// bytes, an empty list or a negative stat. Each is tried on the parser alone, and the last one
// also in a real room.
TEST_F(Matchmaking, AMalformedCardIsRefused) {
  Testing::ExpectError("card is malformed");
  Testing::ExpectError("doesn't have essential property");
  const WireTable good = peer.Identity.Properties;
  const WireTable::Entry spoilers[] = {
      {"skill_types", Bytes{1, 2}}, {"skill_types", Bytes{1, 2, 3, 4, 51}},
      {"skill_levels", 5},          {"skill_levels", Bytes{}},
      {"emoticons", Bytes{1}},      {"critical_damage", -1}};
  for (const auto& [key, value] : spoilers) {
    // Restored on each pass, so that just one entry is wrong at a time and a refusal can be laid
    // to that entry.
    peer.Identity.Properties = good;
    peer.Identity.Properties.Set(key, value);
    EXPECT_FALSE(PlayerInfo().SetRemotePlayer(peer.Identity.Properties)) << key;
  }
  // The peer still carries the last spoiled card, with critical_damage of -1. The host must not
  // start with it, and leaves the room but keeps its link to the service.
  HostPeer();
  RunFor(0.5);
  EXPECT_FALSE(relay->IsReadyForGame());
  EXPECT_EQ(Rooms().State(), EClientState::ConnectedToMasterServer);
}

TEST_F(Matchmaking, ACardThatNamesASkillTheSheetLacksIsRefused) {
  Testing::ExpectError("names a skill that block_skill lacks");
  const auto skill =
      static_cast<EBlockSkillType>(peer.Identity.Properties.FindAs<Bytes>("skill_types")->at(0));
  const auto row = Statics::Instance()->GetBlockSkillType(skill);
  ASSERT_TRUE(row);
  // The card itself stays well formed; only the sheet loses the row. The row is held in `row` so
  // that it can be put back below, where the same card must pass.
  Statics::Instance()->BlockSkill.Remove(ToInt(skill));
  HostPeer();
  RunFor(0.5);
  EXPECT_FALSE(relay->IsReadyForGame());
  EXPECT_EQ(Rooms().State(), EClientState::ConnectedToMasterServer);

  Statics::Instance()->BlockSkill.Add(ToInt(skill), row);
  EXPECT_TRUE(PlayerInfo().SetRemotePlayer(peer.Identity.Properties));
}

// Creation fails in three ways: the hook refuses it, the name is taken, and the match request is
// refused. Each must give an empty name and leave no flag set that would block the next try.
TEST_F(Matchmaking, ATemporaryRoomAnswersEvenWhenRefusedAndLeavesNothingSet) {
  Testing::AllowError("[ServerRequester]");
  hooks.CreateResult = RoomHookResult::NotMatchWithServer;
  EXPECT_EQ(Await(relay->GetTmpRoomNumber()), "");
  hooks.CreateResult = 0;

  ConnectPeer();
  // The refused first try used up "m1", so the peer occupies the name that comes next.
  peer.CreateRoom("m2", {}, {});
  EXPECT_EQ(Await(relay->GetTmpRoomNumber()), "");

  refusesMatches = true;
  const Task<std::string> refused = relay->GetTmpRoomNumber();
  // The popups are closed on every step because the refused request may hold its task until the
  // player dismisses one.
  RunUntil([&] {
    PopupManager::Instance()->CloseAllPopup();
    return !refused.IsRunning();
  });
  EXPECT_EQ(refused.Result(), "");
  refusesMatches = false;

  EXPECT_FALSE(relay->IsTryingCreatingPrivateRoom());
  // The name is "m3" since the try refused at the match request took no name. The room serves only
  // to obtain the name, so it is closed again.
  EXPECT_EQ(Await(relay->GetTmpRoomNumber()), "m3");
  EXPECT_EQ(hooks.Calls.back(), "close m3");
}

TEST_F(Matchmaking, EachConnectThatTimesOutMakesTheNextWaitLonger) {
  link->LosesWelcome = true;
  for (const double seconds : {10.0, 12.2}) {
    const double start = Time::Now();
    const Task<bool> connecting = relay->Connect(false);
    // A second connect during the first is turned down at once: its result is read without letting
    // time pass, and it must not disturb the wait being measured.
    EXPECT_FALSE(relay->Connect(true).Result());
    EXPECT_FALSE(Await(connecting));
    EXPECT_NEAR(Time::Now() - start, seconds, 0.1);
  }
  EXPECT_EQ(CountRequests("/log/append", "(rejoin : False) => cancel to connect"), 2);
}

TEST_F(Matchmaking, OnlyAnOpponentThatSaysItsMatchIsBuiltCountsAsLoaded) {
  // The flag in the message decides, not its arrival: the same event with false must leave the
  // opponent counted as not loaded.
  JoinPeer();
  PeerSends({uint8_t{RaiseMatch3EventSubIds::LoadMatch3Complete}, false});
  EXPECT_FALSE(relay->OpponentMatch3LoadComplete());
  PeerSends({uint8_t{RaiseMatch3EventSubIds::LoadMatch3Complete}, true});
  EXPECT_TRUE(relay->OpponentMatch3LoadComplete());
}

TEST_F(Matchmaking, ASearchWhoseConnectGaveUpCanBeCancelled) {
  // The service is never heard. A link that goes as soon as it comes has the search closed under
  // the alert of a broken link instead.
  link->LosesWelcome = true;
  PopupManager::Instance()->ShowPopupMatchQuick(true);
  // The first cancel falls while the connect is still waiting and has no effect. The 11 seconds
  // that follow carry the search past the 10 second limit of a first connect, after which the same
  // button must work.
  Do("until PopupMatchWaitForOpponent\nwait 0.5\ntap btnCancel\nwait 0.5");
  ASSERT_EQ(GameProbe::Popups().back(), "PopupMatchWaitForOpponent");
  Do("wait 11\ntap btnCancel\nwait 1");
  EXPECT_THAT(GameProbe::Popups(), testing::Contains("PopupMatchReady"));
  EXPECT_THAT(GameProbe::Popups(), testing::Not(testing::Contains("PopupMatchWaitForOpponent")));
}

TEST_F(Matchmaking, AHostWhoCancelsWhileTheServiceNeverMakesTheRoomIsNotLeftUnderTheOverlay) {
  Testing::AllowError("");
  // Only the answer that seats the host is dropped, so the link stays up and the host cannot know
  // whether its room exists. The overlay must go when the time for an answer runs out.
  link->Hears = [](const ToClient& message) { return !std::holds_alternative<Joined>(message); };
  PopupManager::Instance()->ShowPopupMatchWithFriendReady(true);
  Do("until PopupMatchWithFriendReady\nwait 0.5\ntap btnCancel\nwait 0.5");
  ASSERT_TRUE(IsVisible("PopupLoading"));
  Do(Format("wait {0}", RelayServer::ServiceAnswerSeconds));
  EXPECT_FALSE(IsVisible("PopupLoading"));
  EXPECT_THAT(GameProbe::Popups(), testing::ElementsAre("PopupAlert"));
  EXPECT_TRUE(Rooms().IsOffline());
}

/// Each step of matchmaking at which the room service keeps its link but does not answer as it
/// should, and what it does instead.
enum class EStep { Search, OwnRoom, LeaveForTheNextTry, FriendsRoom, HostsRoom, TemporaryRoom };
/// How the service answers wrongly: not at all, to another kind of entry, with another room, or
/// with a room that no service holds (one player listed twice, or more players than a room has).
enum class EFault { Silent, AnswersAnotherEntry, SeatsElsewhere, SeatsAmongRepeats, SeatsInACrowd };

// One case of the suite below. For example, OwnRoom with Passing 1 lets the failed search's answer
// through and spoils the next one, which seats the player in the room it made.
struct Misstep {
  EStep Step;
  EFault Fault;
  /// The answers that pass before the one that goes wrong: entries' answers, or leaves'.
  int Passing = 0;
};

class MatchmakingAgainstABrokenService : public Matchmaking,
                                         public testing::WithParamInterface<Misstep> {
 protected:
  /// Spoils the service's answer to the step's entry, or its leave's, as the case has it.
  void Spoil(const Misstep& misstep) {
    // Held by pointer so that every copy of the lambda counts on the same number, and so that a
    // lambda that is not mutable can still lower it.
    auto passing = std::make_shared<int>(misstep.Passing);
    link->Hears = [misstep, passing](ToClient& message) {
      const bool isLeave = std::holds_alternative<LeaveRoom>(message);
      const bool isEntry =
          std::holds_alternative<Joined>(message) || std::holds_alternative<EntryFailed>(message);
      // Messages of no interest to the step pass untouched: a leave step watches only leaves, and
      // the other steps watch only answers to entries.
      if (misstep.Step == EStep::LeaveForTheNextTry ? !isLeave : !isEntry) return true;
      // With Passing 1 the first answer finds 1 and passes, and the second finds 0 and is spoiled.
      // The count then stays below zero, so all later ones are spoiled too until the filter is
      // removed.
      if ((*passing)-- > 0) return true;
      if (misstep.Fault == EFault::Silent) return false;
      if (auto* failed = std::get_if<EntryFailed>(&message)) {
        // Whatever entry failed, the answer now names a different kind: Create becomes JoinRandom,
        // and both kinds of join become Create.
        failed->Entry = failed->Entry == EEntry::Create ? EEntry::JoinRandom : EEntry::Create;
      } else if (auto* joined = std::get_if<Joined>(&message)) {
        std::vector<RoomPlayer>& players = joined->Room.Players;
        if (misstep.Fault == EFault::AnswersAnotherEntry) {
          joined->HasCreated = !joined->HasCreated;
        } else if (misstep.Fault == EFault::SeatsAmongRepeats) {
          // Loops over a copy, because appending to the vector being walked could move its
          // storage. One player becomes two entries, and two become four.
          for (const RoomPlayer& player : std::vector(players)) players.push_back(player);
        } else if (misstep.Fault == EFault::SeatsInACrowd) {
          // Two strangers with numbers and ids of their own bring a room of one player to three
          // and a room of two to four. As nobody is repeated, only the head count is wrong.
          for (int stranger = 0; stranger < 2; ++stranger) {
            players.push_back(players.front());
            players.back().ActorNumber = 100 + stranger;
            players.back().UserId = "stranger" + std::to_string(stranger);
          }
        } else {
          joined->Room.Name = "elsewhere";
        }
      }
      return true;
    };
  }
};

// However the answer goes wrong, the client must drop the link within the bound, clear its joining
// flags, finish a pending task with an empty name and show an alert.
TEST_P(MatchmakingAgainstABrokenService, GivesTheLinkUpAndTellsThePlayerWithinItsBound) {
  Testing::AllowError("");
  const Misstep misstep = GetParam();
  // At this level the search does not stop after two tries, so a disconnect here comes from the
  // fault and not from giving up.
  UseDefaultRulesAtLevel(13);
  Spoil(misstep);
  std::optional<Task<std::string>> temporary;
  switch (misstep.Step) {
    case EStep::Search:
    case EStep::OwnRoom:
    case EStep::LeaveForTheNextTry: relay->JoinMatch(""); break;
    case EStep::FriendsRoom:
      ConnectPeer();
      peer.CreateRoom("theirs", {.Properties = {{"GT", 1}}}, {"pvp_friend"});
      // Gives the peer's room time to exist on the service before the game asks to join it by
      // name.
      RunFor(0.05);
      relay->JoinMatch("theirs");
      break;
    // A true result does not mean that the host is seated: it is expected even in the case where
    // the service's answer is dropped.
    case EStep::HostsRoom: ASSERT_TRUE(Await(relay->CreatePrivateRoom())); break;
    case EStep::TemporaryRoom: temporary = relay->GetTmpRoomNumber(); break;
  }
  // The own room's first wait for an opponent comes before the leave.
  const double bound =
      RelayServer::ServiceAnswerSeconds + (misstep.Step == EStep::LeaveForTheNextTry ? 5 : 0) + 0.5;
  EXPECT_TRUE(RunUntil([] { return Rooms().IsOffline(); }, bound)) << EnumName(Rooms().State());
  EXPECT_FALSE(relay->IsJoiningRoom() || relay->IsTryingCreatingPrivateRoom() ||
               relay->IsReadyForGame());
  if (temporary) {
    // The task may finish a little after the link has gone, so it gets up to a second before its
    // result is read.
    ASSERT_TRUE(RunUntil([&] { return !temporary->IsRunning(); }, 1));
    EXPECT_EQ(temporary->Result(), "");
  }
  EXPECT_THAT(Do("wait 1\ntree").Dump(), testing::HasSubstr("PopupAlert"));

  // And the next search finds the service as it should be.
  link->Hears = nullptr;
  PopupManager::Instance()->CloseAllPopup();
  relay->JoinMatch("");
  EXPECT_TRUE(RunUntil(RelayNetwork::InRoom, 2));
}

// A leave is only silenced, since Spoil has nothing to change in one. The search is answered with
// a failure that carries no room, so the faults of seating belong to the steps that enter a room.
INSTANTIATE_TEST_SUITE_P(EachStep, MatchmakingAgainstABrokenService,
                         testing::Values(Misstep{EStep::Search, EFault::Silent},
                                         Misstep{EStep::Search, EFault::AnswersAnotherEntry},
                                         Misstep{EStep::OwnRoom, EFault::Silent, 1},
                                         Misstep{EStep::OwnRoom, EFault::AnswersAnotherEntry, 1},
                                         Misstep{EStep::OwnRoom, EFault::SeatsElsewhere, 1},
                                         Misstep{EStep::LeaveForTheNextTry, EFault::Silent},
                                         Misstep{EStep::FriendsRoom, EFault::Silent},
                                         Misstep{EStep::FriendsRoom, EFault::AnswersAnotherEntry},
                                         Misstep{EStep::FriendsRoom, EFault::SeatsElsewhere},
                                         Misstep{EStep::HostsRoom, EFault::Silent},
                                         Misstep{EStep::HostsRoom, EFault::AnswersAnotherEntry},
                                         Misstep{EStep::HostsRoom, EFault::SeatsElsewhere},
                                         Misstep{EStep::TemporaryRoom, EFault::Silent},
                                         Misstep{EStep::TemporaryRoom, EFault::AnswersAnotherEntry},
                                         Misstep{EStep::TemporaryRoom, EFault::SeatsElsewhere},
                                         Misstep{EStep::FriendsRoom, EFault::SeatsAmongRepeats},
                                         Misstep{EStep::FriendsRoom, EFault::SeatsInACrowd},
                                         Misstep{EStep::HostsRoom, EFault::SeatsAmongRepeats},
                                         Misstep{EStep::HostsRoom, EFault::SeatsInACrowd}),
                         [](const testing::TestParamInfo<Misstep>& info) {
                           // Joins step and fault, as in "OwnRoomSilent". Passing is not part of
                           // the name, so two cases that differ only there would clash, and test
                           // names must be unique.
                           return std::string(EnumName(info.param.Step)) +
                                  EnumName(info.param.Fault);
                         });

// A code counts only when it is a number between two quotes that fits an int. A value of 'x' is
// passed over for the 13 after it, while an empty value, a missing end quote or 99999999999, which
// is beyond the int range, gives -1.
TEST(RelayErrorProcessor, ReadsTheFirstWholeResultCode) {
  const std::pair<const char*, int> cases[] = {{"refused ResultCode='25' Message='x'", 25},
                                               {"ResultCode='x' ResultCode='13'", 13},
                                               {"ResultCode=''", -1},
                                               {"ResultCode='25", -1},
                                               {"ResultCode='99999999999'", -1},
                                               {"", -1}};
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(RelayErrorProcessor::GetErrorCode(text), code) << text;
  }
}

}  // namespace
}  // namespace Lumaris
