// The room service under a flood of packets from many networks, each peer within its own bounds:
// an honest pair must still be seated and keep up its heartbeat. On real sockets and the wall
// clock, with the service on a thread of its own as in the backend's program.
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
  const RoomFlood flood{
      .Port = server.Port(),
      .Networks = EnetRoomServer::MaxPeers - 6,
      .PacketsPerBurst = 10,
      .Play = std::chrono::milliseconds(5000),
      .CrowdMember =
          [](size_t index) { return RoomFlood::Identity{fmt::format("c{}", index), "t"}; },
      .Host = {"ann", "t"},
      .Guest = {"bob", "t"}};
  const RoomFlood::Report report = flood.Run();
  isDone = true;
  serving.join();

  EXPECT_GE(report.CrowdWelcomes, flood.Networks * 9 / 10);
  EXPECT_TRUE(report.Seated.has_value());
  EXPECT_FALSE(report.IsPairLost);
  EXPECT_GT(report.BeatsSent, 5);
  EXPECT_EQ(report.BeatsHeard, report.BeatsSent);
  EXPECT_EQ(report.LateBeats, 0) << "the longest wait for a beat was " << report.LongestBeatGap
                                 << " s";
  RecordProperty("crowd_packets", static_cast<int>(report.CrowdPackets));
}

}  // namespace
}  // namespace Velmora::Testing
