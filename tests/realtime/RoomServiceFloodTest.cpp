// The room service under a flood of packets from many networks, each peer within its own bounds:
// an honest pair must still be seated and keep up its heartbeat. On real sockets and the wall
// clock, with the service on a thread of its own as in the backend's program; the pair's waits are
// counted in the packets that the service dealt with meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "backend/rooms/EnetRoomServer.h"
#include "realtime/RoomFlood.h"

namespace Velmora::Testing {
namespace {

using Backend::EnetRoomServer;
using Backend::RoomService;

/// Lets everybody in, and makes only the honest pair's room, as the game server refuses rooms
/// for matches that it never made.
struct OneMatch : Backend::IRoomHooks {
  bool Authenticate(const std::string&, const std::string&) override { return true; }
  int OnRoomCreated(const Backend::RoomHookCall& call) override {
    return call.MatchId == "honest" ? RoomHookResult::Accepted
                                    : RoomHookResult::NotDefinedErrorOnCreate;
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
  const RoomFlood flood{
      .Port = server.Port(),
      .Networks = EnetRoomServer::MaxPeers - 6,
      .PacketsPerBurst = 10,
      .CrowdMember =
          [](size_t index) { return RoomFlood::Identity{fmt::format("c{}", index), "t"}; },
      .Host = {"ann", "t"},
      .Guest = {"bob", "t"},
      .DealtWith = [&] { return server.PacketsDealtWith(); },
      .LateBeatPackets = 4 * (EnetRoomServer::MaxPeers - 6) * RoundPacketsPerNetwork};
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

}  // namespace
}  // namespace Velmora::Testing
