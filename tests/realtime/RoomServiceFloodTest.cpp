// The room service under a flood of packets from many networks, each peer within its own bounds:
// an honest pair must still be seated and keep up its heartbeat. On real sockets and the wall
// clock, with the service on a thread of its own as in the backend's program; the pair's waits are
// counted in the packets that the service dealt with meanwhile.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "backend/rooms/EnetRoomServer.h"
#include "realtime/RoomFlood.h"

namespace Velmora::Testing {
namespace {

using Backend::EnetRoomServer;
using Backend::RoomService;

/// Lets everybody in, and makes only the honest pair's room, as the game server refuses rooms
/// for matches that it never made; taking `RefusalTime` over each refusal, as a game server does
/// behind others' work.
struct OneMatch : Backend::IRoomHooks {
  std::chrono::microseconds RefusalTime{0};
  bool Authenticate(const std::string&, const std::string&) override { return true; }
  int OnRoomCreated(const Backend::RoomHookCall& call) override {
    if (call.MatchId == "honest") return RoomHookResult::Accepted;
    std::this_thread::sleep_for(RefusalTime);
    return RoomHookResult::NotDefinedErrorOnCreate;
  }
  int OnRoomJoined(const Backend::RoomHookCall&, bool) override { return 0; }
  int OnRoomLeft(const Backend::RoomHookCall&) override { return 0; }
  int OnEvent(const Backend::RoomHookCall&, uint8_t, const WireList&) override { return 0; }
  int OnRoomClosed(const std::string&) override { return 0; }
};

/// The most packets of the crowd's, each a request for a room, that a network has dealt with in
/// a round: its share, and one beyond.
constexpr uint64_t RoundPacketsPerNetwork =
    EnetRoomServer::NetworkShareBytes / EnetRoomServer::PacketWorkBytes + 1;

/// A crowd of `networks` networks whose peers each ask for a room `perBurst` times every 10 ms,
/// beside the honest pair, at `server`.
RoomFlood CrowdAt(const EnetRoomServer& server, size_t networks, int perBurst) {
  return {.Port = server.Port(),
          .Networks = networks,
          .PacketsPerBurst = perBurst,
          .CrowdMember =
              [](size_t index) { return RoomFlood::Identity{fmt::format("c{}", index), "t"}; },
          .Host = {"ann", "t"},
          .Guest = {"bob", "t"},
          .DealtWith = [&server] { return server.PacketsDealtWith(); }};
}

TEST(RoomServiceUnderFlood, AnHonestPairIsSeatedAndKeepsEveryBeatWhileACrowdAsksForRooms) {
  OneMatch hooks;
  RoomService service(hooks);
  EnetRoomServer server(service, "127.0.0.1", 0);
  std::atomic<bool> isDone = false;
  std::thread serving([&] {
    while (!isDone) server.Poll(50);
  });
  // As many networks as leave the pair its places, each of whose peers asks for a room 1,000
  // times a second: within what a peer may send, and near what an honest client was seen to
  // send in its busiest second. Half as much already kept the pair waiting for beats at times.
  // The pair's waits are judged by how many packets the service dealt with meanwhile, which a
  // machine that gives the service little time does not stretch. In turns of networks, the pair's
  // packets wait for a few rounds at the most (those of the debt of their network's questions),
  // in each of which each network of the crowd has its share dealt with and a packet beyond it;
  // dealt with as they came, they would wait behind all that the crowd had sent before, as much
  // as the service lets wait of each.
  RoomFlood flood = CrowdAt(server, EnetRoomServer::MaxPeers - 6, 10);
  flood.LateBeatPackets = 4 * flood.Networks * RoundPacketsPerNetwork;
  const RoomFlood::Report report = flood.Run();
  isDone = true;
  serving.join();

  EXPECT_GE(report.CrowdWelcomes, flood.Networks * 9 / 10);
  ASSERT_TRUE(report.SeatedBehind.has_value());
  EXPECT_LE(*report.SeatedBehind, flood.LateBeatPackets);
  EXPECT_FALSE(report.IsPairLost);
  EXPECT_EQ(report.BeatsSent, flood.Beats);
  EXPECT_EQ(report.BeatsHeard, report.BeatsSent);
  EXPECT_EQ(report.BeatsLateBehind, 0)
      << "the most that a beat waited behind was " << report.LongestBeatBehind << " packets";
  RecordProperty("crowd_packets", static_cast<int>(report.CrowdPackets));
  RecordProperty("longest_beat_behind", static_cast<int>(report.LongestBeatBehind));
  RecordProperty("seated_behind", static_cast<int>(*report.SeatedBehind));
}

/// Sends datagrams of nothing to `port` from `from`, `perBurst` every 10 ms, until stopped.
class DatagramFlood {
 public:
  DatagramFlood(uint16_t port, const std::string& from, int perBurst)
      : _thread([this, port, from, perBurst] { Run(port, from, perBurst); }) {}
  ~DatagramFlood() {
    _isStopping = true;
    _thread.join();
  }
  size_t Sent() const { return _sent; }

 private:
  void Run(uint16_t port, const std::string& from, int perBurst) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in own{.sin_family = AF_INET};
    inet_pton(AF_INET, from.c_str(), &own.sin_addr);
    bind(socket, reinterpret_cast<const sockaddr*>(&own), sizeof own);
    sockaddr_in service{.sin_family = AF_INET, .sin_port = htons(port)};
    service.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::array<uint8_t, 48> nothing{};
    for (auto tick = std::chrono::steady_clock::now(); !_isStopping;
         tick += std::chrono::milliseconds(10)) {
      for (int index = 0; index < perBurst; ++index) {
        _sent += sendto(socket, nothing.data(), nothing.size(), 0,
                        reinterpret_cast<const sockaddr*>(&service), sizeof service) > 0;
      }
      std::this_thread::sleep_until(tick + std::chrono::milliseconds(10));
    }
    close(socket);
  }

  std::atomic<bool> _isStopping = false;
  std::atomic<size_t> _sent = 0;
  std::thread _thread;
};

/// The datagrams that the system dropped, unread, of those that came to the UDP socket of `port`
/// on the loopback.
size_t DroppedAt(uint16_t port) {
  std::ifstream table("/proc/net/udp");
  const std::string local = fmt::format("0100007F:{:04X}", port);
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string slot, address;
    fields >> slot >> address;
    if (address != local) continue;
    std::string last;
    for (std::string field; fields >> field;) last = field;
    return std::stoul(last);
  }
  ADD_FAILURE() << "no socket at " << local;
  return 0;
}

TEST(RoomServiceUnderFlood, AnHonestPairKeepsItsMatchWhileAStrangerFloodsTheSocketOfABusyService) {
  // The game server takes its time over each question, as behind a crowd of requests, and a
  // crowd asks it all that each may. Meanwhile a stranger's address sends some 200,000 empty
  // datagrams a second, which the service reads and drops, as long as it reads: a turn that dealt
  // with a crowd's questions before it read again let the socket fill, and the kernel dropped the
  // pair's packets with the flood's until the pair's links timed out.
  OneMatch hooks;
  hooks.RefusalTime = std::chrono::milliseconds(5);
  RoomService service(hooks);
  EnetRoomServer server(service, "127.0.0.1", 0);
  std::atomic<bool> isDone = false;
  std::thread serving([&] {
    while (!isDone) server.Poll(50);
  });
  std::optional<DatagramFlood> stranger;
  stranger.emplace(server.Port(), "127.9.0.1", 2500);
  RoomFlood flood = CrowdAt(server, 16, 5);
  flood.Beats = 16;
  const RoomFlood::Report report = flood.Run();
  const size_t sent = stranger->Sent();
  stranger.reset();
  // As the service read it: a socket left to fill between turns dropped most of the flood, and
  // the pair's packets with it.
  const size_t dropped = DroppedAt(server.Port());
  isDone = true;
  serving.join();

  EXPECT_GT(sent, 100'000U);
  // Read as it comes, none is dropped on a machine that gives the service its time; one whose
  // load leaves the service's thread without a core for a tenth of a second lets the socket fill
  // whatever the service does: up to 1.9 % of it were dropped at a load near 43 on 8 cores, and
  // 10.5 % in a whole run of the tests beside other builds at a load near 50. A socket left to
  // fill between turns dropped more than half.
  EXPECT_LT(dropped, sent / 4);
  RecordProperty("dropped", static_cast<int>(dropped));
  RecordProperty("flood", static_cast<int>(sent));
  ASSERT_TRUE(report.SeatedBehind.has_value());
  EXPECT_FALSE(report.IsPairLost);
  EXPECT_EQ(report.BeatsSent, flood.Beats);
  EXPECT_EQ(report.BeatsHeard, report.BeatsSent);
}

}  // namespace
}  // namespace Velmora::Testing
