#include <enet/enet.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "backend/rooms/EnetRoomServer.h"
#include "base/ScopeGuard.h"
#include "main/EmbeddedRoomTransport.h"
#include "platform/rooms/EnetRoomTransport.h"
#include "protocol/MatchRules.h"
#include "realtime/OutageProxy.h"
#include "realtime/RoomTestTools.h"
#include "support/StrangerDatagrams.h"

namespace Velmora::Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const RoomLobby Versus{"Pvp", ELobbyKind::Filtered};

/// Every test runs over both routes.
class Rooms : public testing::TestWithParam<std::string> {
 protected:
  Rooms() {
    if (GetParam() == "Enet") _server.emplace(service, "127.0.0.1", 0, [this] { return now; });
  }

  std::unique_ptr<IRoomTransport> MakeTransport() {
    if (_server) return std::make_unique<ServedTransport>(*_server);
    return std::make_unique<EmbeddedRoomTransport>(service);
  }

  RecordingClient& Add(const std::string& userId, LinkDelay delay = {}) {
    auto transport = MakeTransport();
    lastLink = transport.get();
    return _clients.emplace_back(userId, std::move(transport), delay);
  }

  RecordingClient& Connected(const std::string& userId, const std::string& version = "1") {
    RecordingClient& client = Add(userId);
    client.Identity.GameVersion = version;
    client.Connect();
    Settle();
    EXPECT_THAT(client.Heard(), ElementsAre("connected"));
    return client;
  }

  /// Ann has made "room", and Bob has joined it.
  std::pair<RecordingClient&, RecordingClient&> Pair() {
    RecordingClient& ann = Connected("ann");
    RecordingClient& bob = Connected("bob");
    ann.CreateRoom("room", {}, {"CoOp"});
    Settle();
    bob.JoinRoom("room");
    Settle();
    EXPECT_THAT(ann.Heard(), ElementsAre("created", "joined room as 1", "bob in"));
    EXPECT_THAT(bob.Heard(), ElementsAre("joined room as 2"));
    return {ann, bob};
  }

  /// The first round gets everything to the service, the second gets it to everyone.
  void Settle() {
    for (int round = 0; round < 2; ++round) {
      for (RecordingClient& client : _clients) client.RoundTrip();
    }
    for (RecordingClient& client : _clients) client.Poll(now);
  }

  Lines After(bool accepted, RecordingClient& client) {
    EXPECT_TRUE(accepted);
    Settle();
    return client.Heard();
  }

  FakeRoomHooks hooks;
  Backend::RoomService service{hooks};
  IRoomTransport* lastLink = nullptr;
  double now = 0;

 private:
  std::optional<Backend::EnetRoomServer> _server;
  std::list<RecordingClient> _clients;
};

INSTANTIATE_TEST_SUITE_P(Routes, Rooms, testing::Values("Embedded", "Enet"),
                         [](const auto& route) { return route.param; });

TEST_P(Rooms, AClientOfTheBackendsOwnProcessHasEveryCheckWeighedAndAStrangerSoManyASecond) {
  auto [ann, bob] = Pair();
  constexpr size_t Checks = 100;
  for (size_t index = 0; index < Checks; ++index) {
    ann.RaiseEvent(102, {int32_t{1003}}, EReceivers::Others, true);
  }
  Settle();
  // Of a stranger's, the room's creation was a question too. The events passed on asked nothing,
  // since Bob has said nothing in the room.
  const auto burst = static_cast<size_t>(Backend::RoomService::QuestionBurst);
  EXPECT_EQ(hooks.Checks.size(), GetParam() == "Embedded" ? Checks : burst - 1);
}

TEST_P(Rooms, KeepsOneOrderOverEventsPropertiesAndObjects) {
  auto [ann, bob] = Pair();
  EXPECT_EQ(bob.OtherPlayer()->NickName, "Nick ann");
  EXPECT_EQ(ann.OtherPlayer()->Properties.GetOr("level", 0), 3);

  const WireList payload{uint8_t{1}, 1, std::vector<uint8_t>(20'000, 7)};
  ann.RaiseEvent(101, payload, EReceivers::All);
  ann.SetRoomProperties({{"RS", 1}, {"RD", 77}});
  ann.Instantiate("Starter");
  ann.RaiseEvent(102, {5000}, EReceivers::Others, true);
  ann.RoundTrip();
  EXPECT_THAT(ann.Heard(), IsEmpty()) << "only a poll delivers";

  Settle();
  EXPECT_THAT(ann.Heard(), ElementsAre("event 101 from 1", "set 2", "object Starter"));
  EXPECT_THAT(bob.Heard(),
              ElementsAre("event 101 from 1", "set 2", "object Starter", "event 102 from 1"));
  EXPECT_EQ(bob.Events[0].Payload, payload);
  EXPECT_EQ(bob.CurrentRoom()->Properties.GetOr("RD", 0), 77);
  EXPECT_THAT(hooks.Checks, ElementsAre(WireList{5000}));
}

TEST_P(Rooms, AWriterReadsItsOwnWritesAndBothEndWithTheLast) {
  auto [ann, bob] = Pair();
  bob.SetRoomProperties({{"RBC", 10}});
  bob.RoundTrip();
  for (int boss = 0; boss < 2; ++boss) {
    ann.SetRoomProperties({{"RBC", ann.CurrentRoom()->Properties.GetOr("RBC", 0) + 1}});
  }
  Settle();
  EXPECT_EQ(ann.CurrentRoom()->Properties.GetOr("RBC", 0), 2);
  EXPECT_EQ(bob.CurrentRoom()->Properties, ann.CurrentRoom()->Properties);
}

TEST_P(Rooms, ARandomJoinFindsOnlyAnOpenRoomOfItsLobbyVersionAndFilter) {
  const auto offer = [&](const char* name, const char* version, RoomLobby lobby, bool visible,
                         int sheets) {
    RecordingClient& host = Connected(name, version);
    host.CreateRoom(name, {visible, {{"C0", 1200}, {"C1", sheets}}, {"C0", "C1"}}, lobby);
    Settle();
  };
  offer("newer", "2", Versus, true, -7);
  offer("coop", "1", {"CoOp"}, true, -7);
  offer("hidden", "1", Versus, false, -7);
  offer("sheets", "1", Versus, true, 8);
  offer("fits", "1", Versus, true, -7);

  const std::string filter = "C0 > 1100.5 AND C0 <= 1300 AND C1 == -7";
  RecordingClient& first = Connected("first");
  EXPECT_THAT(After(first.JoinRandomRoom(Versus, filter), first), ElementsAre("joined fits as 2"));
  RecordingClient& late = Connected("late");
  EXPECT_THAT(After(late.JoinRandomRoom(Versus, filter), late), ElementsAre("no match 32760"));
  EXPECT_THAT(After(late.JoinRandomRoom(Versus, "1 OR 1"), late), ElementsAre("no match -2"));
  EXPECT_THAT(After(late.JoinRoom("fits"), late), ElementsAre("no join 32765"));
  EXPECT_THAT(After(late.JoinRoom("newer"), late), ElementsAre("no join 32758"));
  EXPECT_THAT(After(late.CreateRoom("coop", {}, {}), late), ElementsAre("no create 32766"));
  EXPECT_THAT(After(late.JoinRoom("hidden"), late), ElementsAre("joined hidden as 2"));
}

// Two players whose waits in rooms of their own run out together, as the game does it: each
// leaves its room (though the other may have just come in), searches again, and makes another
// room when that finds nothing; one left alone in the other's room before their match leaves it
// and searches again too. In every order of their steps they meet in one room.
TEST_P(Rooms, TwoWhoSearchAgainAtOnceMeetInOneRoomInEveryOrder) {
  const std::string filter = "C0 > 1100 AND C0 <= 1300 AND C1 == 7";
  const RoomOptions own{true, {{"C0", 1200}, {"C1", 7}}, {"C0", "C1"}};
  // Four turns of the one and three of the other, in every order that keeps each one's.
  std::vector<std::string> orders;
  for (std::string order = "aaaabbb"; orders.empty() || order != "aaaabbb";) {
    orders.push_back(order);
    std::ranges::next_permutation(order);
  }
  for (const std::string& order : orders) {
    SCOPED_TRACE(order);
    RecordingClient& ann = Connected("ann" + order);
    RecordingClient& bob = Connected("bob" + order);
    std::map<RecordingClient*, std::string> next;
    for (RecordingClient* each : {&ann, &bob}) {
      After(each->CreateRoom(order + (each == &ann ? "-ann0" : "-bob0"), own, Versus), *each);
      next[each] = "leave";
    }
    // A player's turn: what its game does next, from what it has heard.
    int rooms = 0;
    const auto turn = [&](RecordingClient& player) {
      const RoomInfo* room = player.CurrentRoom();
      std::string& step = next[&player];
      // Its search found a room.
      if (room && step == "create") step = "wait";
      const bool isLeftAlone = room && room->Players.size() == 1 && player.LocalActorNumber() != 1;
      if (step == "leave" || isLeftAlone) {
        EXPECT_TRUE(player.LeaveRoom());
        step = "search";
      } else if (!room && step == "search") {
        EXPECT_TRUE(player.JoinRandomRoom(Versus, filter));
        step = "create";
      } else if (!room && step == "create" &&
                 player.State() == EClientState::ConnectedToMasterServer) {
        EXPECT_TRUE(player.CreateRoom(order + "-" + std::to_string(++rooms), own, Versus));
        step = "wait";
      }
      Settle();
    };
    for (const char each : order) turn(each == 'a' ? ann : bob);
    // Whoever is left without the other goes on until they meet.
    for (int extra = 0; extra < 4; ++extra) {
      for (RecordingClient* player : {&ann, &bob}) turn(*player);
    }
    ASSERT_TRUE(ann.CurrentRoom() && bob.CurrentRoom());
    EXPECT_EQ(ann.CurrentRoom()->Name, bob.CurrentRoom()->Name);
    EXPECT_EQ(ann.CurrentRoom()->Players.size(), 2u);
    // Twenty pairs from one address would be more than the service lets it hold at once.
    ann.Disconnect();
    bob.Disconnect();
    Settle();
  }
}

// A search waits only when it is made on leaving one's own waiting room, only for a room that
// another is about to make, and only so long.
TEST_P(Rooms, ASearchAgainWaitsForAnothersRoomOnlyWhileOneIsToCome) {
  RecordingClient& ann = Connected("ann");
  RecordingClient& bob = Connected("bob");
  RecordingClient& cid = Connected("cid");
  EXPECT_THAT(After(ann.JoinRandomRoom({"CoOp"}, ""), ann), ElementsAre("no match 32760"));
  // Ann's room is to come, but a first search from the lobby is answered at once.
  EXPECT_THAT(After(cid.JoinRandomRoom({"CoOp"}, ""), cid), ElementsAre("no match 32760"));
  After(bob.CreateRoom("bob0", {}, {"CoOp"}), bob);
  After(bob.LeaveRoom(), bob);
  // Bob searches again: he waits for Ann's room, which does not come as she goes elsewhere. He
  // is told that nothing was found once it has not come in time, and his own room is then the
  // one to come.
  EXPECT_THAT(After(bob.JoinRandomRoom({"CoOp"}, ""), bob), IsEmpty());
  now += Backend::RoomService::RoomToComeSeconds;
  service.Expire(now);
  Settle();
  EXPECT_THAT(bob.Heard(), ElementsAre("no match 32760"));
  After(cid.CreateRoom("cid0", {}, {"CoOp"}), cid);
  After(cid.LeaveRoom(), cid);
  EXPECT_THAT(After(cid.JoinRandomRoom({"CoOp"}, ""), cid), IsEmpty());
  EXPECT_THAT(After(bob.CreateRoom("bobs", {}, {"CoOp"}), bob),
              ElementsAre("created", "joined bobs as 1", "cid in"));
  EXPECT_THAT(cid.Heard(), ElementsAre("joined bobs as 2"));
  // Once that is past, a search again that finds nothing is told so at once.
  After(ann.CreateRoom("ann0", {}, {"CoOp"}), ann);
  After(ann.LeaveRoom(), ann);
  now += Backend::RoomService::RoomToComeSeconds;
  service.Expire(now);
  EXPECT_THAT(After(ann.JoinRandomRoom({"CoOp"}, ""), ann), ElementsAre("no match 32760"));
}

TEST_P(Rooms, ARoomNameIsTakenForEveryGameVersion) {
  RecordingClient& ann = Connected("ann");
  After(ann.CreateRoom("match", {}, {}), ann);
  for (const char* version : {"1", "2"}) {
    RecordingClient& again = Connected("ann", version);
    EXPECT_THAT(After(again.CreateRoom("match", {}, {}), again), ElementsAre("no create 32766"))
        << version;
  }
  EXPECT_THAT(hooks.Calls, ElementsAre("create match ann "));
}

TEST_P(Rooms, ADroppedMasterKeepsItsSlotButNotItsRole) {
  auto [ann, bob] = Pair();
  RecordingClient& annAgain = Connected("ann");
  EXPECT_THAT(After(annAgain.RejoinRoom("room"), annAgain), ElementsAre("no join 32746"));

  ann.RaiseEvent(102, {2003}, EReceivers::Others, true);
  ann.Disconnect();
  Settle();
  EXPECT_THAT(ann.Heard(), ElementsAre("disconnected ByClientLogic"));
  EXPECT_THAT(bob.Heard(), ElementsAre("event 102 from 1", "master bob", "ann out"));
  EXPECT_EQ(bob.CurrentRoom()->Players.size(), 1u);

  RecordingClient& cat = Connected("cat");
  EXPECT_THAT(After(cat.JoinRoom("room"), cat), ElementsAre("no join 32765"));
  EXPECT_THAT(After(cat.RejoinRoom("room"), cat), ElementsAre("no join 32748"));

  bob.SetRoomProperties({{"CW", 4}});
  Settle();
  EXPECT_THAT(After(annAgain.RejoinRoom("room"), annAgain), ElementsAre("joined room as 1"));
  EXPECT_EQ(annAgain.CurrentRoom()->Properties.GetOr("CW", 0), 4);
  EXPECT_FALSE(annAgain.IsMasterClient());
  // Bob, the master, has since fallen silent, so that Ann may take the role over.
  now += Backend::RoomService::MasterTakeOverSilenceSeconds;
  service.Expire(now);
  EXPECT_THAT(After(annAgain.SetMasterClient(1), bob),
              ElementsAre("set 1", "ann in", "master ann"));
  EXPECT_TRUE(annAgain.IsMasterClient());

  annAgain.LeaveRoom();
  EXPECT_THAT(After(bob.LeaveRoom(), bob), ElementsAre("left"));
  EXPECT_THAT(After(bob.RejoinRoom("room"), bob), ElementsAre("no join 32758"));
  EXPECT_THAT(hooks.Calls, ElementsAre("create room ann CoOp", "join room bob", "rejoin room ann",
                                       "close room"));
}

// A master that announces itself and plays its board but spawns, hits and heals no enemy holds
// its match as surely as a silent one: the other may take the role once it has moved none for
// the bound, counted from its first announcement, and not before. Any word of the enemies keeps
// the role for as long again, and another's word of them counts for nothing.
TEST_P(Rooms, AMasterThatMovesNoEnemyLosesItsRoleOnceItHasMovedNoneForTheBound) {
  auto [ann, bob] = Pair();
  constexpr double Idle = Backend::RoomService::MasterIdleSeconds;
  const auto play = [&](double seconds, std::optional<int> enemyKind, RecordingClient& sender) {
    if (enemyKind) {
      sender.RaiseEvent(MatchRules::MatchEventCode, {static_cast<uint8_t>(*enemyKind)},
                        EReceivers::Others);
    }
    for (double played = 0; played < seconds - 1e-6; played += 1) {
      ann.RaiseEvent(MatchRules::MasterStatusEventCode, {}, EReceivers::Others);
      ann.RaiseEvent(MatchRules::MatchEventCode, {uint8_t{MatchRules::FirstPlayEventKind}},
                     EReceivers::Others);
      Settle();
      now += 1;
      service.Expire(now);
    }
    Settle();
  };
  const auto bobTakesTheRole = [&] {
    bob.SetMasterClient(bob.LocalActorNumber());
    Settle();
    return bob.IsMasterClient();
  };
  play(Idle - 1, std::nullopt, ann);
  EXPECT_FALSE(bobTakesTheRole());
  for (const int kind : MatchRules::EnemyEventKinds) {
    SCOPED_TRACE(kind);
    play(Idle - 1, kind, ann);
    ASSERT_FALSE(bobTakesTheRole());
  }
  // Bob's own word of the enemies keeps nothing for Ann.
  play(1, MatchRules::EnemyEventKinds[0], bob);
  EXPECT_TRUE(bobTakesTheRole());
  EXPECT_THAT(ann.Heard(), testing::Contains("master bob"));
}

TEST_P(Rooms, TheGameServersRefusalsReachTheClients) {
  RecordingClient& forger = Add("ann");
  forger.Identity.Token = FakeRoomHooks::BadToken;
  EXPECT_THAT(After(forger.Connect(), forger), ElementsAre("disconnected AuthenticationFailed"));

  RecordingClient& ann = Connected("ann");
  hooks.CreateResult = RoomHookResult::CreateRoomFailByMatchId;
  EXPECT_THAT(After(ann.CreateRoom("room", {}, {}), ann),
              ElementsAre("ResultCode='13'", "no create 32752"));
  hooks.CreateResult = 0;
  After(ann.CreateRoom("room", {}, {}), ann);

  // A refused player is told, and never let in: whoever is in the room hears nothing of it.
  RecordingClient& bob = Connected("bob");
  hooks.JoinResult = RoomHookResult::NotEnoughTicketByGuest;
  EXPECT_THAT(After(bob.JoinRoom("room"), bob), ElementsAre("ResultCode='26'", "no join 32752"));
  EXPECT_THAT(After(bob.JoinRandomRoom({}, ""), bob),
              ElementsAre("ResultCode='26'", "no match 32752"));
  EXPECT_THAT(ann.Heard(), ElementsAre());
  EXPECT_EQ(ann.CurrentRoom()->Players.size(), 1u);
  hooks.JoinResult = 0;
  EXPECT_THAT(After(bob.JoinRoom("room"), bob), ElementsAre("joined room as 2"));
}

TEST_P(Rooms, AHostilePacketDropsItsSenderAndNobodyElse) {
  using namespace RoomMessage;
  RoomPacket truncated = EncodeToService(Instantiate{"Starter"});
  truncated.pop_back();
  const RoomPacket packets[] = {
      {0xff},
      truncated,
      {1, 0, 0, 0, 99},
      EncodeToService(Hello{"1", "ann", "token"}),
      EncodeToService(RaiseEvent{1, {std::vector<uint8_t>(MaxRoomPacketSize - 100)}}),
      EncodeToService(SetProperties{{{"bloat", std::string(20'000, 'x')}}}),
  };
  auto [ann, bob] = Pair();
  for (const RoomPacket& packet : packets) {
    lastLink->Send(packet);
    Settle();
    EXPECT_THAT(bob.Heard(), ElementsAre("disconnected ConnectionLost"));
    EXPECT_THAT(ann.Heard(), ElementsAre("bob out"));
    After(bob.Connect(), bob);
    EXPECT_THAT(After(bob.RejoinRoom("room"), bob), ElementsAre("joined room as 2"));
    ann.Heard();
  }
}

TEST_P(Rooms, ALinkDelayHoldsMessagesBackInGameTimeAndInOrder) {
  RecordingClient& ann = Add("ann", LinkDelay::Parse("150+50").value());
  const auto runFor = [&](double seconds) {
    Settle();
    now += seconds;
    Settle();
  };
  ann.Connect();
  runFor(0.201);
  ann.CreateRoom("room", {}, {});
  runFor(0.201);
  for (int i = 0; i < 20; ++i) ann.RaiseEvent(1, {i}, EReceivers::All);
  runFor(0.149);
  EXPECT_THAT(ann.Events, IsEmpty());
  runFor(0.052);
  ASSERT_EQ(ann.Events.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ann.Events[i].Payload, WireList{i});
}

// A game that only serves its link, as the headless driver does while it waits for a command,
// under a partner that floods the room: it holds no more than its bound of what came, the rest
// waits in the link and the service, and every message comes whole and in order once the game
// takes them. Before, it held all that the partner sent, without end.
TEST_P(Rooms, AClientThatOnlyServesItsLinkHoldsABoundedShareOfAFloodAndLosesNoneOfIt) {
  auto [ann, bob] = Pair();
  constexpr int Flood = 4600;
  const std::vector<uint8_t> filler(1000, 7);
  for (int serial = 0; serial < Flood; ++serial) {
    ann.RaiseEvent(101, {serial, filler}, EReceivers::Others);
    if (serial % 64 == 0) ann.Serve();
  }
  // All of it has reached the service, which passes it on before it answers Bob.
  ASSERT_TRUE(ann.RoundTrip());
  ASSERT_TRUE(bob.RoundTrip());
  bob.Poll(now);
  const size_t weight =
      RoomPacketWeight(RoomMessage::EncodeToClient(RoomEvent{101, 1, {0, filler}}));
  // The packet that crosses the bound is taken whole.
  EXPECT_LE(bob.Events.size() * weight, MaxRoomInboxBytes + weight);
  EXPECT_GT(bob.Events.size(), Flood / 2);

  for (int look = 0; look < 100 && bob.Events.size() < Flood; ++look) {
    ann.Serve();
    bob.RoundTrip();
    bob.Poll(now);
  }
  ASSERT_EQ(bob.Events.size(), Flood);
  for (int serial = 0; serial < Flood; ++serial) {
    ASSERT_EQ(bob.Events[serial].Payload, (WireList{serial, filler})) << serial;
  }
  EXPECT_THAT(bob.Heard(), testing::Each("event 101 from 1")) << "nor lost its link";
}

TEST(RoomClient, RefusesABadLinkDelayAndReportsABadAddress) {
  for (const char* text : {"", "fast", "-1", "10+", "10+-5", "999999"}) {
    EXPECT_FALSE(LinkDelay::Parse(text)) << text;
  }
  RecordingClient client("ann", MakeEnetRoomTransport("no port"));
  client.Connect();
  client.Poll(0);
  EXPECT_THAT(client.Heard(), ElementsAre("disconnected ConnectionLost"));
}

// While the network is down, ENet gives an attempt at a link up only seconds later. A round trip
// given its patience waits no longer than that, and leaves the attempt to go on: the link is made
// once the network is up again.
TEST(RoomClient, ARoundTripOfPatienceLeavesALinkBeingMadeToGoOn) {
  using namespace std::chrono_literals;
  FakeRoomHooks hooks;
  Backend::RoomService service(hooks);
  Backend::EnetRoomServer server(service, "127.0.0.1", 0);
  OutageProxy network(server.Port());
  network.SetDown(true);
  RecordingClient client("ann", MakeEnetRoomTransport(network.Address));
  ASSERT_TRUE(client.Connect());
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(client.RoundTrip(20ms));
  // Ten waits of 20 ms, where one without patience would have waited for ENet to give up.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(client.State(), EClientState::Connecting);

  network.SetDown(false);
  std::vector<std::string> heard;
  double now = 0;
  for (int round = 0; round < 500 && heard.empty(); ++round) {
    server.Poll(1);
    client.RoundTrip(20ms);
    client.Poll(now += 0.02);
    heard = client.Heard();
  }
  EXPECT_THAT(heard, ElementsAre("connected"));
}

// A headless frame waits for the service only while what the client sent may not have been dealt
// with: from each message on, through a round trip that ends before its answer, until one answered.
TEST(RoomClient, AwaitsTheServiceFromWhatItSendsUntilARoundTripIsAnswered) {
  using namespace std::chrono_literals;
  FakeRoomHooks hooks;
  Backend::RoomService service(hooks);
  Backend::EnetRoomServer server(service, "127.0.0.1", 0);
  RecordingClient client("ann", MakeEnetRoomTransport(fmt::format("127.0.0.1:{}", server.Port())));
  EXPECT_FALSE(client.IsAwaitingTheService()) << "with no link";
  // One round trip, its answer waited for with the service served meanwhile.
  const auto untilAnswered = [&] {
    client.RoundTrip(0ms);
    for (int round = 0; round < 500 && client.IsAwaitingTheService(); ++round) {
      server.Poll(1);
      client.Serve(1);
    }
    client.Poll(0);
    return !client.IsAwaitingTheService();
  };
  ASSERT_TRUE(client.Connect());
  EXPECT_TRUE(client.IsAwaitingTheService()) << "with its hello out";
  ASSERT_TRUE(untilAnswered());
  EXPECT_EQ(client.State(), EClientState::ConnectedToMasterServer);

  ASSERT_TRUE(client.CreateRoom("room", {}, {"CoOp"}));
  EXPECT_TRUE(client.IsAwaitingTheService());
  // Unserved, the service cannot answer.
  client.RoundTrip(20ms);
  EXPECT_TRUE(client.IsAwaitingTheService()) << "after a round trip that its answer missed";
  ASSERT_TRUE(untilAnswered());
  EXPECT_THAT(client.Heard(), ElementsAre("connected", "created", "joined room as 1"));
  EXPECT_FALSE(client.IsAwaitingTheService());
}

// The service's confirmation of a goodbye is lost, so that the client still says it when it
// opens its next link: the service tells links of one address and port apart only by a session
// number of two bits, so a goodbye heard again late could end the new link. Every new link goes
// from a socket of its own.
TEST(EnetRoomTransport, EachLinkGoesFromASocketOfItsOwn) {
  FakeRoomHooks hooks;
  Backend::RoomService service(hooks);
  Backend::EnetRoomServer server(service, "127.0.0.1", 0);
  OutageProxy network(server.Port());
  RecordingClient client("ann", MakeEnetRoomTransport(network.Address));
  std::vector<std::string> heard;
  double now = 0;
  const auto connects = [&] {
    // What is left of the last link is heard first.
    client.Poll(now += 0.001);
    client.Heard();
    if (!client.Connect()) return false;
    for (int round = 0; round < 2000; ++round) {
      server.Poll(1);
      client.Poll(now += 0.001);
      for (std::string& line : client.Heard()) heard.push_back(std::move(line));
      if (std::ranges::find(heard, "connected") != heard.end()) {
        heard.clear();
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(connects());
  network.SetDown(true);
  client.Disconnect();
  network.SetDown(false);
  ASSERT_TRUE(connects()) << testing::PrintToString(heard);
  EXPECT_EQ(network.Senders(), 2u);
  // Nor does the next link share the socket of one whose goodbye went through: when both sides
  // said goodbye at once, as when the service refuses a link, the service's goes unconfirmed and
  // it says it again.
  client.Disconnect();
  for (int round = 0; round < 50; ++round) server.Poll(1);
  ASSERT_TRUE(connects());
  EXPECT_EQ(network.Senders(), 3u);
}

// The client's socket serves its one link to the service: a stranger who finds its port is not
// let in, where it could have held what ENet keeps for a peer, packets begun and never finished.
TEST(EnetRoomTransport, ALinksSocketLetsNoStrangerIn) {
  FakeRoomHooks hooks;
  Backend::RoomService service(hooks);
  Backend::EnetRoomServer server(service, "127.0.0.1", 0);
  const std::set<uint16_t> before = OwnUdpPorts();
  RecordingClient client("ann", MakeEnetRoomTransport(fmt::format("127.0.0.1:{}", server.Port())));
  ASSERT_TRUE(client.Connect());
  for (int round = 0; round < 200 && client.IsOffline() == false &&
                      client.State() != EClientState::ConnectedToMasterServer;
       ++round) {
    server.Poll(1);
    client.Poll(round * 0.001);
  }
  ASSERT_EQ(client.State(), EClientState::ConnectedToMasterServer);
  std::set<uint16_t> opened;
  std::ranges::set_difference(OwnUdpPorts(), before, std::inserter(opened, opened.end()));
  opened.erase(server.Port());
  ASSERT_EQ(opened.size(), 1u);

  ENetHost* stranger = enet_host_create(nullptr, 1, 1, 0, 0);
  ENetAddress address{.port = *opened.begin()};
  enet_address_set_host(&address, "127.0.0.1");
  ASSERT_NE(enet_host_connect(stranger, &address, 1, 0), nullptr);
  bool isLetIn = false;
  for (int round = 0; round < 300 && !isLetIn; ++round) {
    ENetEvent event{};
    while (enet_host_service(stranger, &event, 1) > 0) {
      isLetIn = isLetIn || event.type == ENET_EVENT_TYPE_CONNECT;
    }
    server.Poll(0);
    client.Poll(1 + round * 0.001);
  }
  enet_host_destroy(stranger);
  EXPECT_FALSE(isLetIn);
  EXPECT_EQ(client.State(), EClientState::ConnectedToMasterServer);
}

/// Serves the service and the client until the client is connected; `now` is the client's clock.
bool Connects(RecordingClient& client, Backend::EnetRoomServer& server, double& now) {
  if (!client.Connect()) return false;
  for (int round = 0; round < 200 && client.State() != EClientState::ConnectedToMasterServer;
       ++round) {
    server.Poll(1);
    client.Poll(now += 0.001);
  }
  client.Heard();
  return client.State() == EClientState::ConnectedToMasterServer;
}

// A game that hung, or a machine that slept, finds on its first look that its link is gone: the
// service let it go meanwhile, and did not say so.
TEST(EnetRoomTransport, ALinkThatStoodStillLongerThanTheServiceKeepsItIsLostAtOnce) {
  FakeRoomHooks hooks;
  Backend::RoomService service(hooks);
  Backend::EnetRoomServer server(service, "127.0.0.1", 0);
  RecordingClient client("ann", MakeEnetRoomTransport(fmt::format("127.0.0.1:{}", server.Port())));
  double now = 0;
  ASSERT_TRUE(Connects(client, server, now));
  // Only the service goes on, on the real clock that its links time out by.
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(RoomLinkTimeoutMs + 2500);
  while (std::chrono::steady_clock::now() < until) server.Poll(10);
  client.Poll(now += 0.001);
  EXPECT_THAT(client.Heard(), ElementsAre("disconnected ConnectionLost"));
}

// A machine that slept: the steady clock stood still meanwhile, while the service let the link go
// and could not say so. The game is told at its first look, as after a hang; before, it played on
// until the link's own time-out, with a match that the other side no longer heard.
TEST(EnetRoomTransport, ALinkOfAMachineThatSleptLongerThanTheServiceKeepsItIsLostAtOnce) {
  FakeRoomHooks hooks;
  Backend::RoomService service(hooks);
  Backend::EnetRoomServer server(service, "127.0.0.1", 0);
  int64_t passedMs = 0;
  RecordingClient client("ann", MakeEnetRoomTransport(fmt::format("127.0.0.1:{}", server.Port()),
                                                      [&passedMs] { return passedMs; }));
  double now = 0;
  ASSERT_TRUE(Connects(client, server, now));
  passedMs += RoomLinkTimeoutMs + 2500;
  client.Poll(now += 0.001);
  EXPECT_THAT(client.Heard(), ElementsAre("disconnected ConnectionLost"));
}

/// A service of the network library's own, which bounds and keeps in step nothing, and a game's
/// link to it.
struct LibraryService {
  LibraryService() {
    enet_initialize();
    ENetAddress address{.host = ENET_HOST_ANY, .port = 0};
    enet_address_set_host(&address, "127.0.0.1");
    Host = enet_host_create(&address, 1, 1, 0, 0);
    if (Host) Link = MakeEnetRoomTransport(fmt::format("127.0.0.1:{}", Host->address.port));
  }
  ~LibraryService() {
    if (Link) Link->Close();
    if (Host) enet_host_destroy(Host);
  }

  /// Opens the link and serves both ends until it is up: the service's end, or null.
  ENetPeer* Connect() {
    if (!Host) return nullptr;
    Link->Open();
    for (int round = 0; round < 2000; ++round) {
      ENetEvent event{};
      while (enet_host_service(Host, &event, 1) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) return event.peer;
      }
      Link->Receive(0, MaxRoomArrivalBytesAtOnce);
    }
    return nullptr;
  }

  ENetHost* Host = nullptr;
  std::unique_ptr<IRoomTransport> Link;
};

// A service that floods the link, as fast as the link takes it: each look at the link hands over
// a bounded share, so that a game which deals with what came in every frame still draws its
// frames, and the rest comes whole and in order at the looks after.
TEST(EnetRoomTransport, AFloodIsHandedOverABoundedShareAtEachLookAndComesWhole) {
  LibraryService library;
  ENetPeer* client = library.Connect();
  ASSERT_NE(client, nullptr);
  constexpr uint32_t Flood = 40000;
  for (uint32_t serial = 0; serial < Flood; ++serial) {
    enet_peer_send(client, 0,
                   enet_packet_create(&serial, sizeof serial, ENET_PACKET_FLAG_RELIABLE));
  }
  uint32_t next = 0;
  size_t largestShare = 0;
  for (int look = 0; look < 20000 && next < Flood; ++look) {
    enet_host_service(library.Host, nullptr, 0);
    enet_host_flush(library.Host);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const IRoomTransport::Arrivals arrivals = library.Link->Receive(0, MaxRoomArrivalBytesAtOnce);
    ASSERT_FALSE(arrivals.IsLost);
    largestShare = std::max(largestShare, arrivals.Packets.size());
    for (const RoomPacket& packet : arrivals.Packets) {
      ASSERT_EQ(packet.size(), sizeof next);
      uint32_t serial = 0;
      std::memcpy(&serial, packet.data(), sizeof serial);
      ASSERT_EQ(serial, next++);
    }
  }
  EXPECT_EQ(next, Flood);
  EXPECT_LE(largestShare, MaxRoomArrivalsAtOnce);
}

/// The bytes of reliable packets that `peer` has sent or queued and that are not yet acknowledged.
size_t Unacknowledged(ENetPeer& peer) {
  size_t bytes = 0;
  for (ENetList* list : {&peer.sentReliableCommands, &peer.outgoingCommands}) {
    for (ENetListIterator each = enet_list_begin(list); each != enet_list_end(list);
         each = enet_list_next(each)) {
      bytes += reinterpret_cast<const ENetOutgoingCommand*>(each)->fragmentLength;
    }
  }
  return bytes;
}

// A service, or whoever forges its datagrams, that numbers its packets as if one had gone before
// them that never comes: the link holds what comes after it only up to its bound, and then takes
// nothing more. Before, it held and acknowledged 32 MiB, for good, in the game's memory.
TEST(EnetRoomTransport, HoldsNoMoreThanItsBoundOfWhatWaitsForAPacketThatNeverComes) {
  LibraryService library;
  ENetPeer* client = library.Connect();
  ASSERT_NE(client, nullptr);
  ++client->channels[0].outgoingReliableSequenceNumber;
  constexpr size_t Packets = 4096, PacketBytes = 1024;
  const std::vector<uint8_t> bytes(PacketBytes);
  for (size_t index = 0; index < Packets; ++index) {
    enet_peer_send(client, 0,
                   enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  // Served until the link has taken no more for a while.
  size_t held = Unacknowledged(*client);
  for (int still = 0, look = 0; still < 200 && look < 20000; ++look) {
    enet_host_service(library.Host, nullptr, 0);
    enet_host_flush(library.Host);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const IRoomTransport::Arrivals arrivals = library.Link->Receive(0, MaxRoomArrivalBytesAtOnce);
    ASSERT_TRUE(arrivals.Packets.empty()) << "nothing is whole before the missing packet";
    const size_t now = Unacknowledged(*client);
    still = now < held ? 0 : still + 1;
    held = now;
  }
  const size_t taken = Packets * PacketBytes - held;
  EXPECT_GT(taken, 0u);
  // A packet is taken as long as the link holds less than its bound.
  EXPECT_LE(taken, MaxRoomHeldBytes + PacketBytes);
}

// A link that the game serves while it takes nothing in, its share full, as the headless driver
// leaves it while it waits for a command: a service that stops is found gone at the link's
// time-out, however a stranger sprays the socket. Each of the stranger's datagrams, read and thrown
// away, was taken for one of the service's still waiting, and the link was left to the library's
// own time-out.
TEST(EnetRoomTransport, ALinkThatTakesNothingInFindsAStoppedServiceGoneWhateverAStrangerSends) {
  using Clock = std::chrono::steady_clock;
  LibraryService library;
  ASSERT_NE(library.Connect(), nullptr);
  // Served long enough for the link to have measured its round trip.
  for (const auto end = Clock::now() + std::chrono::seconds(1); Clock::now() < end;) {
    enet_host_service(library.Host, nullptr, 5);
    library.Link->Receive(5, 0);
  }
  // So often that every look finds one of its datagrams.
  const StrangerSpray stranger(30017, std::chrono::milliseconds(1));
  const auto stopped = Clock::now();
  std::optional<double> lostAfter;
  while (!lostAfter && Clock::now() < stopped + std::chrono::seconds(8)) {
    if (library.Link->Receive(10, 0).IsLost) {
      lostAfter = std::chrono::duration<double>(Clock::now() - stopped).count();
    }
  }
  ASSERT_TRUE(lostAfter);
  // From its last ping, half a second at most before it stopped.
  EXPECT_GE(*lostAfter, RoomLinkTimeoutMs / 1000.0 - 0.6);
  EXPECT_LE(*lostAfter, RoomLinkTimeoutMs / 1000.0 + 0.15);
  EXPECT_GT(stranger.Sent(), 1000u);
}

// The game's link is timed by the network library, which reads the time of day: a device whose
// time is set by hand, or stepped by its synchronisation, moves it just as the game has sent a
// packet that the service has not yet acknowledged. The service here is the library's own and
// keeps nothing in step, so only the game's side does. Before, the link was lost at the game's
// next look, or the service's answer never came.
TEST(EnetRoomTransport, KeepsItsLinkWhereverTheDevicesTimeIsMoved) {
  constexpr int64_t Hour = 3'600'000, Day = 24 * Hour, PastATimeOut = RoomLinkTimeoutMs + 3'000;
  ASSERT_EQ(enet_initialize(), 0);
  for (const int64_t movedMs : {Hour, -Hour, 2 * Day, -2 * Day, PastATimeOut, -PastATimeOut}) {
    SCOPED_TRACE(movedMs);
    ENetAddress address{.host = ENET_HOST_ANY, .port = 0};
    enet_address_set_host(&address, "127.0.0.1");
    ENetHost* service = enet_host_create(&address, 1, 1, 0, 0);
    ASSERT_NE(service, nullptr);
    const ScopeGuard destroy([service] { enet_host_destroy(service); });
    const std::unique_ptr<IRoomTransport> link =
        MakeEnetRoomTransport(fmt::format("127.0.0.1:{}", service->address.port));
    link->Open();
    ENetPeer* game = nullptr;
    std::vector<RoomPacket> heard;
    const auto serve = [&] {
      ENetEvent event{};
      while (enet_host_service(service, &event, 1) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) game = event.peer;
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        heard.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
        enet_packet_destroy(event.packet);
        enet_peer_send(event.peer, 0, enet_packet_create("back", 4, ENET_PACKET_FLAG_RELIABLE));
      }
    };
    for (int round = 0; round < 2000 && !game; ++round) {
      serve();
      ASSERT_FALSE(link->Receive(0, MaxRoomArrivalBytesAtOnce).IsLost);
    }
    ASSERT_NE(game, nullptr);
    link->Send(RoomPacket{'e', 'v'});
    ASSERT_FALSE(link->Receive(0, MaxRoomArrivalBytesAtOnce).IsLost);
    enet_time_set(enet_time_get() + static_cast<enet_uint32>(movedMs));
    std::vector<RoomPacket> answers;
    for (int round = 0; round < 500 && answers.empty(); ++round) {
      const IRoomTransport::Arrivals arrivals = link->Receive(1, MaxRoomArrivalBytesAtOnce);
      ASSERT_FALSE(arrivals.IsLost);
      answers = arrivals.Packets;
      serve();
    }
    EXPECT_THAT(heard, ElementsAre(RoomPacket{'e', 'v'}));
    EXPECT_THAT(answers, ElementsAre(RoomPacket{'b', 'a', 'c', 'k'}));
    link->Close();
  }
}

/// What a hostile service says, in order, once the game's link to it is up: each packet with the
/// library's flags it goes with.
struct HostileWords {
  const char* Name;
  std::vector<std::pair<RoomPacket, uint32_t>> Said;
  /// All the game hears of it, from its hello on.
  Lines Heard;
  /// Whether a stranger sprays the game's socket, from the link's start.
  bool IsSprayed = false;
  /// How often each of its words is sent again after, datagram by datagram from its own address,
  /// with the library's numbers that it went with: a replay of what was heard on the way.
  int Replays = 0;

  friend void PrintTo(const HostileWords& words, std::ostream* out) { *out << words.Name; }
};

std::pair<RoomPacket, uint32_t> Said(const RoomMessage::ToClient& message,
                                     uint32_t flags = ENET_PACKET_FLAG_RELIABLE) {
  return {RoomMessage::EncodeToClient(message), flags};
}

const RoomMessage::Welcome Welcome{true, "eu"};
const RoomInfo TheirRoom{"theirs", true, {}, {{1, "ann", "Ann", {}}, {2, "bob", "Bob", {}}}, 2};

HostileWords AllHostileWords[] = {
    {"GarbageAfterItsWelcome",
     {Said(Welcome), {{0xff, 0x00, 0x13}, ENET_PACKET_FLAG_RELIABLE}},
     {"connected", "disconnected ProtocolError"}},
    {"AnEmptyPacket",
     {Said(Welcome), {{}, ENET_PACKET_FLAG_RELIABLE}},
     {"connected", "disconnected ProtocolError"}},
    {"GarbageBeforeItsWelcome",
     {{{0x01}, ENET_PACKET_FLAG_RELIABLE}, Said(Welcome)},
     {"disconnected ProtocolError"}},
    // Replays of its own earlier words.
    {"ItsWelcomeAgainAndAgain",
     {Said(Welcome), Said(Welcome), Said(RoomMessage::Welcome{})},
     {"connected"}},
    {"ARoomThatItWasNotAskedFor",
     {Said(Welcome), Said(RoomMessage::Joined{TheirRoom, 1, false})},
     {"connected"}},
    {"ARoomBeforeItsWelcome",
     {Said(RoomMessage::Joined{TheirRoom, 1, true}), Said(Welcome)},
     {"connected"}},
    {"ARefusalOfAnEntryNotAsked",
     {Said(Welcome), Said(RoomMessage::EntryFailed{RoomMessage::EEntry::Join, 32758, "full"})},
     {"connected"}},
    {"TheWordsOfARoomItIsNotIn",
     {Said(Welcome), Said(RoomMessage::PlayerEntered{{3, "eve", "Eve", {}}}),
      Said(RoomMessage::PlayerLeft{2}), Said(RoomMessage::SetMaster{2}),
      Said(RoomMessage::SetProperties{{{"seed", 7}}, 2}), Said(RoomMessage::Instantiate{"x"}),
      Said(RoomEvent{101, 2, WireList{1}}), Said(RoomMessage::LeaveRoom{})},
     {"connected"}},
    // Split by the library's own rules, and out of its order.
    {"ItsWordsUnsequenced",
     {Said(RoomMessage::Joined{TheirRoom, 1, true}, ENET_PACKET_FLAG_UNSEQUENCED),
      Said(Welcome, ENET_PACKET_FLAG_UNSEQUENCED),
      Said(RoomMessage::Welcome{}, ENET_PACKET_FLAG_UNSEQUENCED)},
     {"connected"}},
    {"AWelcomeInPieces",
     {{RoomMessage::EncodeToClient(RoomMessage::Welcome{true, std::string(4000, 'e')}),
       ENET_PACKET_FLAG_RELIABLE}},
     {"connected"}},
    // The library refuses it and is never through with it, as with a packet that never comes:
    // nothing more is handed over, and the game's own bounds are on a service that says nothing.
    {"APacketPastTheBound",
     {Said(Welcome),
      {RoomPacket(MaxRoomPacketSize + 1), ENET_PACKET_FLAG_RELIABLE},
      Said(RoomMessage::Welcome{})},
     {"connected"}},
    {"ItsWordsReplayedFromItsOwnAddress",
     {Said(Welcome), Said(RoomMessage::Joined{TheirRoom, 1, false}), Said(Welcome)},
     {"connected"},
     false,
     3},
    // Another service on the same host, answering from a port of its own throughout.
    {"AnHonestWelcomeAsAStrangerSprays", {Said(Welcome)}, {"connected"}, true},
};

class HostileService : public testing::TestWithParam<HostileWords> {};

// A service that answers the game's link and then says what no honest one does: garbage, its own
// words again, words out of their order or in pieces, beside a stranger on another port. The game
// neither fails nor waits on it for ever, keeps an honest link, and is seated in no room that it
// did not ask for.
TEST_P(HostileService, IsNeitherFollowedIntoARoomNorWaitedOnForEver) {
  const HostileWords& words = GetParam();
  LibraryService library;
  std::optional<StrangerSpray> stranger;
  if (words.IsSprayed) stranger.emplace(30017);
  RecordingClient client("ann", std::move(library.Link));
  ASSERT_TRUE(client.Connect());
  ENetPeer* game = nullptr;
  double now = 0;
  for (int round = 0; round < 2000 && !game; ++round) {
    ENetEvent event{};
    while (enet_host_service(library.Host, &event, 1) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) game = event.peer;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    client.Poll(now += 0.001);
  }
  ASSERT_NE(game, nullptr);
  for (const auto& [bytes, flags] : words.Said) {
    enet_peer_send(game, 0, enet_packet_create(bytes.data(), bytes.size(), flags));
  }
  // The game has acknowledged them all before they come again.
  for (int round = 0; round < 50 && words.Replays; ++round) {
    enet_host_service(library.Host, nullptr, 1);
    client.Serve(1);
  }
  for (int replay = 0; replay < words.Replays; ++replay) {
    uint16_t sequence = 0;
    for (const auto& [bytes, flags] : words.Said) {
      std::vector<uint8_t> datagram(sizeof(ENetProtocolHeader) - sizeof(enet_uint16) +
                                    sizeof(ENetProtocolSendReliable));
      const uint16_t header = htons(static_cast<uint16_t>(
          game->outgoingPeerID | game->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
      std::memcpy(datagram.data(), &header, sizeof header);
      ENetProtocolSendReliable send{};
      send.header.command = static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_SEND_RELIABLE) |
                            static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
      send.header.reliableSequenceNumber = htons(++sequence);
      send.dataLength = htons(static_cast<uint16_t>(bytes.size()));
      std::memcpy(datagram.data() + sizeof header, &send, sizeof send);
      datagram.insert(datagram.end(), bytes.begin(), bytes.end());
      ENetBuffer buffer{.data = datagram.data(), .dataLength = datagram.size()};
      enet_socket_send(library.Host->socket, &game->address, &buffer, 1);
    }
  }
  Lines heard;
  // Up to past the link's time-out, for a service that says nothing more that the game can take
  // in, and a while after what it should hear, for what should not come.
  const auto start = std::chrono::steady_clock::now();
  auto end = start + std::chrono::milliseconds(RoomLinkTimeoutMs + 1500);
  while (std::chrono::steady_clock::now() < end && !client.IsOffline()) {
    ENetEvent event{};
    while (enet_host_service(library.Host, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    client.Serve(5);
    client.Poll(now += 0.01);
    for (std::string& line : client.Heard()) heard.push_back(std::move(line));
    if (heard == words.Heard)
      end = std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
  }
  EXPECT_EQ(heard, words.Heard);
  EXPECT_EQ(client.CurrentRoom(), nullptr);
  EXPECT_EQ(client.IsOffline(), words.Heard.back().starts_with("disconnected"));
  if (stranger) EXPECT_GT(stranger->Sent(), 100u);
}

INSTANTIATE_TEST_SUITE_P(, HostileService, testing::ValuesIn(AllHostileWords),
                         [](const auto& info) { return std::string(info.param.Name); });

/// A room service on real sockets, its clients, and its standing still while they go on. The
/// service runs on the real clock, or on `now`, which moves as the clients go on.
class ServiceThatStandsStill {
 public:
  explicit ServiceThatStandsStill(bool isOnTheClientsClock)
      : _server(isOnTheClientsClock
                    ? Backend::EnetRoomServer(service, "127.0.0.1", 0, [this] { return now; })
                    : Backend::EnetRoomServer(service, "127.0.0.1", 0)) {}

  Backend::EnetRoomServer& Server() { return _server; }

  void ClientsGoOn() {
    for (RecordingClient& client : _clients) {
      if (!away.contains(&client)) client.Poll(now);
    }
  }

  void Serve(int rounds) {
    for (int round = 0; round < rounds; ++round) {
      _server.Poll(1);
      now += 0.002;
      ClientsGoOn();
    }
  }

  RecordingClient& Connected(const std::string& userId) {
    RecordingClient& client = _clients.emplace_back(
        userId, MakeEnetRoomTransport(fmt::format("127.0.0.1:{}", _server.Port())));
    EXPECT_TRUE(client.Connect());
    Serve(200);
    EXPECT_THAT(client.Heard(), ElementsAre("connected"));
    return client;
  }

  /// Ann and Bob in the room of a versus match.
  std::pair<RecordingClient*, RecordingClient*> Match() {
    RecordingClient& ann = Connected("ann");
    RecordingClient& bob = Connected("bob");
    ann.CreateRoom("room", {}, Versus);
    Serve(50);
    bob.JoinRoom("room");
    Serve(50);
    ann.Heard();
    EXPECT_THAT(bob.Heard(), ElementsAre("joined room as 2"));
    return {&ann, &bob};
  }

  /// Only the clients go on, on the real clock that their links time out by, for `ms`, longer
  /// than a link lasts unserved; `now` moves `step` a millisecond.
  void StandStill(uint32_t ms = RoomLinkTimeoutMs + 2500, double step = 0.001) {
    StandStillUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), step);
  }

  /// The same for at least `ms`, and on until every client that goes on has found its link
  /// broken, for a link's time-out more at most. A link is let go only at the next resend that
  /// finds it unconfirmed for the time-out, and the resends spread as its round trip grows: on
  /// a loaded machine they came after a stall of 6 s. Answers how long the service stood.
  std::chrono::milliseconds StandStillUntilTheLinksBreak(uint32_t ms) {
    const auto from = std::chrono::steady_clock::now();
    StandStillUntil(from + std::chrono::milliseconds(ms));
    const auto isEveryLinkBroken = [this] {
      return std::ranges::all_of(_clients, [this](const RecordingClient& client) {
        return away.contains(&client) || client.State() == EClientState::Disconnected;
      });
    };
    StandStillUntil(from + std::chrono::milliseconds(ms + RoomLinkTimeoutMs), 0.001,
                    isEveryLinkBroken);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 from);
  }

  FakeRoomHooks hooks;
  Backend::RoomService service{hooks};
  double now = 0;
  /// The clients that do not go on.
  std::set<const RecordingClient*> away;

 private:
  void StandStillUntil(std::chrono::steady_clock::time_point until, double step = 0.001,
                       const std::function<bool()>& done = {}) {
    while (std::chrono::steady_clock::now() < until && !(done && done())) {
      now += step;
      ClientsGoOn();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::list<RecordingClient> _clients;
  Backend::EnetRoomServer _server;
};

// The service stands still, as a stopped process or a machine asleep does, longer than a link
// lasts unserved: both players' links break while it stands, and neither left. They go together,
// as silent as they were when it stopped, and whoever is back first is let in at once, to a room
// that holds nobody else; the other comes back to it after.
/// Where the service stands still, between two of its turns, inside the network library's own
/// call as it takes in a datagram, or in its own work, as the game server deals with a check, and
/// for how long: a stall only a little longer than a link lasts is let by a game that stands still
/// with the service, but not by one that goes on.
enum class EStallPlace { BetweenTurns, InsideTheLibrarysCall, InItsOwnWork };

struct ServiceStall {
  const char* Name;
  EStallPlace Place;
  uint32_t Ms;
};

class EnetRoomServerThatStoodStill : public testing::TestWithParam<ServiceStall> {};

TEST_P(EnetRoomServerThatStoodStill, LetsTheLinksThatBrokeMeanwhileGoTogether) {
  const ServiceStall& stall = GetParam();
  ServiceThatStandsStill rooms(false);
  const auto [ann, bob] = rooms.Match();
  std::chrono::milliseconds stood{};
  bool hasStood = false;
  const auto standStill = [&] {
    if (!std::exchange(hasStood, true)) stood = rooms.StandStillUntilTheLinksBreak(stall.Ms);
  };
  switch (stall.Place) {
    case EStallPlace::BetweenTurns: standStill(); break;
    case EStallPlace::InsideTheLibrarysCall:
      // At the next datagram that it takes in, a ping of the clients' at the latest.
      rooms.Server().OnEachDatagram(standStill);
      break;
    case EStallPlace::InItsOwnWork:
      rooms.hooks.WhileChecking = standStill;
      ann->RaiseEvent(102, {int32_t{1003}}, EReceivers::Others, true);
      break;
  }
  for (int round = 0; round < 2000 && !hasStood; ++round) rooms.Serve(1);
  ASSERT_TRUE(hasStood);
  rooms.Server().OnEachDatagram({});
  rooms.hooks.WhileChecking = {};
  RecordProperty("StoodMs", static_cast<int>(stood.count()));
  EXPECT_THAT(ann->Heard(), ElementsAre("disconnected ConnectionLost"));
  EXPECT_THAT(bob->Heard(), ElementsAre("disconnected ConnectionLost"));
  rooms.Server().Poll(0);
  EXPECT_EQ(rooms.hooks.Departures.size(), 2u);
  for (const auto& [user, silentMs] : rooms.hooks.Silences) EXPECT_LT(silentMs, 1000) << user;

  RecordingClient& bobAgain = rooms.Connected("bob");
  bobAgain.RejoinRoom("room");
  rooms.Serve(50);
  EXPECT_THAT(bobAgain.Heard(), ElementsAre("joined room as 2"));
  ASSERT_TRUE(bobAgain.CurrentRoom());
  EXPECT_EQ(bobAgain.CurrentRoom()->Players.size(), 1u);
  RecordingClient& annAgain = rooms.Connected("ann");
  annAgain.RejoinRoom("room");
  rooms.Serve(50);
  EXPECT_THAT(annAgain.Heard(), ElementsAre("joined room as 1"));
  EXPECT_THAT(bobAgain.Heard(), ElementsAre("ann in"));
}

INSTANTIATE_TEST_SUITE_P(
    , EnetRoomServerThatStoodStill,
    testing::Values(
        ServiceStall{"BetweenTurns", EStallPlace::BetweenTurns, RoomLinkTimeoutMs + 2500},
        ServiceStall{"InsideTheLibrarysCall", EStallPlace::InsideTheLibrarysCall,
                     RoomLinkTimeoutMs + 2500},
        ServiceStall{"InItsOwnWork", EStallPlace::InItsOwnWork, RoomLinkTimeoutMs + 2500},
        ServiceStall{"ForSixSeconds", EStallPlace::BetweenTurns, 6000},
        ServiceStall{"ForSixSecondsInItsOwnWork", EStallPlace::InItsOwnWork, 6000}),
    [](const auto& info) { return std::string(info.param.Name); });

// The service stands still for 3 s, less than a link lasts unserved, while Ann, the master,
// announces herself every half second and Bob, who hears none of it, asks for the role every
// second after the first 1.5 s, as the game does. Both links stay, and the silence was the
// service's own: everything that waited is taken as said at one moment, and Ann stays master.
TEST(EnetRoomServerThatStoodStillBriefly, HandsTheMasterRoleToNobodyForASilenceOfItsOwn) {
  ServiceThatStandsStill rooms(false);
  const auto [ann, bob] = rooms.Match();
  const auto announce = [ann] {
    ann->RaiseEvent(MatchRules::MasterStatusEventCode, {}, EReceivers::Others);
  };
  announce();
  rooms.Serve(50);
  bob->Heard();
  const auto start = std::chrono::steady_clock::now();
  double announced = 0, asked = 1.5;
  for (;;) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed >= 3) break;
    if (elapsed >= announced) {
      announce();
      announced += 0.5;
    }
    if (elapsed >= asked) {
      bob->SetMasterClient(bob->LocalActorNumber());
      asked += 1;
    }
    rooms.now += 0.001;
    rooms.ClientsGoOn();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  rooms.Serve(200);
  EXPECT_THAT(bob->Heard(), testing::Not(testing::Contains(testing::HasSubstr("master"))));
  EXPECT_THAT(bob->Heard(), testing::Not(testing::Contains(testing::HasSubstr("disconnected"))));
  ASSERT_TRUE(bob->CurrentRoom());
  EXPECT_EQ(bob->CurrentRoom()->MasterActorNumber, ann->LocalActorNumber());
}

// The system's time is moved while a match's room is open, as a clock set by hand or stepped by its
// synchronisation is, just as the service has passed Ann's event on to Bob and before he
// acknowledged it: the network library times its links by the time of day. Before, every link
// went at once, as in a stall, and Bob never heard the event.
TEST(EnetRoomServer, KeepsEveryLinkWhereverTheSystemsTimeIsMoved) {
  constexpr int64_t Hour = 3'600'000, Day = 24 * Hour, PastATimeOut = RoomLinkTimeoutMs + 3'000;
  for (const int64_t movedMs : {Hour, -Hour, 2 * Day, -2 * Day, PastATimeOut, -PastATimeOut}) {
    SCOPED_TRACE(movedMs);
    ServiceThatStandsStill rooms(false);
    const auto [ann, bob] = rooms.Match();
    ann->RaiseEvent(102, {int32_t{1}}, EReceivers::Others);
    ann->Poll(rooms.now);
    rooms.Server().Poll(0);
    enet_time_set(enet_time_get() + static_cast<enet_uint32>(movedMs));
    rooms.Serve(100);
    EXPECT_THAT(bob->Heard(), ElementsAre(testing::StartsWith("event 102")));
    EXPECT_THAT(ann->Heard(), testing::IsEmpty());
    EXPECT_TRUE(rooms.hooks.Departures.empty());
  }
}

// Bob's link broke and Ann plays on alone; then the service stands still for longer than a room
// is kept. Nobody could speak to it meanwhile, nor come back: the stall makes Ann neither silent
// nor one who left, and Bob's way back stays open.
TEST(EnetRoomServer, AStallLongerThanARoomIsKeptEndsNobodysMatch) {
  ServiceThatStandsStill rooms(true);
  const auto [ann, bob] = rooms.Match();
  rooms.away.insert(bob);
  // Bob's link breaks by its time-out on the real clock, which a round of serving may take a
  // millisecond or several of: counted in rounds, a quick machine served them all before it.
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(3 * RoomLinkTimeoutMs);
  while (rooms.hooks.Departures.empty() && std::chrono::steady_clock::now() < until) {
    rooms.Serve(1);
  }
  ASSERT_THAT(rooms.hooks.Departures, ElementsAre("room bob"));
  EXPECT_THAT(ann->Heard(), ElementsAre("bob out"));
  ann->RaiseEvent(102, {int32_t{1}}, EReceivers::Others);
  rooms.Serve(20);

  rooms.StandStill(RoomLinkTimeoutMs + 2500, 1);
  // Ann's side of the link finds it broken at its next resend past the time-out, which a loaded
  // machine can put off; the service stands still until then, a little longer at most.
  auto annHeard = ann->Heard();
  for (int more = 0; more < 20 && annHeard.empty(); ++more) {
    rooms.StandStill(500, 1);
    annHeard = ann->Heard();
  }
  ASSERT_GT(rooms.now, Backend::RoomService::DroppedMatchSeconds + 100);
  EXPECT_THAT(annHeard, ElementsAre("disconnected ConnectionLost"));
  rooms.Serve(1);
  ASSERT_THAT(rooms.hooks.Departures, ElementsAre("room bob", "room ann"));

  // Both come back to the room, Ann first, and the match goes on.
  RecordingClient& annAgain = rooms.Connected("ann");
  annAgain.RejoinRoom("room");
  rooms.Serve(50);
  EXPECT_THAT(annAgain.Heard(), ElementsAre("joined room as 1"));
  RecordingClient& bobAgain = rooms.Connected("bob");
  bobAgain.RejoinRoom("room");
  rooms.Serve(50);
  EXPECT_THAT(bobAgain.Heard(), ElementsAre("joined room as 2"));
  EXPECT_THAT(annAgain.Heard(), ElementsAre("bob in"));
}

TEST(EnetRoomServer, SilentPeersNeitherLockOthersOutNorStay) {
  FakeRoomHooks hooks;
  Backend::RoomService service(hooks);
  double now = 0;
  Backend::EnetRoomServer server(service, "127.0.0.1", 0, [&now] { return now; });
  // As many as the service has places, from one address, and none of them says a word.
  std::vector<std::unique_ptr<IRoomTransport>> silent;
  std::vector<bool> isLost(256);
  for (size_t index = 0; index < isLost.size(); ++index) {
    silent.push_back(MakeEnetRoomTransport(fmt::format("127.0.0.1:{}", server.Port())));
    silent.back()->Open();
  }
  const auto lostUntil = [&](size_t wanted) {
    for (int round = 0;
         round < 400 && static_cast<size_t>(std::ranges::count(isLost, true)) < wanted; ++round) {
      server.Poll(1);
      for (size_t index = 0; index < silent.size(); ++index) {
        if (silent[index]->Receive(0, MaxRoomArrivalBytesAtOnce).IsLost) isLost[index] = true;
      }
    }
    return static_cast<size_t>(std::ranges::count(isLost, true));
  };
  const size_t perAddress = Backend::EnetRoomServer::MaxPeersPerAddress;
  EXPECT_EQ(lostUntil(isLost.size() - perAddress), isLost.size() - perAddress);

  // A player from that same address gets in, in place of the oldest of them, and is served.
  RecordingClient ann("ann", std::make_unique<ServedTransport>(server));
  ann.Connect();
  ASSERT_TRUE(ann.RoundTrip());
  ann.Poll(now);
  EXPECT_THAT(ann.Heard(), ElementsAre("connected"));
  EXPECT_EQ(lostUntil(isLost.size() - perAddress + 1), isLost.size() - perAddress + 1);

  now += Backend::EnetRoomServer::HelloSeconds;
  EXPECT_EQ(lostUntil(isLost.size()), isLost.size());
  ann.CreateRoom("room", {}, Versus);
  ASSERT_TRUE(ann.RoundTrip());
  ann.Poll(now);
  EXPECT_THAT(ann.Heard(), ElementsAre("created", "joined room as 1"));
}

TEST(EnetRoomServer, PeersAloneInRoomsOfTheirOwnLockNobodyOut) {
  FakeRoomHooks hooks;
  Backend::RoomService service(hooks);
  double now = 0;
  Backend::EnetRoomServer server(service, "127.0.0.1", 0, [&now] { return now; });
  std::list<RecordingClient> clients;
  const auto enter = [&](const std::string& userId, auto entry) -> RecordingClient& {
    RecordingClient& client =
        clients.emplace_back(userId, std::make_unique<ServedTransport>(server));
    client.Connect();
    EXPECT_TRUE(client.RoundTrip());
    client.Poll(now);
    entry(client);
    EXPECT_TRUE(client.RoundTrip());
    client.Poll(now);
    now += 0.5;
    return client;
  };
  // An address's fill of peers: all but two wait in rooms of their own, which nobody joins.
  const size_t perAddress = Backend::EnetRoomServer::MaxPeersPerAddress;
  for (size_t index = 0; index + 2 < perAddress; ++index) {
    const std::string name = fmt::format("host{}", index);
    enter(name, [&](RecordingClient& host) { host.CreateRoom(name, {}, Versus); });
  }
  RecordingClient& ann =
      enter("ann", [](RecordingClient& c) { c.CreateRoom("match", {}, Versus); });
  RecordingClient& bob = enter("bob", [](RecordingClient& c) { c.JoinRoom("match"); });
  ann.RoundTrip();
  ann.Poll(now);
  for (RecordingClient& client : clients) client.Heard();

  // A newcomer gets in in place of the one that has waited alone longest, and a match goes on.
  RecordingClient& late = enter("late", [](RecordingClient&) {});
  for (RecordingClient& client : clients) client.RoundTrip();
  for (RecordingClient& client : clients) client.Poll(now);
  EXPECT_THAT(late.Heard(), ElementsAre("connected"));
  EXPECT_THAT(clients.front().Heard(), ElementsAre("disconnected ConnectionLost"));
  EXPECT_TRUE(std::next(clients.begin())->CurrentRoom());
  EXPECT_THAT(ann.Heard(), IsEmpty());
  EXPECT_THAT(bob.Heard(), IsEmpty());
}

/// The service's own end of two players, whose links it is told have broken or been closed.
class BrokenLinks : public testing::Test {
 protected:
  using PeerId = Backend::RoomService::PeerId;

  PeerId Enter(const std::string& userId, RoomMessage::ToService entry) {
    const PeerId id =
        service.Attach({[this, userId](RoomPacket packet) {
                          heard[userId].push_back(RoomMessage::DecodeToClient(packet).value());
                        },
                        [] {}});
    service.OnPacket(id, EncodeToService(RoomMessage::Hello{"1", userId, "token"}));
    service.OnPacket(id, EncodeToService(entry));
    return id;
  }

  /// Ann made "room", and Bob is in it too.
  std::pair<PeerId, PeerId> Match() {
    return {Enter("ann", RoomMessage::CreateRoom{"room", {}, Versus}),
            Enter("bob", RoomMessage::JoinRoom{"room", false})};
  }

  /// The actor number that `userId` got with its last entry, or the code that refused it.
  int LastEntry(const std::string& userId) {
    for (auto message = heard[userId].rbegin(); message != heard[userId].rend(); ++message) {
      if (const auto* joined = std::get_if<RoomMessage::Joined>(&*message)) {
        return joined->Room.MasterActorNumber == joined->ActorNumber ? -joined->ActorNumber
                                                                     : joined->ActorNumber;
      }
      if (const auto* failed = std::get_if<RoomMessage::EntryFailed>(&*message)) {
        return 1000 + failed->Code;
      }
    }
    return 0;
  }

  FakeRoomHooks hooks;
  Backend::RoomService service{hooks};
  std::map<std::string, std::vector<RoomMessage::ToClient>> heard;
};

TEST_F(BrokenLinks, AMatchWaitsForPlayersWhoAllDroppedAndItsFirstReturnerLeads) {
  auto [ann, bob] = Match();
  service.Expire(10);
  service.Detach(ann, true);
  service.Detach(bob, true);
  service.Expire(10 + Backend::RoomService::DroppedMatchSeconds - 1);
  EXPECT_EQ(service.RoomCount(), 1u);
  // Bob is back first, and leads as actor 2 until Ann is back as herself.
  bob = Enter("bob", RoomMessage::JoinRoom{"room", true});
  EXPECT_EQ(LastEntry("bob"), -2);
  ann = Enter("ann", RoomMessage::JoinRoom{"room", true});
  EXPECT_EQ(LastEntry("ann"), 1);

  // Dropped again, for longer than a match waits.
  service.Detach(ann, true);
  service.Detach(bob, true);
  service.Expire(1000);
  EXPECT_EQ(service.RoomCount(), 0u);
}

TEST_F(BrokenLinks, AMatchThatAPlayerLeftWaitsOnlyForAnotherWhoseLinkBrokeAndOneNeverFilledEnds) {
  // Bob leaves, first or last, and Ann leaves too or her link breaks: a match that both left is
  // over once it is empty, and one whose other player's link broke waits for her, so that Bob
  // cannot walk out while her link is down and leave her no way back.
  double now = 0;
  for (const bool isLeaverFirst : {false, true}) {
    for (const bool isAnnDropped : {false, true}) {
      auto [ann, bob] = Match();
      if (isLeaverFirst) service.Detach(bob);
      service.Detach(ann, isAnnDropped);
      if (!isLeaverFirst) service.Detach(bob);
      EXPECT_EQ(service.RoomCount(), isAnnDropped ? 1u : 0u) << isLeaverFirst << isAnnDropped;
      service.Expire(now += Backend::RoomService::DroppedMatchSeconds + 1);
      EXPECT_EQ(service.RoomCount(), 0u);
    }
  }
  const PeerId cid = Enter("cid", RoomMessage::CreateRoom{"lonely", {}, Versus});
  service.Detach(cid, true);
  EXPECT_EQ(service.RoomCount(), 0u);
}

TEST(RoomService, SurvivesCorruptedTrafficAndLeavesNoRoomBehind) {
  using namespace RoomMessage;
  const ToService script[] = {
      CreateRoom{"room", {true, {{"C0", 1}}, {"C0"}}, Versus},
      JoinRandomRoom{Versus, "C0 > 0"},
      JoinRoom{"room", true},
      SetProperties{{{"RHL", 2}}},
      SetMaster{2},
      RaiseEvent{101, {uint8_t{1}, Vec3(1, 2, 3), "text"}, EReceivers::All, true},
      LeaveRoom{},
  };
  FakeRoomHooks hooks;
  Backend::RoomService service(hooks);
  std::array<Backend::RoomService::PeerId, 3> peers{};
  std::mt19937 random(1);
  for (int step = 0; step < 5000; ++step) {
    const size_t user = random() % peers.size();
    if (peers[user] == 0) {
      peers[user] = service.Attach({[](RoomPacket packet) { EXPECT_TRUE(DecodeToClient(packet)); },
                                    [&peers, user] { peers[user] = 0; }});
      service.OnPacket(peers[user], EncodeToService(Hello{"1", std::to_string(user), "token"}));
    }
    RoomPacket packet = EncodeToService(script[random() % std::size(script)]);
    if (random() % 4 == 0) packet[random() % packet.size()] = static_cast<uint8_t>(random());
    service.OnPacket(peers[user], packet);
  }
  EXPECT_FALSE(hooks.Checks.empty());
  for (const auto peer : peers) service.Detach(peer);
  EXPECT_EQ(service.RoomCount(), 0u);
}

}  // namespace
}  // namespace Velmora::Testing
