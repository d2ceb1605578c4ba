// What a stranger can make the room service hold: rooms, their properties, places and backlogs.
// Over real sockets, with bare links that do exactly what a hostile client would.
#include <enet/enet.h>
#include <gmock/gmock.h>

#include <chrono>
#include <list>

#include "backend/rooms/EnetRoomServer.h"
#include "realtime/RoomTestTools.h"

namespace Velmora::Testing {
namespace {

using namespace RoomMessage;
using Backend::EnetRoomServer;
using Backend::RoomService;

const RoomLobby Versus{"Pvp", ELobbyKind::Filtered};

/// A link from a chosen loopback address that says what it is told, hears what it is sent, and
/// drops without a goodbye. A deaf one no longer reads or acknowledges anything.
class BarePeer {
 public:
  BarePeer(uint16_t port, const std::string& from) {
    ENetAddress own{};
    enet_address_set_host(&own, from.c_str());
    _host = enet_host_create(&own, 1, 1, 0, 0);
    ENetAddress service{.port = port};
    enet_address_set_host(&service, "127.0.0.1");
    if (_host) _peer = enet_host_connect(_host, &service, 1, 0);
    if (!_peer) throw std::runtime_error("cannot open a link from " + from);
    enet_host_flush(_host);
  }
  ~BarePeer() { enet_host_destroy(_host); }
  BarePeer(const BarePeer&) = delete;
  BarePeer& operator=(const BarePeer&) = delete;

  void Say(const ToService& message) {
    const RoomPacket bytes = EncodeToService(message);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(_peer, 0, packet) < 0) enet_packet_destroy(packet);
    enet_host_flush(_host);
  }

  void Serve() {
    ENetEvent event{};
    while (!IsDeaf && enet_host_service(_host, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) IsConnected = true;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) IsLost = true;
      if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      Heard.push_back(DecodeToClient({event.packet->data, event.packet->dataLength}).value());
      enet_packet_destroy(event.packet);
    }
  }

  void Drop() { enet_peer_disconnect(_peer, 0); }

  template <typename Message>
  bool HasHeard(const std::function<bool(const Message&)>& test = nullptr) const {
    return std::ranges::any_of(Heard, [&](const ToClient& each) {
      const auto* message = std::get_if<Message>(&each);
      return message && (!test || test(*message));
    });
  }

  bool IsLetIn() const {
    return HasHeard<Welcome>([](const Welcome& welcome) { return welcome.IsAuthenticated; });
  }

  bool IsConnected = false;
  bool IsLost = false;
  bool IsDeaf = false;
  std::vector<ToClient> Heard;

 private:
  ENetHost* _host = nullptr;
  ENetPeer* _peer = nullptr;
};

class RoomServiceBounds : public testing::Test {
 protected:
  /// Serves the service and every link until `done`, for at most `seconds`.
  bool Until(const std::function<bool()>& done, double seconds = 2) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      server.Poll(0);
      for (BarePeer& peer : peers) peer.Serve();
    }
    return done();
  }

  BarePeer& Connected(const std::string& from = "127.0.0.1") {
    BarePeer& peer = peers.emplace_back(server.Port(), from);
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

  bool Enters(BarePeer& peer, const ToService& entry) {
    peer.Heard.clear();
    peer.Say(entry);
    return Until([&] { return Entry(peer) != 0 || peer.IsLost; }) && Entry(peer) > 0;
  }

  /// Two players meet in `room`, and both links break.
  void LeaveBehind(const std::string& room, const std::string& host, const std::string& guest,
                   const RoomOptions& options) {
    BarePeer& ann = Hello(host);
    BarePeer& bob = Hello(guest);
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

  FakeRoomHooks hooks;
  RoomService service{hooks};
  double now = 0;
  EnetRoomServer server{service, "127.0.0.1", 0, [this] { return now; }};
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

TEST_F(RoomServiceBounds, HandshakesThatStallLeaveThePlacesFree) {
  // Each asks to connect and never answers the service, whose half of the handshake waits for it.
  for (size_t index = 0; index < EnetRoomServer::MaxPeers + 64; ++index) {
    BarePeer& stalled = peers.emplace_back(server.Port(), "127.0.0.4");
    stalled.IsDeaf = true;
    server.Poll(0);
  }
  EXPECT_TRUE(Hello("ann").IsLetIn());
}

TEST_F(RoomServiceBounds, APeerThatTakesInLessThanItsRoomSendsIsDropped) {
  BarePeer& ann = Hello("ann");
  BarePeer& bob = Hello("bob");
  ASSERT_TRUE(Enters(ann, CreateRoom{"room", {}, Versus}));
  ASSERT_TRUE(Enters(bob, JoinRoom{"room", false}));
  bob.IsDeaf = true;
  const size_t count = EnetRoomServer::MaxBacklogBytes / (MaxRoomPacketSize / 2) + 16;
  for (size_t index = 0; index < count; ++index) {
    ann.Say(RaiseEvent{1, {std::vector<uint8_t>(MaxRoomPacketSize / 2)}});
  }
  // Before the link's time-out, which would drop it too.
  const double seconds = 0.8 * RoomLinkTimeoutMs / 1000;
  EXPECT_TRUE(Until(
      [&] {
        return ann.HasHeard<PlayerLeft>(
            [](const PlayerLeft& left) { return left.ActorNumber == 2; });
      },
      seconds));
}

}  // namespace
}  // namespace Velmora::Testing
