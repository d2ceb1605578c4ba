// What a stranger can make the room service hold: rooms, their properties, places and backlogs.
// Over real sockets, with bare links that do exactly what a hostile client would.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gmock/gmock.h>

#include <chrono>
#include <list>

#include "backend/GameServer.h"
#include "backend/rooms/EnetRoomServer.h"
#include "base/Bzip2.h"
#include "base/DateTime.h"
#include "base/Json.h"
#include "base/Log.h"
#include "protocol/MatchRules.h"
#include "protocol/RejoinSnapshot.h"
#include "protocol/sheets/SheetBook.h"
#include "realtime/BarePeer.h"
#include "realtime/RoomTestTools.h"

namespace Velmora::Testing {
namespace {

using namespace RoomMessage;
using Backend::EnetRoomServer;
using Backend::RoomService;

const RoomLobby Versus{"Pvp", ELobbyKind::Filtered};

class RoomServiceBounds : public testing::Test {
 protected:
  RoomServiceBounds() : RoomServiceBounds(nullptr) {}
  /// The service asks `gameServer`, if given, rather than a game server that agrees to all, and
  /// takes a link for broken after `linkTimeoutMs` of real time without an answer.
  explicit RoomServiceBounds(Backend::IRoomHooks* gameServer,
                             uint32_t linkTimeoutMs = RoomLinkTimeoutMs)
      : service(gameServer ? *gameServer : hooks),
        server(service, "127.0.0.1", 0, [this] { return now; }, linkTimeoutMs) {}

  /// Serves the service and every link until `done`, for at most `seconds`: long enough only to
  /// end a broken run, since a machine under load may take its time over the sockets.
  bool Until(const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      server.Poll(0);
      for (BarePeer& peer : peers) peer.Serve();
    }
    return done();
  }

  BarePeer& Connected(const std::string& from = "127.0.0.1") {
    BarePeer& peer = peers.emplace_back(server.Port(), from);
    if (peerTimeoutMs) peer.SetTimeout(peerTimeoutMs);
    EXPECT_TRUE(Until([&] { return peer.IsConnected || peer.IsLost; })) << from;
    return peer;
  }

  /// Connected and answered, let in or not.
  BarePeer& Hello(const std::string& userId, const std::string& from = "127.0.0.1",
                  std::string token = "token", std::string version = "1") {
    // Each a moment after the last, so that the oldest is plain.
    now += 0.001;
    BarePeer& peer = Connected(from);
    peer.Say(RoomMessage::Hello{std::move(version), userId, std::move(token), "Nick", {}});
    EXPECT_TRUE(Until([&] { return peer.HasHeard<Welcome>() || peer.IsLost; })) << userId;
    return peer;
  }

  /// What the peer heard about its last entry into a room: its actor number, or the code that
  /// refused it.
  static int Entry(const BarePeer& peer) {
    for (auto message = peer.Heard.rbegin(); message != peer.Heard.rend(); ++message) {
      if (const auto* joined = std::get_if<Joined>(&*message)) return joined->ActorNumber;
      if (const auto* failed = std::get_if<EntryFailed>(&*message)) return failed->Code;
    }
    return 0;
  }

  /// Refusals' codes are positive too.
  static bool HasEntered(const BarePeer& peer) {
    for (auto message = peer.Heard.rbegin(); message != peer.Heard.rend(); ++message) {
      if (std::holds_alternative<Joined>(*message)) return true;
      if (std::holds_alternative<EntryFailed>(*message)) return false;
    }
    return false;
  }

  bool Enters(BarePeer& peer, const ToService& entry) {
    peer.Heard.clear();
    peer.Say(entry);
    return Until([&] { return Entry(peer) != 0 || peer.IsLost; }) && HasEntered(peer);
  }

  /// Two players meet in `room`, and both links break, plainly after the last room left behind: a
  /// link's going counts back from the service's clock by its real silence, which a loaded machine
  /// stretches by some milliseconds, more than the step between hellos, and so had made the second
  /// of two rooms the longest waiting now and then.
  void LeaveBehind(const std::string& room, const std::string& host, const std::string& guest,
                   const RoomOptions& options, const std::string& hostFrom = "127.0.0.1",
                   const std::string& guestFrom = "127.0.0.1") {
    now += LeftBehindStepSeconds;
    BarePeer& ann = Hello(host, hostFrom);
    BarePeer& bob = Hello(guest, guestFrom);
    ASSERT_TRUE(Enters(ann, CreateRoom{room, options, Versus}));
    ASSERT_TRUE(Enters(bob, JoinRoom{room, false}));
    ann.Drop();
    bob.Drop();
    ASSERT_TRUE(Until([&] { return ann.IsLost && bob.IsLost; }));
    peers.clear();
  }

  bool HasClosed(const std::string& room) const {
    return std::ranges::find(hooks.Calls, "close " + room) != hooks.Calls.end();
  }

  /// Two players from `hostFrom` and `guestFrom` meet in `room` and stay.
  std::pair<BarePeer*, BarePeer*> Meet(const std::string& room, const std::string& host,
                                       const std::string& hostFrom, const std::string& guest,
                                       const std::string& guestFrom) {
    BarePeer& ann = Hello(host, hostFrom);
    BarePeer& bob = Hello(guest, guestFrom);
    EXPECT_TRUE(Enters(ann, CreateRoom{room, {}, Versus}));
    EXPECT_TRUE(Enters(bob, JoinRoom{room, false}));
    return {&ann, &bob};
  }

  /// Leaves a gap and then says more than the service's end holds of a peer, in packets of 1 KiB,
  /// each whole in one datagram.
  static void SayPastAGap(BarePeer& peer) {
    const std::vector<uint8_t> packet(1024);
    peer.LeaveAGap();
    const size_t count = EnetRoomServer::MaxReceivingBytesPerPeer / packet.size() + 32;
    for (size_t index = 0; index < count; ++index) peer.Say(RaiseEvent{1, {packet}}, false);
    peer.Say(RaiseEvent{1, {packet}});
  }

  FakeRoomHooks hooks;
  RoomService service;
  /// How long the links' own ends wait for the service to take what they send; ENet's when 0.
  uint32_t peerTimeoutMs = 0;
  double now = 0;
  /// Between two rooms left behind: far more than a link's silence may stretch, and little enough
  /// that the most a test leaves behind stays well within the keep time.
  static constexpr double LeftBehindStepSeconds = 0.05;
  EnetRoomServer server;
  std::list<BarePeer> peers;
};

TEST_F(RoomServiceBounds, RoomsLeftBehindMakeWayLongestWaitingFirstAndHoldNoMore) {
  // As much as a room may hold: its properties and its lobby keys share one bound.
  const RoomOptions heavy{true, {{"C0", std::string(4000, 'p')}}, {std::string(4000, 'k')}};
  const size_t kept = RoomService::MaxKeptRooms;
  std::vector<size_t> held;
  for (size_t index = 0; index < kept + 20; ++index) {
    LeaveBehind(fmt::format("r{:04}", index), fmt::format("u{:04}", index),
                fmt::format("v{:04}", index), heavy);
    ASSERT_LE(service.RoomCount(), kept);
    held.push_back(service.HeldBytes());
  }
  EXPECT_EQ(held.back(), held[kept - 1]);
  EXPECT_GT(held.back(), kept * 8000);
  for (size_t index = 0; index < 20; ++index) EXPECT_TRUE(HasClosed(fmt::format("r{:04}", index)));
  EXPECT_FALSE(HasClosed("r0020"));

  // The same two players, over and over: only their own last two wait.
  for (int index = 0; index < 5; ++index) LeaveBehind(fmt::format("a{}", index), "ann", "bob", {});
  std::vector<std::string> closed;
  std::ranges::copy_if(hooks.Calls, std::back_inserter(closed),
                       [](const std::string& call) { return call.starts_with("close a"); });
  EXPECT_THAT(closed, testing::ElementsAre("close a0", "close a1", "close a2"));
  EXPECT_EQ(service.RoomCount(), kept);
  BarePeer& ann = Hello("ann");
  EXPECT_TRUE(Enters(ann, JoinRoom{"a4", true}));
}

TEST_F(RoomServiceBounds, APlayerThatWentToAnotherMatchIsInNoOtherRoomNorWaitedForThere) {
  // Ann and Bob left a room behind, and Ann plays on with Cat in another. Told that Ann has gone to
  // that match, the service keeps her there, and the first room waits for Bob alone; once Bob has
  // gone to another match too it waits for nobody, and ends. Told that she went on to a third, she
  // leaves the second as one that went with her last word there, and hears that she is out.
  LeaveBehind("a", "ann", "bob", {});
  auto [ann, cat] = Meet("b", "ann", "127.0.0.2", "cat", "127.0.0.3");
  now += 2;
  hooks.Withdrawals = {{"ann", "b"}};
  Until([] { return false; }, 0.2);
  EXPECT_FALSE(HasClosed("a"));
  EXPECT_THAT(hooks.Departures, testing::Not(testing::Contains("b ann")));
  hooks.Withdrawals = {{"bob", "c"}};
  EXPECT_TRUE(Until([&] { return HasClosed("a"); }));

  ann->Heard.clear();
  hooks.Withdrawals = {{"ann", ""}};
  EXPECT_TRUE(Until([&] { return cat->HasHeard<PlayerLeft>(); }));
  EXPECT_THAT(hooks.Departures, testing::Contains("b ann"));
  EXPECT_NEAR(static_cast<double>(hooks.Silences["ann"]), 2'000, 10);
  EXPECT_TRUE(ann->HasHeard<RoomMessage::LeaveRoom>());
  EXPECT_EQ(service.RoomCount(), 1u);
}

TEST_F(RoomServiceBounds, APlayerTakenOutOfOneMatchsRoomStaysInEveryOther) {
  // Ann and Bob left a room behind, and Ann plays on with Cat in another. Taken out of the first
  // alone, Ann plays on in the second, and the first waits for Bob; taken out of the second, she
  // hears that she is out, and Cat that she left; the first ends once Bob is taken out of it.
  LeaveBehind("a", "ann", "bob", {});
  auto [ann, cat] = Meet("b", "ann", "127.0.0.2", "cat", "127.0.0.3");
  hooks.Withdrawals = {{"ann", "", "a"}};
  Until([] { return false; }, 0.2);
  EXPECT_FALSE(HasClosed("a"));
  EXPECT_FALSE(ann->HasHeard<RoomMessage::LeaveRoom>());
  EXPECT_FALSE(cat->HasHeard<PlayerLeft>());

  hooks.Withdrawals = {{"ann", "", "b"}};
  EXPECT_TRUE(Until([&] { return cat->HasHeard<PlayerLeft>(); }));
  EXPECT_TRUE(ann->HasHeard<RoomMessage::LeaveRoom>());
  EXPECT_FALSE(HasClosed("a"));
  hooks.Withdrawals = {{"bob", "", "a"}};
  EXPECT_TRUE(Until([&] { return HasClosed("a"); }));
}

TEST_F(RoomServiceBounds, AnOversizedNameVersionLobbyOrKeyListIsRefused) {
  const std::vector<std::string> manyKeys(65, "C0");
  const std::vector<std::string> longKeys(3, std::string(3000, 'k'));
  const std::string longText(300, 'x');
  const ToService entries[] = {
      CreateRoom{"keys", {true, {}, manyKeys}, Versus},
      CreateRoom{"long keys", {true, {}, longKeys}, Versus},
      CreateRoom{"keys and properties", {true, {{"p", std::string(6000, 'p')}}, {longKeys[0]}}},
      CreateRoom{"lobby", {}, {longText}},
      CreateRoom{longText, {}, Versus},
  };
  for (const ToService& entry : entries) {
    BarePeer& peer = Hello("ann");
    EXPECT_FALSE(Enters(peer, entry));
    EXPECT_EQ(Entry(peer), RoomReturnCode::InvalidOperation);
  }
  EXPECT_FALSE(Hello("ann", "127.0.0.1", "token", longText).IsLetIn());

  // Properties that fit by themselves, but not beside the room's lobby keys.
  BarePeer& ann = Hello("ann");
  ASSERT_TRUE(Enters(ann, CreateRoom{"room", {true, {}, {longKeys[0]}}, Versus}));
  ann.Say(SetProperties{{{"p", std::string(6000, 'p')}}});
  EXPECT_TRUE(Until([&] { return ann.IsLost; }));
  EXPECT_EQ(service.RoomCount(), 0u);
}

TEST_F(RoomServiceBounds, IdlePeersMakeWayForNewcomersAndThenGo) {
  // Eight addresses take every place with peers that said hello and then do nothing.
  std::vector<BarePeer*> idle;
  for (int address = 2; address < 10; ++address) {
    for (size_t index = 0; index < EnetRoomServer::MaxPeersPerAddress; ++index) {
      idle.push_back(
          &Hello(fmt::format("idle{}", idle.size()), fmt::format("127.0.0.{}", address)));
      ASSERT_TRUE(idle.back()->IsLetIn());
    }
  }
  ASSERT_EQ(idle.size(), EnetRoomServer::MaxPeers);

  // A player of one of those addresses gets in, and so does one of another.
  BarePeer& ann = Hello("ann", "127.0.0.2");
  BarePeer& bob = Hello("bob", "127.0.0.20");
  ASSERT_TRUE(ann.IsLetIn() && bob.IsLetIn());
  ASSERT_TRUE(Enters(ann, CreateRoom{"room", {}, Versus}));
  ASSERT_TRUE(Enters(bob, JoinRoom{"room", false}));
  // The first of the address, and the first of all.
  EXPECT_TRUE(Until([&] { return idle[0]->IsLost && idle[1]->IsLost; }));
  EXPECT_EQ(std::ranges::count_if(idle, &BarePeer::IsLost), 2);

  // Those in a room stay.
  now += EnetRoomServer::RoomlessSeconds;
  EXPECT_TRUE(Until([&] { return std::ranges::all_of(idle, &BarePeer::IsLost); }));
  EXPECT_FALSE(ann.IsLost || bob.IsLost);
}

TEST_F(RoomServiceBounds, PairsSilentInTheirMatchesMakeWayForNewcomersOfTheirAddress) {
  // An address's fill of peers, in pairs in matches of their own: in one the master keeps up its
  // beat, and the rest say nothing. Counted as in a match however long their silence, they kept
  // every newcomer of their address out for as long as their links stayed up.
  std::vector<std::pair<BarePeer*, BarePeer*>> pairs;
  for (size_t index = 0; index < EnetRoomServer::MaxPeersPerAddress / 2; ++index) {
    pairs.push_back(Meet(fmt::format("m{}", index), fmt::format("h{}", index), "127.5.0.1",
                         fmt::format("g{}", index), "127.5.0.1"));
  }
  BarePeer* beating = pairs.back().first;
  const auto beat = [&] { beating->Say(RaiseEvent{1, {int32_t{1}}}); };
  const auto lost = [&] {
    return std::ranges::count_if(
        pairs, [](const auto& pair) { return pair.first->IsLost || pair.second->IsLost; });
  };
  for (const double silence : {1.0, EnetRoomServer::IdleMatchSeconds}) {
    SCOPED_TRACE(fmt::format("silent for {} s", silence));
    for (double waited = 0; waited < silence; waited += 0.5) {
      now += 0.5;
      beat();
      Until([&, polls = 0]() mutable { return ++polls > 2; });
    }
    BarePeer& newcomer = Hello(fmt::format("new{}", silence), "127.5.0.1");
    const bool isLetIn = newcomer.IsLetIn() && !newcomer.IsLost;
    EXPECT_EQ(isLetIn, silence >= EnetRoomServer::IdleMatchSeconds);
    EXPECT_EQ(lost(), isLetIn ? 1 : 0);
    newcomer.SayGoodbye();
    ASSERT_TRUE(Until([&] { return newcomer.IsLost; }));
  }
  // The pair that plays is never the one that goes.
  EXPECT_FALSE(beating->IsLost || pairs.back().second->IsLost);
}

TEST_F(RoomServiceBounds, NewcomersThatHaveYetToSayHelloPushOutNeitherEachOtherNorTheIdle) {
  // One peer of a network of its own never says hello; idle ones that did take every other place.
  BarePeer& silent = Connected("127.2.0.1");
  std::vector<BarePeer*> idle;
  for (size_t index = 1; index < EnetRoomServer::MaxPeers; ++index) {
    idle.push_back(&Hello(fmt::format("idle{}", index),
                          fmt::format("127.{}.{}.1", 2 + index / 250, index % 250)));
    ASSERT_TRUE(idle.back()->IsLetIn());
  }
  now += 2.5;
  // Two newcomers of other networks are on their way in together, and say hello once both links
  // are up: the silent one goes, then the idle one that came first.
  BarePeer& ann = Connected("127.20.0.1");
  BarePeer& bob = Connected("127.21.0.1");
  for (BarePeer* newcomer : {&ann, &bob})
    newcomer->Say(RoomMessage::Hello{"1", "u", "token", "N", {}});
  ASSERT_TRUE(Until([&] { return ann.HasHeard<Welcome>() && bob.HasHeard<Welcome>(); }));
  EXPECT_TRUE(ann.IsLetIn() && bob.IsLetIn());
  EXPECT_TRUE(Until([&] { return silent.IsLost && idle[0]->IsLost; }));
  EXPECT_EQ(std::ranges::count_if(idle, &BarePeer::IsLost), 1);
  EXPECT_FALSE(ann.IsLost || bob.IsLost);
}

/// Where links that never say hello come from, beside a player's: its own address, or networks of
/// their own enough to take every other place.
struct UnnamedLinks {
  const char* Name;
  bool IsOfThePlayersAddress;
};

class APlayerOnItsWayIn : public RoomServiceBounds,
                          public testing::WithParamInterface<UnnamedLinks> {};

TEST_P(APlayerOnItsWayIn, OutlastsLinksThatNeverSayHelloThatCameAfterIt) {
  const bool isOfItsAddress = GetParam().IsOfThePlayersAddress;
  const size_t bound =
      isOfItsAddress ? EnetRoomServer::MaxPeersPerAddress : EnetRoomServer::MaxPeers;
  const auto from = [&](size_t index) {
    return isOfItsAddress ? std::string("127.3.0.1")
                          : fmt::format("127.{}.{}.1", 4 + index / 250, index % 250);
  };
  // A player says hello; links opened after it, and left at once, fill the places that it may
  // share with them, all still within the moments that a newcomer is given to say hello.
  BarePeer& ann = Hello("ann", "127.3.0.1");
  ASSERT_TRUE(ann.IsLetIn());
  std::vector<BarePeer*> unnamed;
  for (size_t index = 1; index <= bound; ++index) unnamed.push_back(&Connected(from(index)));
  // Each past the bound pushed out the first of them, not the player who came before them all.
  EXPECT_TRUE(Until([&] { return unnamed[0]->IsLost || ann.IsLost; }));
  EXPECT_FALSE(ann.IsLost);
  EXPECT_EQ(std::ranges::count_if(unnamed, &BarePeer::IsLost), 1);
  EXPECT_TRUE(Enters(ann, CreateRoom{"room", {}, Versus}));
}

INSTANTIATE_TEST_SUITE_P(RoomServiceBounds, APlayerOnItsWayIn,
                         testing::Values(UnnamedLinks{"OfItsAddress", true},
                                         UnnamedLinks{"OfNetworksOfTheirOwn", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RoomServiceBounds, PacketsBegunAndNeverFinishedHoldLittleAndTheLargestHonestOnesArrive) {
  // Each of a few peers begins more packets of the largest size that it may send than ENet would
  // hold for it by itself, and finishes none.
  constexpr size_t Attackers = 8;
  constexpr uint32_t Largest = 2 * MaxRoomPacketSize;
  for (size_t index = 0; index < Attackers; ++index) {
    Connected(fmt::format("127.0.{}.1", 1 + index)).BeginPackets(1024, Largest);
  }
  const auto players = Meet("room", "ann", "127.1.0.1", "bob", "127.1.1.1");
  for (int round = 0; round < 20; ++round) server.Poll(1);
  EXPECT_LE(server.HeldBytes().Receiving,
            Attackers * (EnetRoomServer::MaxReceivingBytesPerPeer + Largest));

  // Beside them, players send each other bursts of the largest events that the service passes on.
  const std::vector<uint8_t> largest(MaxRoomPacketSize - 2048, 7);
  for (int index = 0; index < 8; ++index) players.first->Say(RaiseEvent{1, {largest}});
  const auto whole = [&] {
    return std::ranges::count_if(players.second->Heard, [&](const ToClient& message) {
      const auto* event = std::get_if<RoomEvent>(&message);
      return event && event->Payload == WireList{largest};
    });
  };
  EXPECT_TRUE(Until([&] { return whole() == 8; }));
}

TEST_F(RoomServiceBounds, PacketsAheadOfAReliableOneStillToComeAreHeldOnlySoFar) {
  // ENet holds what comes numbered after a reliable packet still to come until that one comes,
  // and weighs each only by its bytes, an empty one at nothing: unreliable ones however many,
  // reliable ones as far as its window of 28,672.
  constexpr size_t Attackers = 4;
  constexpr size_t Packets = 10'000;
  std::vector<BarePeer*> attackers;
  for (size_t index = 0; index < Attackers; ++index)
    attackers.push_back(&Connected(fmt::format("127.0.{}.1", 1 + index)));
  attackers.push_back(&Hello("rogue", "127.0.9.1"));
  const auto players = Meet("room", "ann", "127.1.0.1", "bob", "127.1.1.1");
  for (int round = 0; round < 2; ++round) {
    for (size_t index = 0; index < attackers.size(); ++index)
      attackers[index]->SayAheadOfAGap(Packets, index % 2 == 1);
    for (int poll = 0; poll < 5; ++poll) server.Poll(1);
  }
  // The reliable ones as far as the bound, and no unreliable one.
  EXPECT_LE(server.HeldBytes().ReceivingPackets, 2 * EnetRoomServer::MaxPacketsAhead);

  // Beside them, the players' own packets come through.
  for (int32_t index = 0; index < 100; ++index) players.first->Say(RaiseEvent{1, {index}});
  const auto heard = [&] {
    return std::ranges::count_if(players.second->Heard, [](const ToClient& message) {
      return std::holds_alternative<RoomEvent>(message);
    });
  };
  EXPECT_TRUE(Until([&] { return heard() == 100; }));
  EXPECT_FALSE(players.first->IsLost || players.second->IsLost);
}

/// A datagram that an attacker writes itself, of commands that ENet acknowledges, given the last
/// reliable packet that its link has sent.
struct AcknowledgedDatagram {
  std::string Name;
  std::function<std::vector<uint8_t>(uint16_t last)> Commands;
};

/// Reliable packets of `payload`, numbered by `number`, laid out as the wire has them.
std::vector<uint8_t> ReliablePackets(size_t count, const std::function<uint16_t(size_t)>& number,
                                     const std::vector<uint8_t>& payload = {}) {
  std::vector<uint8_t> commands;
  for (size_t index = 0; index < count; ++index) {
    ENetProtocol command{};
    command.header.command = static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_SEND_RELIABLE) |
                             static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
    command.header.reliableSequenceNumber = htons(number(index));
    command.sendReliable.dataLength = htons(static_cast<uint16_t>(payload.size()));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&command);
    commands.insert(commands.end(), bytes, bytes + sizeof command.sendReliable);
    commands.insert(commands.end(), payload.begin(), payload.end());
  }
  return commands;
}

TEST_F(RoomServiceBounds, WhatWaitsForALinkIsWeighedAsWhatItHoldsNotByItsBytesAlone) {
  // The answer to an echo is a few bytes, and costs the process some 200 more: weighed by its
  // bytes alone, a link that asked for echoes and took none in had 150,000 wait for it before it
  // was held to account, and 200 such links had the backend hold 170 MiB.
  const auto [ann, bob] = Meet("room", "ann", "127.1.0.1", "bob", "127.1.1.1");
  BarePeer& rogue = Hello("rogue", "127.0.30.1");
  ASSERT_TRUE(rogue.IsLetIn());
  // Its socket, unread, drops the word of its going with the answers: its own end learns of it
  // once its pings go unanswered.
  rogue.SetTimeout(1000);
  std::vector<std::string> told;
  const Log::Listener log([&](ELogLevel, std::string_view line) {
    if (line.find("take in less than honest") != std::string_view::npos) told.emplace_back(line);
  });
  constexpr size_t PerDatagram = ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS;
  const RoomPacket echo = EncodeToService(Echo{7});
  // The answers weigh what the reader's bound holds well before the last of these.
  const size_t asked = 2 * EnetRoomServer::MaxOwnBacklogBytes / EnetRoomServer::PacketWorkBytes;
  rogue.IsDeaf = true;
  size_t sent = 0;
  // A few datagrams at a time, well within what ENet holds of a peer, so that the rogue's
  // own end, which never acknowledges, is held to account before the link times out.
  constexpr size_t Part = 4 * PerDatagram;
  for (; sent < asked && told.empty(); sent += Part) {
    const uint64_t end = server.PacketsDealtWith() + Part;
    for (size_t datagram = 0; datagram < Part / PerDatagram; ++datagram) {
      rogue.SendDatagram(
          ReliablePackets(PerDatagram, [&](size_t) { return rogue.NextReliable(); }, echo));
    }
    ASSERT_TRUE(Until([&] { return server.PacketsDealtWith() >= end || !told.empty(); }))
        << sent << " echoes asked";
  }
  EXPECT_EQ(told.size(), 1U) << sent << " echoes asked";
  EXPECT_LE(sent * (echo.size() + EnetRoomServer::PacketWorkBytes),
            EnetRoomServer::MaxOwnBacklogBytes + 2 * Part * EnetRoomServer::PacketWorkBytes);
  rogue.IsDeaf = false;
  EXPECT_TRUE(Until([&] { return rogue.IsLost; }));
  EXPECT_FALSE(ann->IsLost || bob->IsLost);
}

constexpr size_t CommandsPerDatagram = ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS;

/// Every kind of datagram, as full as ENet fills one, whose commands ENet acknowledges.
std::vector<AcknowledgedDatagram> AcknowledgedKinds() {
  constexpr size_t PerDatagram = CommandsPerDatagram;
  return {
      {"pings",
       [](uint16_t) {
         std::vector<uint8_t> commands;
         for (size_t index = 0; index < PerDatagram; ++index) {
           ENetProtocol command{};
           command.header.command = static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_PING) |
                                    static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
           const auto* bytes = reinterpret_cast<const uint8_t*>(&command);
           commands.insert(commands.end(), bytes, bytes + sizeof command.ping);
         }
         return commands;
       }},
      {"the packet taken last, again",
       [](uint16_t last) { return ReliablePackets(PerDatagram, [last](size_t) { return last; }); }},
      {"a packet past a gap, over and over",
       [](uint16_t last) {
         return ReliablePackets(PerDatagram, [last](size_t) { return uint16_t(last + 2); });
       }},
      {"new packets in order, more than ENet puts in a datagram",
       [](uint16_t last) {
         return ReliablePackets(2 * PerDatagram,
                                [last](size_t index) { return uint16_t(last + 1 + index); });
       }},
  };
}

TEST_F(RoomServiceBounds, WhatBringsALinkNothingNewIsAcknowledgedOnlySoFar) {
  // ENet acknowledges every command that asks for it, and a datagram may hold hundreds: a crowd
  // that sent such datagrams kept the service sending acknowledgements, and its socket, full,
  // dropped an honest pair's datagrams with the crowd's.
  constexpr size_t PerDatagram = CommandsPerDatagram;
  const std::vector<AcknowledgedDatagram> kinds = AcknowledgedKinds();
  constexpr size_t Datagrams = 200;
  static_assert(Datagrams * PerDatagram > 4 * EnetRoomServer::RepeatBurst);
  const auto [ann, bob] = Meet("room", "ann", "127.1.0.1", "bob", "127.1.1.1");
  size_t seen = 0;
  server.OnEachDatagram([&] { ++seen; });
  for (size_t index = 0; index < kinds.size(); ++index) {
    SCOPED_TRACE(kinds[index].Name);
    BarePeer& rogue = Hello(fmt::format("rogue{}", index), fmt::format("127.0.{}.1", 20 + index));
    ASSERT_TRUE(rogue.IsLetIn());
    rogue.CountAcknowledgements();
    const std::vector<uint8_t> datagram = kinds[index].Commands(rogue.NextReliable(false));
    const size_t end = seen + Datagrams;
    for (size_t count = 0; count < Datagrams; ++count) {
      rogue.SendDatagram(datagram);
      // A few at a time, as many as the socket holds.
      if (count % 20 == 19) server.Poll(0);
    }
    ASSERT_TRUE(Until([&] { return seen >= end; }));
    // Beside it, the players' own packets come through, in order, far more than the burst: each
    // is new to its link.
    const size_t said = 2 * EnetRoomServer::RepeatBurst;
    const auto heard = [&] {
      return std::ranges::count_if(bob->Heard, [](const ToClient& message) {
        return std::holds_alternative<RoomEvent>(message);
      });
    };
    bob->Heard.clear();
    for (size_t event = 0; event < said; ++event)
      ann->Say(RaiseEvent{1, {static_cast<int32_t>(event)}}, event % 16 == 15);
    EXPECT_TRUE(Until([&] { return static_cast<size_t>(heard()) == said; }));
    EXPECT_FALSE(ann->IsLost || bob->IsLost);
    // Meanwhile the rogue took in all that was sent it in answer to its flood. The service's clock
    // stands: the burst, and nothing of the rate.
    EXPECT_LE(rogue.AcknowledgementsHeard(), EnetRoomServer::RepeatBurst);
  }
}

TEST_F(RoomServiceBounds, ALinkThatTheServiceLetGoHasNoMoreAcknowledgedThanOneThatIsUp) {
  // ENet keeps a link that the service lets go until what it was sent last has gone out, and
  // acknowledges all that asks for it meanwhile: one that acknowledges nothing more keeps it so
  // until the link times out, and a new link can do it again. A forged sign-in is enough to be let
  // go, and so is a word out of turn once let in.
  const std::vector<std::pair<std::string, std::function<void(BarePeer&)>>> ways = {
      {"a forged sign-in",
       [](BarePeer& rogue) {
         rogue.Say(RoomMessage::Hello{"1", "rogue", FakeRoomHooks::BadToken, "Nick", {}});
         rogue.IsDeaf = true;
       }},
      {"a word out of turn once let in",
       [this](BarePeer& rogue) {
         rogue.Say(RoomMessage::Hello{"1", "rogue", "token", "Nick", {}});
         ASSERT_TRUE(Until([&] { return rogue.IsLetIn() || rogue.IsLost; }));
         // Deaf to the answer of its echo, it leaves the service something to send.
         rogue.IsDeaf = true;
         rogue.Say(Echo{1});
         rogue.Say(RoomMessage::Hello{"1", "rogue", "token", "Nick", {}});
       }},
  };
  constexpr size_t Datagrams = 60;
  static_assert(Datagrams * CommandsPerDatagram > EnetRoomServer::RepeatBurst + 512);
  size_t seen = 0;
  server.OnEachDatagram([&] { ++seen; });
  int network = 0;
  for (const auto& [way, letGo] : ways) {
    std::vector<AcknowledgedDatagram> kinds = AcknowledgedKinds();
    // ENet takes in nothing of a link that it keeps for its goodbye, so the next packets stay new.
    kinds.push_back({"the next packets, over and over", [](uint16_t last) {
                       return ReliablePackets(CommandsPerDatagram, [last](size_t index) {
                         return uint16_t(last + 1 + index);
                       });
                     }});
    for (const AcknowledgedDatagram& kind : kinds) {
      SCOPED_TRACE(way + ", then " + kind.Name);
      BarePeer& rogue = Connected(fmt::format("127.0.{}.1", 30 + network++));
      ASSERT_TRUE(rogue.IsConnected);
      rogue.CountAcknowledgements();
      const size_t before = seen;
      letGo(rogue);
      ASSERT_TRUE(Until([&] { return seen > before; }));
      for (int poll = 0; poll < 5; ++poll) server.Poll(1);
      const std::vector<uint8_t> datagram = kind.Commands(rogue.NextReliable(false));
      const size_t end = seen + Datagrams;
      for (size_t count = 0; count < Datagrams; ++count) {
        rogue.SendDatagram(datagram);
        if (count % 20 == 19) server.Poll(0);
      }
      ASSERT_TRUE(Until([&] { return seen >= end; }));
      for (int poll = 0; poll < 5; ++poll) server.Poll(1);
      // What it was sent in answer lies in its socket: the last word of its handshake and its own
      // words (up to three), each new to the link, and what its flood had acknowledged.
      rogue.IsDeaf = false;
      rogue.Serve();
      EXPECT_LE(rogue.AcknowledgementsHeard(), EnetRoomServer::RepeatBurst + 4);
    }
  }
}

TEST_F(RoomServiceBounds, HandshakesThatStallLeaveThePlacesFree) {
  // Each asks to connect and never answers the service, whose half of the handshake waits for it.
  for (size_t index = 0; index < EnetRoomServer::MaxPeers + 64; ++index) {
    BarePeer& stalled = peers.emplace_back(server.Port(), "127.0.0.4");
    stalled.IsDeaf = true;
    server.Poll(0);
  }
  EXPECT_TRUE(Hello("ann").IsLetIn());
}

TEST_F(RoomServiceBounds, HandshakesThatStallEndTheirOwnNetworksFirst) {
  // A player's handshake is under way, and stays so a while, as on a slow link.
  BarePeer& ann = peers.emplace_back(server.Port(), "127.1.0.1");
  ann.IsDeaf = true;
  server.Poll(0);
  for (size_t index = 0; index < EnetRoomServer::MaxPeers + 64; ++index) {
    BarePeer& stalled =
        peers.emplace_back(server.Port(), fmt::format("127.0.4.{}", 1 + index % 200));
    stalled.IsDeaf = true;
    server.Poll(0);
  }
  ann.IsDeaf = false;
  ASSERT_TRUE(Until([&] { return ann.IsConnected || ann.IsLost; }));
  ann.Say(RoomMessage::Hello{"1", "ann", "token", "Nick", {}});
  Until([&] { return ann.IsLetIn() || ann.IsLost; });
  EXPECT_TRUE(ann.IsLetIn());
}

/// How a flood holds the spare places with handshakes, from `Networks` networks: each network
/// first opens links from one port and leaves them at once, `LeftPerNetwork` of them, as a flood
/// that churns links does, then stalls one from that port and more from new ones; or it only
/// stalls them, each from a new port, `Rounds` times round its networks. The newcomer is of a
/// network of its own, or of the flood's first address, where it stands out only by its port.
struct HandshakeFlood {
  const char* Pattern;
  size_t LeftPerNetwork;
  size_t Rounds;
  size_t Networks;
  bool IsOfTheFloodsAddress = false;
};

class ANewcomersHandshake : public RoomServiceBounds,
                            public testing::WithParamInterface<HandshakeFlood> {};

TEST_P(ANewcomersHandshake, OutlastsAFloodOfHandshakesFromNetworksThatBeganMoreOfLate) {
  const HandshakeFlood flood = GetParam();
  const auto from = [](size_t network) {
    return fmt::format("127.{}.{}.1", 10 + network / 250, network % 250);
  };
  // Each network has begun handshakes of late; the newcomer's network, none.
  std::vector<BarePeer*> churns;
  for (size_t network = 0; network < flood.Networks && flood.LeftPerNetwork > 0; ++network) {
    BarePeer& churn = Connected(from(network));
    for (size_t left = 1; left < flood.LeftPerNetwork; ++left) {
      churn.Connect(server.Port());
      ASSERT_TRUE(Until([&] { return churn.IsConnected || churn.IsLost; }));
    }
    churns.push_back(&churn);
  }
  // The newcomer's handshake is under way, and stays so a while, as on a slow link, while the
  // flood's fill the spare places, more of them than the places, one at a time from each network
  // in turn. A flood that only stalls has been round its networks once before the newcomer came:
  // till then each is as new as the newcomer's.
  BarePeer* newcomer = nullptr;
  const auto come = [&] {
    newcomer =
        &peers.emplace_back(server.Port(), flood.IsOfTheFloodsAddress ? from(0) : "127.200.0.1");
    newcomer->IsDeaf = true;
    server.Poll(0);
  };
  if (!churns.empty()) come();
  for (BarePeer* churn : churns) {
    churn->Connect(server.Port());
    churn->IsDeaf = true;
    server.Poll(0);
  }
  const size_t stalls =
      flood.IsOfTheFloodsAddress ? 0 : std::max(flood.Rounds * flood.Networks, size_t{64});
  for (size_t index = 0; index < stalls; ++index) {
    if (!newcomer && index == flood.Networks) come();
    BarePeer& stalled = peers.emplace_back(server.Port(), from(index % flood.Networks));
    stalled.IsDeaf = true;
    server.Poll(0);
  }
  BarePeer& ann = *newcomer;
  ann.IsDeaf = false;
  ASSERT_TRUE(Until([&] { return ann.IsConnected || ann.IsLost; }));
  ann.Say(RoomMessage::Hello{"1", "ann", "token", "Nick", {}});
  // Its hello is heard within a few polls once its handshake is through.
  Until([&] { return ann.IsLetIn() || ann.IsLost; }, 3);
  EXPECT_TRUE(ann.IsLetIn());
}

std::vector<HandshakeFlood> HandshakeFloods() {
  std::vector<HandshakeFlood> floods;
  for (const size_t networks : {1, 8, 40, 64, 300, 600}) {
    floods.push_back({"OpenedAndLeft", 3, 1, networks});
    floods.push_back({"StalledOnly", 0, 3, networks});
    // Fewer stall no more handshakes than there are spare places.
    if (networks >= 40) floods.push_back({"OpenedAndLeftOfItsAddress", 3, 1, networks, true});
  }
  return floods;
}

INSTANTIATE_TEST_SUITE_P(RoomServiceBounds, ANewcomersHandshake,
                         testing::ValuesIn(HandshakeFloods()), [](const auto& info) {
                           return fmt::format("{}From{}Networks", info.param.Pattern,
                                              info.param.Networks);
                         });

/// Links that take each other for broken only after two minutes of real time, at both ends, for a
/// test in which a link takes nothing in a while: a machine that gives the test little time would
/// else let a deaf link time out before the flood that it is there to outlast is over, or a link's
/// own end give it up before the service has done what the test is about.
class RoomServiceBoundsOnPatientLinks : public RoomServiceBounds {
 protected:
  static constexpr uint32_t LinkTimeoutMs = 120'000;
  RoomServiceBoundsOnPatientLinks() : RoomServiceBounds(nullptr, LinkTimeoutMs) {
    peerTimeoutMs = LinkTimeoutMs;
  }
};

TEST_F(RoomServiceBoundsOnPatientLinks,
       APeerThatFloodsItsRoomGoesRatherThanTheMasterThatTakesInSlowly) {
  const auto [ann, bob] = Meet("room", "ann", "127.0.82.1", "bob", "127.0.83.1");
  // The master takes in nothing a while, as on a slow link, and the guest sends more than all may
  // hold at once.
  ann->IsDeaf = true;
  const std::vector<uint8_t> chunk(30'000);
  const size_t count = 600;
  ASSERT_GT(count * chunk.size(), EnetRoomServer::MaxBacklogBytes);
  for (size_t index = 0; index < count; ++index) bob->Say(RaiseEvent{1, {chunk}});
  constexpr double patience = LinkTimeoutMs / 1000.0 / 2;
  EXPECT_TRUE(Until([&] { return bob->IsLost; }, patience));
  ann->IsDeaf = false;
  EXPECT_TRUE(Until([&] { return ann->HasHeard<PlayerLeft>(); }, patience));
  EXPECT_TRUE(
      ann->HasHeard<PlayerLeft>([](const PlayerLeft& left) { return left.ActorNumber == 2; }));
  EXPECT_FALSE(ann->IsLost);
  // Ann stays the master.
  EXPECT_FALSE(ann->HasHeard<SetMaster>() || bob->HasHeard<SetMaster>());
}

TEST_F(RoomServiceBoundsOnPatientLinks, ALinkThatSaysMuchPastAPacketThatNeverComesGoes) {
  // The service's end holds what comes after the packet that it waits for, up to what it holds of
  // a peer's, and then refuses that packet each time it comes: left so, the link would stand until
  // its own end let it go, two minutes here, holding its place and its room.
  const auto [ann, bob] = Meet("room", "ann", "127.0.86.1", "bob", "127.0.87.1");
  SayPastAGap(*bob);
  EXPECT_TRUE(Until([&] { return bob->IsLost; }));
  EXPECT_TRUE(Until([&] { return ann->HasHeard<PlayerLeft>(); }));
  EXPECT_FALSE(ann->IsLost);
}

/// A warning that a stranger can bring about, by links or packets, and a way to bring it about
/// `count` times, at once or one after another.
struct StrangersWarning {
  std::string Name;
  std::string Told;
  std::function<void(size_t count)> Cause;
};

TEST_F(RoomServiceBoundsOnPatientLinks, WhatAStrangerCanBringAboutAtWillIsLoggedOnceInAWhile) {
  const std::vector<uint8_t> chunk(30'000);
  // Each on networks of its own, since earlier peers may stay till their links time out.
  size_t network = 0;
  const auto address = [&] {
    const size_t index = network++;
    return fmt::format("127.{}.{}.1", 10 + index / 250, index % 250);
  };
  const auto dealtWith = [&](size_t packets) {
    const uint64_t end = server.PacketsDealtWith() + packets;
    return [this, end] { return server.PacketsDealtWith() >= end; };
  };
  size_t pairs = 0;
  bool hasKept = false;
  bool hasOversent = false;
  bool isBacklogStanding = false;
  const std::vector<uint8_t> packet(8 * 1024);
  // A packet's header takes a little of the burst too.
  const size_t honestBurstPackets = EnetRoomServer::HonestBurstBytes / packet.size() - 1;
  const auto hasLostItsGuest = [](const BarePeer* host) {
    return host->HasHeard<PlayerLeft>([](const PlayerLeft& left) { return left.ActorNumber == 2; });
  };
  // Rooms of a host that sends and a guest that takes in nothing, each of them of its own network.
  const auto deafGuests = [&](size_t count) {
    std::vector<BarePeer*> hosts;
    for (size_t index = 0; index < count; ++index, ++pairs) {
      const auto [host, guest] = Meet(fmt::format("deaf{}", pairs), fmt::format("dh{}", pairs),
                                      address(), fmt::format("dg{}", pairs), address());
      guest->IsDeaf = true;
      hosts.push_back(host);
    }
    return hosts;
  };
  // Each host sends its guest `packets` packets at once, and the service deals with them all
  // before the test goes on: that its end took them in says nothing of its turns, and what it
  // deals with only after the clock has moved on counts against the next burst's honest pace.
  const auto send = [&](const std::vector<BarePeer*>& hosts, size_t packets) {
    size_t sent = 0;
    for (BarePeer* host : hosts) {
      if (!hasLostItsGuest(host)) sent += packets;
    }
    const auto dealt = dealtWith(sent);
    for (BarePeer* host : hosts) {
      if (hasLostItsGuest(host)) continue;
      for (size_t index = 0; index < packets; ++index) host->Say(RaiseEvent{1, {packet}});
    }
    ASSERT_TRUE(Until([&] { return dealt() || std::ranges::any_of(hosts, &BarePeer::IsLost); }));
  };
  // At the honest pace, on the service's clock: a burst, and another once it has refilled.
  const auto sendHonestly = [&](const std::vector<BarePeer*>& hosts, size_t bursts,
                                const std::function<bool()>& done = nullptr) {
    for (size_t burst = 0; burst < bursts && !(done && done()); ++burst) {
      send(hosts, honestBurstPackets);
      now += static_cast<double>(EnetRoomServer::HonestBurstBytes) /
             EnetRoomServer::HonestBytesPerSecond;
    }
  };
  const StrangersWarning kinds[] = {
      {"links that never say hello", "in no room",
       [&](size_t count) {
         std::vector<BarePeer*> silent;
         for (size_t index = 0; index < count; ++index) silent.push_back(&Connected(address()));
         // The service sees each link come up a moment after the link's own end does.
         Until([&, polls = 0]() mutable { return ++polls > 20; });
         now += EnetRoomServer::HelloSeconds;
         ASSERT_TRUE(Until([&] { return std::ranges::all_of(silent, &BarePeer::IsLost); }));
       }},
      {"players silent alone in the room of a match", "silent alone",
       [&](size_t count) {
         std::vector<BarePeer*> silent;
         for (size_t index = 0; index < count; ++index, ++pairs) {
           const auto [host, guest] =
               Meet(fmt::format("silent{}", pairs), fmt::format("sh{}", pairs), address(),
                    fmt::format("sg{}", pairs), address());
           guest->Drop();
           ASSERT_TRUE(Until([&] { return guest->IsLost; }));
           silent.push_back(host);
         }
         now += RoomService::DroppedMatchSeconds;
         ASSERT_TRUE(Until([&] { return std::ranges::all_of(silent, &BarePeer::IsLost); }));
       }},
      {"rooms left behind past an account's share", "Ending room",
       [&](size_t count) {
         // The first that the two leave behind are kept, and each after them ends the oldest.
         if (!std::exchange(hasKept, true)) count += RoomService::MaxKeptRoomsPerAccount;
         for (size_t index = 0; index < count; ++index, ++pairs) {
           LeaveBehind(fmt::format("kept{}", pairs), "ann", "bob", {}, "127.4.0.1", "127.4.0.2");
         }
       }},
      {"players that send more than their room may pass on", "may pass on",
       [&](size_t count) {
         // Their allowance is theirs across links, so each comes back to what is left of it.
         for (size_t index = 0; index < count; ++index) {
           BarePeer* sender = nullptr;
           if (!std::exchange(hasOversent, true)) {
             sender = Meet("over", "oh", address(), "og", address()).second;
           } else {
             sender = &Hello("og", address());
             ASSERT_TRUE(Enters(*sender, JoinRoom{"over", true}));
           }
           BarePeer& back = *sender;
           while (!back.IsLost) {
             const auto sent = dealtWith(32);
             for (int packet = 0; packet < 32; ++packet) back.Say(RaiseEvent{1, {chunk}});
             ASSERT_TRUE(Until([&] { return sent() || back.IsLost; }));
           }
         }
       }},
      {"readers that take in less than honest play sends them", "take in less than honest",
       [&](size_t count) {
         const std::vector<BarePeer*> hosts = deafGuests(count);
         const size_t bursts =
             EnetRoomServer::MaxOwnBacklogBytes / EnetRoomServer::HonestBurstBytes;
         sendHonestly(hosts, bursts + 2,
                      [&] { return std::ranges::all_of(hosts, hasLostItsGuest); });
         ASSERT_TRUE(std::ranges::all_of(hosts, hasLostItsGuest));
       }},
      {"what waits to be sent to all, past its bound", "Cutting off the peer",
       [&](size_t count) {
         // Readers that each hold nearly as much as a reader may, and hold on to it, and a flood
         // in rooms of their own that takes it past what all may hold.
         const size_t standingRooms =
             EnetRoomServer::MaxBacklogBytes / EnetRoomServer::MaxOwnBacklogBytes - 2;
         // A burst's packets come a little short of it, so these stay short of a reader's bound.
         const size_t bursts =
             EnetRoomServer::MaxOwnBacklogBytes / EnetRoomServer::HonestBurstBytes;
         if (!std::exchange(isBacklogStanding, true)) {
           const std::vector<BarePeer*> standing = deafGuests(standingRooms);
           sendHonestly(standing, bursts);
           ASSERT_FALSE(std::ranges::any_of(standing, hasLostItsGuest));
         }
         // Each flood sent a part at a time, as the service takes it, so that the service's end
         // never holds all it may of the flooder's. Sent at once, it did: it refused a packet
         // while the flooder's share waited, held the window of later ones that came before that
         // packet came again, and so the link went for saying much past a packet that did not
         // come (a kind of its own, below), short of the bound that this kind is about. The
         // socket used to drop what the service did not read in time, the later packets with it.
         const size_t flood = 4 * EnetRoomServer::MaxOwnBacklogBytes / packet.size();
         constexpr size_t part = 8;
         static_assert(2 * part * (8 << 10) < EnetRoomServer::MaxReceivingBytesPerPeer);
         for (size_t index = 0; index < count; ++index) {
           BarePeer& flooder = *deafGuests(1).front();
           for (size_t sent = 0; sent < flood && !flooder.IsLost; sent += part) {
             const auto dealt = dealtWith(part);
             for (size_t each = 0; each < part; ++each) flooder.Say(RaiseEvent{1, {packet}});
             ASSERT_TRUE(Until([&] { return dealt() || flooder.IsLost; }));
           }
           ASSERT_TRUE(Until([&] { return flooder.IsLost; }));
         }
       }},
      {"links that say much past a packet that never comes", "ahead of a packet still to come",
       [&](size_t count) {
         std::vector<BarePeer*> gapped;
         for (size_t index = 0; index < count; ++index, ++pairs) {
           gapped.push_back(&Hello(fmt::format("gap{}", pairs), address()));
           SayPastAGap(*gapped.back());
         }
         ASSERT_TRUE(Until([&] { return std::ranges::all_of(gapped, &BarePeer::IsLost); }));
       }},
      {"players that have asked the game server enough, each once", "that has asked enough",
       [&](size_t count) {
         const RaiseEvent check{102, {int32_t{1003}}, EReceivers::Others, true};
         const auto checks = static_cast<long>(2 * RoomService::QuestionBurst);
         for (size_t index = 0; index < count; ++index, ++pairs) {
           const auto [host, guest] = Meet(fmt::format("ask{}", pairs), fmt::format("ah{}", pairs),
                                           address(), fmt::format("ag{}", pairs), address());
           for (long sent = 0; sent < checks; ++sent) host->Say(check);
           ASSERT_TRUE(Until([&, guest = guest] {
             return std::ranges::count_if(guest->Heard, [](const ToClient& message) {
                      return std::holds_alternative<RoomEvent>(message);
                    }) == checks;
           }));
         }
       }},
  };
  for (const StrangersWarning& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    std::vector<std::string> told;
    const Log::Listener log([&](ELogLevel, std::string_view line) {
      if (line.find(kind.Told) != std::string_view::npos) told.emplace_back(line);
    });
    kind.Cause(4);
    EXPECT_EQ(told.size(), 1U);
    now += RoomService::WarningLogSeconds;
    kind.Cause(1);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.size(), 2U);
    EXPECT_THAT(told.back(), testing::HasSubstr("(3 more since"));
  }
}

TEST_F(RoomServiceBounds, APlayerWhoLeavesAndComesBackGetsNoFreshAllowanceToSend) {
  const auto [ann, bob] = Meet("room", "ann", "127.0.84.1", "bob", "127.0.85.1");
  const std::vector<uint8_t> chunk(30'000);
  const auto send = [&chunk](BarePeer& sender, size_t bytes) {
    for (size_t sent = 0; sent < bytes; sent += chunk.size()) sender.Say(RaiseEvent{1, {chunk}});
  };
  // Most of a burst, then out of the room and in again over a new link, at once.
  send(*bob, EnetRoomServer::SendBurstBytes * 15 / 16);
  ASSERT_TRUE(Until([&] { return ann->Heard.size() > 250; }));
  bob->Say(LeaveRoom{});
  bob->Drop();
  ASSERT_TRUE(Until([&] { return ann->HasHeard<PlayerLeft>(); }));
  BarePeer& back = Hello("bob", "127.0.85.1");
  ASSERT_TRUE(Enters(back, JoinRoom{"room", true}));
  send(back, EnetRoomServer::SendBurstBytes / 8);
  EXPECT_TRUE(Until([&] { return back.IsLost; }));
  EXPECT_FALSE(ann->IsLost);
}

/// An attacker's flood from `Networks` networks of its own (the /24s of 127.0.1.0 and on), of
/// `Count` rooms left behind or places held, beside honest players of other networks (127.1.x.0).
struct Flood {
  size_t Networks;
  size_t Count;

  friend void PrintTo(const Flood& flood, std::ostream* out) {
    *out << flood.Count << " from " << flood.Networks << " networks";
  }
};

std::string FloodName(const testing::TestParamInfo<Flood>& info) {
  return fmt::format("{}From{}Networks", info.param.Count, info.param.Networks);
}

/// The `index`th of the attacker's addresses, which go round its networks.
std::string AttackerAddress(const Flood& flood, size_t index) {
  return fmt::format("127.0.{}.{}", 1 + index % flood.Networks, 1 + index / flood.Networks % 250);
}

class RoomsLeftBehindByOneParty : public RoomServiceBounds,
                                  public testing::WithParamInterface<Flood> {};

TEST_P(RoomsLeftBehindByOneParty, EndItsOwnRoomsAndNotThoseOfAnybodyElse) {
  const Flood flood = GetParam();
  // The victims' room waits longest of all, so the rule of the longest waiting alone ends it.
  LeaveBehind("victims", "ann", "bob", {}, "127.1.0.1", "127.1.1.1");
  for (size_t index = 0; index < flood.Count; ++index) {
    const std::string from = AttackerAddress(flood, index);
    LeaveBehind(fmt::format("r{:04}", index), fmt::format("u{:04}", index),
                fmt::format("v{:04}", index), {}, from, from);
  }
  EXPECT_EQ(service.RoomCount(), RoomService::MaxKeptRooms);
  EXPECT_FALSE(HasClosed("victims"));
  const auto ended = std::ranges::count_if(
      hooks.Calls, [](const std::string& call) { return call.starts_with("close r"); });
  EXPECT_EQ(static_cast<size_t>(ended), flood.Count + 1 - RoomService::MaxKeptRooms);
  // Of one network, the longest waiting went first.
  if (flood.Networks == 1) EXPECT_TRUE(HasClosed("r0000"));

  BarePeer& ann = Hello("ann", "127.1.0.1");
  EXPECT_TRUE(Enters(ann, JoinRoom{"victims", true}));
}

// Up to as many networks as there are kept rooms but one: past that, the victims' network holds
// as many as any other, and their room is the longest waiting.
INSTANTIATE_TEST_SUITE_P(Floods, RoomsLeftBehindByOneParty,
                         testing::Values(Flood{1, RoomService::MaxKeptRooms + 24},
                                         Flood{8, RoomService::MaxKeptRooms + 24},
                                         Flood{RoomService::MaxKeptRooms - 1,
                                               RoomService::MaxKeptRooms + 44}),
                         FloodName);

struct OthersRooms {
  bool DoesAnnDrop;
  bool IsByHerNetwork;
};

class RoomsLeftBehindByTheOther : public RoomServiceBounds,
                                  public testing::WithParamInterface<OthersRooms> {};

// Bob's link breaks mid-match. Ann walks out, or her link breaks too, and then she, or her
// network, leaves rooms behind: three more of her own, past her account's bound, or more than the
// bound in all, with throwaway accounts of her network. None of it ends the room that Bob needs
// to come back to. Before, either ended it, as Ann's oldest or as one of her network's: his
// return was turned away, and he was the one who left.
TEST_P(RoomsLeftBehindByTheOther, LeaveAPlayerWhoseLinkBrokeItsWayBack) {
  const auto [doesAnnDrop, isByHerNetwork] = GetParam();
  auto [ann, bob] = Meet("victims", "ann", "127.1.0.1", "bob", "127.1.1.1");
  bob->Drop();
  ASSERT_TRUE(Until([&] { return bob->IsLost; }));
  if (doesAnnDrop) {
    ann->Drop();
    ASSERT_TRUE(Until([&] { return ann->IsLost; }));
  } else {
    ann->Say(LeaveRoom{});
    ASSERT_TRUE(Until([&] { return ann->HasHeard<LeaveRoom>(); }));
  }
  const size_t rooms = isByHerNetwork ? RoomService::MaxKeptRooms + 8 : 3;
  for (size_t index = 0; index < rooms; ++index) {
    const std::string host = isByHerNetwork ? fmt::format("x{}", index) : "ann";
    const std::string guest = isByHerNetwork ? fmt::format("y{}", index) : "eve";
    LeaveBehind(fmt::format("r{}", index), host, guest, {}, "127.1.0.1", "127.1.0.2");
  }
  EXPECT_LE(service.RoomCount(), RoomService::MaxKeptRooms);
  EXPECT_FALSE(HasClosed("victims"));
  // Ann's own rooms made way for one another, as before.
  EXPECT_TRUE(HasClosed("r0"));
  EXPECT_TRUE(Enters(Hello("bob", "127.1.1.1"), JoinRoom{"victims", true}));
}

INSTANTIATE_TEST_SUITE_P(EachWay, RoomsLeftBehindByTheOther,
                         testing::Values(OthersRooms{false, false}, OthersRooms{false, true},
                                         OthersRooms{true, false}, OthersRooms{true, true}),
                         [](const testing::TestParamInfo<OthersRooms>& info) {
                           return std::string(info.param.DoesAnnDrop ? "AnnDrops" : "AnnLeaves") +
                                  (info.param.IsByHerNetwork ? "HerNetworksRooms" : "HerOwnRooms");
                         });

/// The real game server, which makes the matches that the rooms are for and settles them.
struct WithTheGameServer {
  Backend::GameServer game{{.Content = SheetBook::ShippedFolder(),
                            .IsDev = true,
                            .Clock = [] { return DateTime(2031, 5, 17, 12).UnixMilliseconds(); },
                            .Seed = 1}};
};

class RoomsLeftBehindOnTheGameServer : private WithTheGameServer, public RoomServiceBounds {
 protected:
  RoomsLeftBehindOnTheGameServer() : RoomServiceBounds(&game) {}

  struct Guest {
    std::string Id, Token;
  };

  Json Post(std::string_view path, const Json& body) {
    return Json::Parse(game.Handle("POST", path, body.Dump()).Body);
  }

  Guest SignIn(const std::string& name) {
    const Json user = Post("/user/init/v2", Json::Object({{"platform_name", "guest"},
                                                          {"platform_id", name},
                                                          {"os", "a"},
                                                          {"device_id", name},
                                                          {"game_version", "1.0.0"}}))["user_init"];
    return {user.GetText("user_id"), user.GetText("token")};
  }

  /// The host makes a versus match, both meet in its room and drop their links.
  std::string LeaveAMatchBehind(const Guest& host, const std::string& hostFrom, const Guest& guest,
                                const std::string& guestFrom) {
    const std::string match =
        Post("/match/create/v2", Json::Object({{"token", host.Token}, {"match_type", "pvp"}}))
            .GetText("match_id");
    BarePeer& ann = Hello(host.Id, hostFrom, host.Token);
    BarePeer& bob = Hello(guest.Id, guestFrom, guest.Token);
    EXPECT_TRUE(Enters(ann, CreateRoom{match, MatchRoom(false), Versus}));
    // As a search seats the guest of a quick versus room, the one room that waits for one.
    EXPECT_TRUE(Enters(bob, JoinRandomRoom{Versus, ""}));
    ann.Drop();
    bob.Drop();
    EXPECT_TRUE(Until([&] { return ann.IsLost && bob.IsLost; }));
    peers.clear();
    return match;
  }
};

TEST_F(RoomsLeftBehindOnTheGameServer, LeaveTheVictimsMatchToBeFinished) {
  const Guest ann = SignIn("ann"), bob = SignIn("bob");
  const std::string match = LeaveAMatchBehind(ann, "127.1.0.1", bob, "127.1.1.1");
  // Throwaway guests, each the guest of one room and the host of the next: two rooms an account.
  const Flood flood{8, RoomService::MaxKeptRooms + 24};
  Guest host = SignIn("a0");
  for (size_t index = 0; index < flood.Count; ++index) {
    const Guest guest = SignIn(fmt::format("a{}", index + 1));
    const std::string from = AttackerAddress(flood, index);
    LeaveAMatchBehind(host, from, guest, from);
    host = guest;
  }
  ASSERT_EQ(service.RoomCount(), RoomService::MaxKeptRooms);

  // The host comes back to the match, which is neither undone nor settled meanwhile.
  EXPECT_TRUE(Enters(Hello(ann.Id, "127.1.0.1", ann.Token), JoinRoom{match, true}));
  const Json histories = Post("/match/histories", Json::Object({{"token", ann.Token}}));
  EXPECT_EQ(histories["match"].GetText("unclaimed"), match);
}

class PlacesHeldByOneParty : public RoomServiceBounds, public testing::WithParamInterface<Flood> {};

TEST_P(PlacesHeldByOneParty, MakeWayForANewcomerOfAnotherNetworkAndForNobodyOfTheirs) {
  const Flood flood = GetParam();
  const auto [ann, bob] = Meet("victims", "ann", "127.1.0.1", "bob", "127.1.1.1");
  // The attacker's guests meet in rooms of two and take every other place.
  std::vector<BarePeer*> attackers;
  for (size_t index = 0; index + 1 < flood.Count; index += 2) {
    const auto [host, guest] = Meet(fmt::format("r{:04}", index), fmt::format("u{:04}", index),
                                    AttackerAddress(flood, index), fmt::format("u{:04}", index + 1),
                                    AttackerAddress(flood, index + 1));
    attackers.insert(attackers.end(), {host, guest});
  }
  ASSERT_EQ(attackers.size() + 2, EnetRoomServer::MaxPeers);
  ASSERT_TRUE(std::ranges::none_of(attackers, &BarePeer::IsLost));

  // More of the attacker's push out nobody, not even its own players, and the log tells of
  // their refusals once in a while, not of each.
  std::vector<std::string> told;
  const Log::Listener log([&](ELogLevel, std::string_view line) {
    if (line.find("Refusing peers") != std::string_view::npos) told.emplace_back(line);
  });
  for (size_t index = 0; index < 4; ++index) {
    EXPECT_FALSE(Hello(fmt::format("late{}", index), AttackerAddress(flood, index)).IsLetIn());
  }
  EXPECT_EQ(told.size(), 1U);
  now += RoomService::WarningLogSeconds;
  EXPECT_FALSE(Hello("later", AttackerAddress(flood, 0)).IsLetIn());
  ASSERT_EQ(told.size(), 2U);
  EXPECT_THAT(told.back(), testing::HasSubstr("(3 more since"));
  // A newcomer of another network gets in, in the place of one of the attacker's, and plays.
  BarePeer& cyd = Hello("cyd", "127.1.2.1");
  BarePeer& dan = Hello("dan", "127.1.3.1");
  ASSERT_TRUE(cyd.IsLetIn() && dan.IsLetIn());
  EXPECT_TRUE(Enters(cyd, CreateRoom{"newcomers", {}, Versus}));
  EXPECT_TRUE(Enters(dan, JoinRoom{"newcomers", false}));
  EXPECT_TRUE(Until([&] { return std::ranges::count_if(attackers, &BarePeer::IsLost) == 2; }));
  EXPECT_FALSE(ann->IsLost || bob->IsLost);
}

TEST_F(RoomServiceBounds, WhatThePeersHaveTheGameServerAskedIsBoundedForEachOfThem) {
  // Each question is a transaction on the thread that serves every room.
  const auto [ann, bob] = Meet("room", "ann", "127.1.0.1", "bob", "127.1.1.1");
  const RaiseEvent check{102, {int32_t{1003}}, EReceivers::Others, true};
  const auto heard = [](const BarePeer* peer) {
    return static_cast<size_t>(std::ranges::count_if(peer->Heard, [](const ToClient& message) {
      return std::holds_alternative<RoomEvent>(message);
    }));
  };
  constexpr size_t Checks = 200;
  for (size_t index = 0; index < Checks; ++index) ann->Say(check);
  ASSERT_TRUE(Until([&] { return heard(bob) == Checks; }));
  // Her room's creation was the first question. The events that it passed on asked nothing, since
  // Bob has said nothing in the room. The checks all reach Bob.
  const auto burst = static_cast<size_t>(RoomService::QuestionBurst);
  EXPECT_EQ(hooks.Checks.size(), burst - 1);
  EXPECT_TRUE(ann->HasHeard<ErrorInfo>());
  now += 1;
  server.Poll(0);
  ann->Say(check);
  ASSERT_TRUE(Until([&] { return heard(bob) == Checks + 1; }));
  EXPECT_EQ(hooks.Checks.size(), burst);

  // Entries that the game server refuses, over and over, of every kind: a random join searches
  // every room as well as asking about one.
  ASSERT_TRUE(Enters(Hello("dan", "127.1.3.1"), CreateRoom{"open", {}, Versus}));
  hooks.CreateResult = RoomHookResult::NotDefinedErrorOnCreate;
  hooks.JoinResult = RoomHookResult::NotDefinedErrorOnJoin;
  const std::pair<ToService, size_t> entries[] = {{CreateRoom{"mine", {}, Versus}, 1},
                                                  {JoinRoom{"open", false}, 1},
                                                  {JoinRandomRoom{Versus, ""}, 2}};
  const auto refusals = [](const BarePeer& peer) {
    return std::ranges::count_if(peer.Heard, [](const ToClient& message) {
      return std::holds_alternative<EntryFailed>(message);
    });
  };
  for (const auto& [entry, questions] : entries) {
    BarePeer& cyd = Hello("cyd" + std::to_string(hooks.Calls.size()), "127.1.2.1");
    const size_t before = hooks.Calls.size();
    for (size_t index = 0; index < Checks; ++index) cyd.Say(entry);
    ASSERT_TRUE(Until([&] { return refusals(cyd) == static_cast<long>(Checks); }));
    EXPECT_EQ(hooks.Calls.size() - before, burst / questions);
  }

  // The allowance is the player's, across its links: one that comes back on a new link straight
  // away, again and again, brings no fresh burst.
  const size_t before = hooks.Calls.size();
  for (int link = 0; link < 4; ++link) {
    BarePeer& eve = Hello("eve", "127.1.4.1");
    for (size_t index = 0; index < burst; ++index) eve.Say(CreateRoom{"eves", {}, Versus});
    ASSERT_TRUE(Until([&] { return refusals(eve) == static_cast<long>(burst); }));
    eve.Drop();
  }
  EXPECT_EQ(hooks.Calls.size() - before, burst);
}

TEST_F(RoomServiceBounds,
       APartnerThatAnswersEveryCheckIsToldOfAsPlayingNoMoreOftenThanTheChecksAsk) {
  // The master's checks past its allowance ask the game server nothing, and bring no wave: the
  // other's event after each is no news either. Before, it was told of after every check, a
  // question on the thread that serves every room, bounded by no allowance.
  const auto [ann, bob] = Meet("room", "ann", "127.1.0.1", "bob", "127.1.1.1");
  const RaiseEvent check{102, {int32_t{1003}}, EReceivers::Others, true};
  const RaiseEvent play{103, {int32_t{7}}, EReceivers::Others};
  const auto heard = [](const BarePeer* peer) {
    return static_cast<size_t>(std::ranges::count_if(peer->Heard, [](const ToClient& message) {
      return std::holds_alternative<RoomEvent>(message);
    }));
  };
  constexpr size_t Checks = 200;
  for (size_t index = 0; index < Checks; ++index) {
    ann->Say(check);
    ASSERT_TRUE(Until([&] { return heard(bob) == index + 1; }));
    bob->Say(play);
    ASSERT_TRUE(Until([&] { return heard(ann) == index + 1; }));
  }
  EXPECT_GT(hooks.Playing, 0u);
  EXPECT_LE(hooks.Playing, hooks.Checks.size());
  EXPECT_LT(hooks.Checks.size(), static_cast<size_t>(RoomService::QuestionBurst));
}

TEST_F(RoomServiceBounds, APeerThatGoesOnAskingTooMuchIsLoggedOnceUntilItsQuestionsComeBack) {
  size_t told = 0;
  const Log::Listener log([&](ELogLevel, std::string_view line) {
    told += line.find("that has asked enough") != std::string_view::npos;
  });
  const auto [ann, bob] = Meet("room", "ann", "127.1.0.1", "bob", "127.1.1.1");
  const RaiseEvent check{102, {int32_t{1003}}, EReceivers::Others, true};
  size_t sent = 0;
  const auto flood = [&, bob = bob, ann = ann] {
    for (size_t index = 0; index < 2 * RoomService::QuestionBurst; ++index, ++sent) ann->Say(check);
    return Until([&] {
      return std::ranges::count_if(bob->Heard, [](const ToClient& message) {
               return std::holds_alternative<RoomEvent>(message);
             }) == static_cast<long>(sent);
    });
  };
  // Running out again each time that a second has brought a few questions back.
  for (int second = 0; second < 5; ++second) {
    ASSERT_TRUE(flood()) << second;
    now += 1;
    server.Poll(0);
  }
  EXPECT_EQ(told, 1U);
  // Once it has asked nothing for as long as its whole burst takes to come back, it is new again.
  now += RoomService::QuestionBurst / RoomService::QuestionsPerSecond;
  server.Poll(0);
  ASSERT_TRUE(flood());
  EXPECT_EQ(told, 2U);
}

TEST_F(RoomServiceBounds, PeersDroppedForWhatTheyMayNotSendAreLoggedOnceInAWhile) {
  std::vector<std::string> told;
  const Log::Listener log([&](ELogLevel, std::string_view line) {
    if (line.find("may not send") != std::string_view::npos) told.emplace_back(line);
  });
  // Each on a link of its own, out of turn: a room before its hello.
  const auto outOfTurn = [&](size_t index) {
    BarePeer& peer = Connected(fmt::format("127.1.{}.1", index));
    peer.Say(CreateRoom{"early", {}, Versus});
    return Until([&] { return peer.IsLost; });
  };
  for (size_t index = 0; index < 5; ++index) ASSERT_TRUE(outOfTurn(index));
  EXPECT_EQ(told.size(), 1U);
  now += RoomService::WarningLogSeconds;
  ASSERT_TRUE(outOfTurn(5));
  ASSERT_EQ(told.size(), 2U);
  EXPECT_THAT(told.back(), testing::HasSubstr("(4 more since"));
}

TEST_F(RoomServiceBounds, WhatAPeerSaidBeforeItsGoodbyeIsDealtWithThoughItWaitedForItsTurn) {
  const auto [ann, bob] = Meet("room", "ann", "127.1.0.1", "bob", "127.1.1.1");
  // Checks, each a question to the game server, take more than a turn's work, so that its last
  // words still wait for their turn when its goodbye comes.
  const RaiseEvent check{102, {int32_t{1003}}, EReceivers::Others, true};
  constexpr size_t Checks = 24;
  static_assert(Checks * EnetRoomServer::QuestionWorkBytes > EnetRoomServer::TurnWorkBytes);
  for (size_t index = 0; index < Checks; ++index) bob->Say(check);
  bob->Say(RaiseEvent{7, {int32_t{1}}});
  bob->SayGoodbye();
  EXPECT_TRUE(Until([&] {
    return ann->HasHeard<RoomEvent>([](const RoomEvent& event) { return event.Code == 7; });
  }));
  EXPECT_TRUE(Until([&] { return ann->HasHeard<PlayerLeft>(); }));
  EXPECT_EQ(hooks.Checks.size(), Checks);
}

TEST_F(RoomServiceBounds, SnapshotsOfferedToReturnersAreUnpackedOnlyAsFastAsTheirNetworksShare) {
  // Hosts of one network, each with a guest who came back and waits to be offered its match,
  // offer snapshots of a few bytes that unpack to as much as one may, or more.
  constexpr size_t Rooms = 16;
  constexpr int BzipLargestBlock = 9;
  const Bytes packed = Bzip2::Compress(Bytes(4 * RejoinSnapshot::MaxSize), BzipLargestBlock);
  ASSERT_LT(packed.size(), 100U);
  std::vector<BarePeer*> hosts;
  for (size_t index = 0; index < Rooms; ++index) {
    const std::string room = fmt::format("offers{}", index);
    const std::string guestId = fmt::format("og{}", index);
    const auto [host, guest] =
        Meet(room, fmt::format("oh{}", index), fmt::format("127.6.0.{}", 1 + index), guestId,
             fmt::format("127.7.{}.1", index));
    guest->Drop();
    ASSERT_TRUE(Until([&, host = host] { return host->HasHeard<PlayerLeft>(); }));
    ASSERT_TRUE(Enters(Hello(guestId, fmt::format("127.7.{}.2", index)), JoinRoom{room, true}));
    hosts.push_back(host);
  }
  const RaiseEvent offer{MatchRules::MatchEventCode,
                         {uint8_t{MatchRules::RejoinSnapshotEventKind}, packed}};
  const uint64_t before = server.PacketsDealtWith();
  // Each returner weighs two offers in its wait.
  for (BarePeer* host : hosts) {
    for (int sent = 0; sent < RoomService::OfferChecksPerWait; ++sent) host->Say(offer);
  }
  // All of them have reached the service's socket, and it takes them all in at once.
  server.Poll(0);
  EXPECT_LE(server.PacketsDealtWith() - before,
            EnetRoomServer::TurnWorkBytes / EnetRoomServer::OfferWorkBytes + 1);
  const uint64_t offers = Rooms * RoomService::OfferChecksPerWait;
  EXPECT_TRUE(Until([&] { return server.PacketsDealtWith() - before >= offers; }));
}

TEST_F(RoomServiceBounds, NetworksThatSendALittleEveryTurnLeaveAPairWithMoreWaitingItsShare) {
  const auto [ann, bob] = Meet("room", "ann", "127.1.0.1", "bob", "127.1.1.1");
  // Pairs of more networks than a turn's work can serve each pass one event round their room a
  // turn, which with its two copies takes nearly a share; Ann has a few shares' worth waiting.
  const size_t networks = EnetRoomServer::TurnWorkBytes / EnetRoomServer::NetworkShareBytes + 16;
  std::vector<BarePeer*> hosts;
  for (size_t index = 0; index < networks; ++index) {
    const std::string from = fmt::format("127.2.{}.", index);
    hosts.push_back(Meet(fmt::format("r{}", index), fmt::format("h{}", index), from + "1",
                         fmt::format("g{}", index), from + "2")
                        .first);
  }
  const auto turn = [&](size_t bytes) {
    for (BarePeer* host : hosts)
      host->Say(RaiseEvent{1, {std::vector<uint8_t>(bytes)}, EReceivers::All});
    server.Poll(0);
    for (BarePeer& peer : peers) peer.Serve();
  };
  // Little enough at first that every network is served each turn, until the game server's
  // question about each room's first event is paid for.
  for (int index = 0; index < 10; ++index) turn(1);

  constexpr int Events = 20;
  for (int index = 0; index < Events; ++index) ann->Say(RaiseEvent{7, {int32_t{index}}});
  const auto heard = [bob] {
    return std::ranges::count_if(bob->Heard, [](const ToClient& message) {
      const auto* event = std::get_if<RoomEvent>(&message);
      return event && event->Code == 7;
    });
  };
  for (int index = 0; index < 20 && heard() < Events; ++index) turn(1000);
  EXPECT_EQ(heard(), Events);
}

/// What waits to be sent, and who answers for it: a pair of players (Ann, the master, of
/// 127.1.0.1, and Bob of 127.1.1.1) one of whom takes in nothing while the other sends to it, and
/// beside them rooms of the attacker's, each of a sender and a reader that takes in nothing.
struct Backlog {
  const char* Name;
  /// Bob takes in nothing and Ann sends, rather than the other way round.
  bool IsBobTheReader;
  /// Packets that the sender of the pair sends at once, and each second after for `Seconds`.
  size_t AtOnce;
  size_t EachSecond;
  size_t Seconds;
  /// The attacker's rooms, from as many networks of its own (127.0.x.0), and the packets that
  /// each of its senders sends at once.
  size_t Rooms;
  size_t Networks;
  size_t EachRoomAtOnce;
  /// Whether the reader of the pair is cut off: only for what it did not take in of what came
  /// at the honest pace.
  bool IsReaderCutOff;

  friend void PrintTo(const Backlog& backlog, std::ostream* out) { *out << backlog.Name; }
};

class WhatWaitsToBeSent : public RoomServiceBounds, public testing::WithParamInterface<Backlog> {
 protected:
  // A reader that takes in nothing confirms nothing either, and on a machine under load the
  // backlog may take longer to build than a link is given to answer: only what the service
  // holds may cut a reader off here.
  WhatWaitsToBeSent() : RoomServiceBounds(nullptr, 120'000) {}

  static constexpr size_t PacketBytes = 8 * 1024;

  /// Serves everything until the senders' packets have all reached the service.
  void Deliver(const std::vector<BarePeer*>& senders) {
    ASSERT_TRUE(Until([&] {
      return std::ranges::all_of(
          senders, [](const BarePeer* sender) { return sender->IsLost || sender->HasSaidAll(); });
    }));
    for (int round = 0; round < 3; ++round) server.Poll(0);
  }
};

TEST_P(WhatWaitsToBeSent, IsChargedToWhoeverCausedItAndCutsOffOnlyThem) {
  const Backlog backlog = GetParam();
  const auto [ann, bob] = Meet("victims", "ann", "127.1.0.1", "bob", "127.1.1.1");
  BarePeer* reader = backlog.IsBobTheReader ? bob : ann;
  BarePeer* sender = backlog.IsBobTheReader ? ann : bob;
  std::vector<BarePeer*> attackers;
  for (size_t room = 0; room < backlog.Rooms; ++room) {
    const std::string from = fmt::format("127.0.{}.", 1 + room % backlog.Networks);
    const auto [host, guest] =
        Meet(fmt::format("r{}", room), fmt::format("s{}", room),
             from + std::to_string(1 + 2 * (room / backlog.Networks)), fmt::format("d{}", room),
             from + std::to_string(2 + 2 * (room / backlog.Networks)));
    guest->IsDeaf = true;
    attackers.push_back(host);
  }
  reader->IsDeaf = true;
  const std::vector<uint8_t> packet(PacketBytes);
  const auto send = [&](BarePeer* from, size_t count) {
    for (size_t index = 0; index < count; ++index) from->Say(RaiseEvent{1, {packet}});
  };
  // One after the other, so that the service's socket loses nothing of a burst.
  send(sender, backlog.AtOnce);
  Deliver({sender});
  for (BarePeer* attacker : attackers) {
    send(attacker, backlog.EachRoomAtOnce);
    Deliver({attacker});
  }
  for (size_t second = 0; second < backlog.Seconds; ++second) {
    now += 1;
    send(sender, backlog.EachSecond);
    Deliver({sender});
  }
  EXPECT_LE(server.HeldBytes().ToSend, EnetRoomServer::MaxBacklogBytes);

  // The sender of the pair stays, and the reader only if it was not slower than honest play.
  const auto hasLost = [](const BarePeer* peer, int actor) {
    return peer->HasHeard<PlayerLeft>(
        [actor](const PlayerLeft& left) { return left.ActorNumber == actor; });
  };
  EXPECT_FALSE(sender->IsLost);
  EXPECT_EQ(hasLost(sender, backlog.IsBobTheReader ? 2 : 1), backlog.IsReaderCutOff);
  if (!backlog.IsReaderCutOff) {
    reader->IsDeaf = false;
    EXPECT_TRUE(Until([&] { return reader->HasHeard<RoomEvent>() || reader->IsLost; }));
    EXPECT_FALSE(reader->IsLost);
  }
  // The attacker's rooms held more than all may, and some of them gave way.
  if (!attackers.empty()) {
    EXPECT_TRUE(std::ranges::any_of(attackers, [&](const BarePeer* attacker) {
      return attacker->IsLost || attacker->HasHeard<PlayerLeft>();
    }));
  }
}

// A packet is 8 KiB, and the honest pace 32 of them at once, then one a second.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WhatWaitsToBeSent,
    testing::Values(
        // The guest floods the master while the attacker's rooms, each of its own network, fill
        // the rest, with a little less in each: what waits for the master is the most for one
        // peer, yet the guest answers for nearly all of it.
        Backlog{"AFloodInTheRoomAndFloodsElsewhere", false, 144, 0, 0, 16, 16, 136, false},
        // The attacker's senders keep to the honest pace, and its readers answer for it all.
        Backlog{"HonestSendsToReadersThatTakeInNothing", false, 20, 0, 0, 80, 8, 28, false},
        // An honest sender, and a reader that takes in less than it sends: the reader goes, as
        // if its link broke, once it holds more than a peer may.
        Backlog{"AReaderSlowerThanHonestPlay", true, 28, 1, 110, 0, 1, 0, true},
        // A sender at four times the honest pace, which its allowance lets it keep up for good,
        // at a reader on a slow link, here one that takes in nothing for 40 s: the sender
        // answers for what it sent beyond the pace, and the reader stays.
        Backlog{"ARogueFasterThanHonestPlayAtASlowReader", true, 28, 4, 40, 0, 1, 0, false}),
    [](const testing::TestParamInfo<Backlog>& info) { return std::string(info.param.Name); });

// Up to as many networks as leave each of them two places: a newcomer's network, with it, must
// hold fewer than the network whose place it takes.
INSTANTIATE_TEST_SUITE_P(
    Floods, PlacesHeldByOneParty,
    testing::Values(Flood{1, EnetRoomServer::MaxPeers - 2}, Flood{8, EnetRoomServer::MaxPeers - 2},
                    Flood{(EnetRoomServer::MaxPeers - 2) / 2, EnetRoomServer::MaxPeers - 2}),
    FloodName);

}  // namespace
}  // namespace Velmora::Testing
