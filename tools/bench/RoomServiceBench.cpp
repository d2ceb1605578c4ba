// What rooms left behind cost the backend: over and over, two new guests make a match and its
// room, meet there, and both links break, so that the room waits for them. The memory held must
// stay flat once the rooms that wait are at their bound.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <list>
#include <random>
#include <thread>

#include "BackendGuests.h"
#include "Measures.h"
#include "backend/GameServer.h"
#include "backend/rooms/EnetRoomServer.h"
#include "backend/rooms/RoomService.h"
#include "base/Bzip2.h"
#include "base/Json.h"
#include "base/Log.h"
#include "protocol/MatchRules.h"
#include "protocol/RejoinSnapshot.h"
#include "protocol/sheets/SheetBook.h"
#include "realtime/BarePeer.h"
#include "realtime/RoomFlood.h"

namespace Lumaris {
namespace {

using namespace Velmora;
using namespace Velmora::Backend;

constexpr int Rounds = 1500;
/// Well past the bound of rooms that wait, and past the database's cache filling.
constexpr int SettledRound = 500;
constexpr int Networks = 8;

/// The id of a match of `type` that `host` makes.
std::string MakeMatch(GameServer& server, const Guest& host, const std::string& type) {
  const Json create = Json::Object({{"token", host.Token}, {"match_type", type}});
  return Json::Parse(server.Handle("POST", "/match/create/v2", create.Dump()).Body)
      .GetText("match_id");
}

void RoomsLeftBehind(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchDatabase scratch;
  const std::filesystem::path& database = scratch.Path;
  for (auto _ : state) {
    // Its guests come as fast as it can make them: only what the rooms hold is measured.
    GameServer server({.Database = database,
                       .Content = SheetBook::ShippedFolder(),
                       .NewAccountsInAll = {.AtOnce = 2 * Rounds, .PerHour = 0}});
    RoomService service(server);
    // From a few networks, so that the rooms that make way are chosen among parties.
    const auto enter = [&](const Guest& guest, const RoomMessage::ToService& entry, int round) {
      const RoomService::PeerId id =
          service.Attach({[](RoomPacket) {}, [] {}}, fmt::format("10.0.{}.0/24", round % Networks));
      service.OnPacket(id, RoomMessage::EncodeToService(
                               RoomMessage::Hello{"1", guest.Id, guest.Token, "Guest", {}}));
      service.OnPacket(id, RoomMessage::EncodeToService(entry));
      return id;
    };
    // As much as a room may hold.
    const RoomOptions heavy{true, {{"C0", std::string(4000, 'p')}}, {std::string(4000, 'k')}};
    double settledMegabytes = 0;
    for (int round = 0; round < Rounds; ++round) {
      const Guest host = LogIn(server, fmt::format("h{}", round));
      const Guest guest = LogIn(server, fmt::format("g{}", round));
      const std::string match = MakeMatch(server, host, "pvp");
      const auto hostPeer = enter(host, RoomMessage::CreateRoom{match, heavy, {"Pvp"}}, round);
      const auto guestPeer = enter(guest, RoomMessage::JoinRoom{match, false}, round + 1);
      service.Detach(hostPeer, true);
      service.Detach(guestPeer, true);
      if (round == SettledRound) settledMegabytes = StatusMegabytes("VmRSS");
    }
    state.counters["rooms"] = static_cast<double>(service.RoomCount());
    state.counters["held_kb"] = static_cast<double>(service.HeldBytes()) / 1024;
    state.counters["growth_mb"] = StatusMegabytes("VmRSS") - settledMegabytes;
    state.counters["rss_mb"] = StatusMegabytes("VmRSS");
  }
}

BENCHMARK(RoomsLeftBehind)->Iterations(1)->Unit(benchmark::kSecond);

/// The room service's turn with every place taken by a pair in a match of its own, 128 rooms,
/// each master dealing its boards again before every turn after the guest's first word, so that
/// each turn looks at every room for a silent presence and for a deal to tell, and each room has
/// a deal told once a second. Measured: a turn's time, and the questions asked of the game
/// server in a second of the service's clock.
void TurnsAmongTheMostRooms(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchDatabase scratch;
  constexpr int Pairs = EnetRoomServer::MaxPeers / 2;
  constexpr int Turns = 3000;
  constexpr double TurnSeconds = 0.01;
  for (auto _ : state) {
    GameServer server({.Database = scratch.Path,
                       .Content = SheetBook::ShippedFolder(),
                       .NewAccountsInAll = {.AtOnce = 2 * Pairs, .PerHour = 0}});
    RoomService service(server);
    const RoomPacket deal = RoomMessage::EncodeToService(RoomMessage::RaiseEvent{
        MatchRules::MatchEventCode, {uint8_t{MatchRules::DealEventKind}}, EReceivers::Others});
    std::vector<RoomService::PeerId> masters;
    for (int pair = 0; pair < Pairs; ++pair) {
      const Guest host = LogIn(server, fmt::format("h{}", pair));
      const Guest guest = LogIn(server, fmt::format("g{}", pair));
      const std::string match = MakeMatch(server, host, "pvp_friend");
      const auto enter = [&](const Guest& who, const RoomMessage::ToService& entry) {
        const RoomService::PeerId id =
            service.Attach({[](RoomPacket) {}, [] {}}, fmt::format("10.{}.{}.0/24", pair, who.Id));
        service.OnPacket(id, RoomMessage::EncodeToService(
                                 RoomMessage::Hello{"1", who.Id, who.Token, "Player", {}}));
        service.OnPacket(id, RoomMessage::EncodeToService(entry));
        return id;
      };
      masters.push_back(
          enter(host, RoomMessage::CreateRoom{match, {}, {"Pvp_friend", ELobbyKind::Filtered}}));
      // The guest has spoken, so that every later deal of the master's counts and is told.
      const RoomService::PeerId other = enter(guest, RoomMessage::JoinRoom{match, false});
      service.OnPacket(other, RoomMessage::EncodeToService(RoomMessage::RaiseEvent{1, {}}));
    }
    double now = 0;
    service.Expire(now);
    const uint64_t askedBefore = service.QuestionsAsked();
    double longest = 0, total = 0;
    for (int turn = 0; turn < Turns; ++turn) {
      now += TurnSeconds;
      service.Advance(now);
      for (const RoomService::PeerId master : masters) service.OnPacket(master, deal);
      const auto begun = std::chrono::steady_clock::now();
      service.Expire(now);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
      longest = std::max(longest, seconds);
      total += seconds;
    }
    state.counters["rooms"] = static_cast<double>(service.RoomCount());
    state.counters["turn_mean_us"] = total / Turns * 1e6;
    state.counters["turn_longest_us"] = longest * 1e6;
    state.counters["questions_per_s"] =
        static_cast<double>(service.QuestionsAsked() - askedBefore) / (Turns * TurnSeconds);
  }
}

BENCHMARK(TurnsAmongTheMostRooms)->Iterations(1)->Unit(benchmark::kSecond);

/// One player of a match sends check after check, each of which the room service hands the game
/// server, while another caller asks the game server for its cheapest answer.
void ChecksOfOnePlayer(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchDatabase scratch;
  const std::filesystem::path& database = scratch.Path;
  for (auto _ : state) {
    GameServer server({.Database = database, .Content = SheetBook::ShippedFolder()});
    RoomService service(server);
    const Guest host = LogIn(server, "host");
    const Guest guest = LogIn(server, "guest");
    const Json create = Json::Object({{"token", host.Token}, {"match_type", "pvp"}});
    const std::string match =
        Json::Parse(server.Handle("POST", "/match/create/v2", create.Dump()).Body)
            .GetText("match_id");
    const auto enter = [&](const Guest& who, const RoomMessage::ToService& entry) {
      const RoomService::PeerId id = service.Attach({[](RoomPacket) {}, [] {}}, "10.0.0.0/24");
      service.OnPacket(id, RoomMessage::EncodeToService(
                               RoomMessage::Hello{"1", who.Id, who.Token, "Guest", {}}));
      service.OnPacket(id, RoomMessage::EncodeToService(entry));
      return id;
    };
    const auto hostPeer = enter(host, RoomMessage::CreateRoom{match, {}, {"Pvp"}});
    enter(guest, RoomMessage::JoinRoom{match, false});
    const RoomPacket check = RoomMessage::EncodeToService(RoomMessage::RaiseEvent{
        102, {int32_t{1003}, std::string(host.Id), int32_t{1}}, EReceivers::Others, true});
    std::atomic<bool> isDone = false;
    std::vector<double> waits;
    std::thread asker([&] {
      while (!isDone) {
        const auto start = std::chrono::steady_clock::now();
        server.Handle("GET", "/ping", "");
        waits.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    constexpr int Checks = 20'000;
    const double begun = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int index = 0; index < Checks; ++index) service.OnPacket(hostPeer, check);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["checks_per_cpu_s"] = Checks / (ThreadCpuSeconds() - begun);
    isDone = true;
    asker.join();
    std::ranges::sort(waits);
    state.counters["seconds"] = seconds;
    state.counters["pings"] = static_cast<double>(waits.size());
    state.counters["ping_max_ms"] = waits.empty() ? 0 : waits.back();
    state.counters["ping_p50_ms"] = waits.empty() ? 0 : waits[waits.size() / 2];
  }
}

BENCHMARK(ChecksOfOnePlayer)->Iterations(1)->Unit(benchmark::kSecond);

/// A game server that lets everybody in.
struct OpenDoors : IRoomHooks {
  bool Authenticate(const std::string&, const std::string&) override { return true; }
  int OnRoomCreated(const RoomHookCall&) override { return 0; }
  int OnRoomJoined(const RoomHookCall&, bool) override { return 0; }
  int OnRoomLeft(const RoomHookCall&) override { return 0; }
  int OnEvent(const RoomHookCall&, uint8_t, const WireList&) override { return 0; }
  int OnRoomClosed(const std::string&) override { return 0; }
};

/// A peer in no room asks for a random join over and over, among as many rooms as there are
/// places, each waiting for a second player and listing as much as a room may hold, none of which
/// its filter lets through.
void RandomJoinsOfOnePeer(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  for (auto _ : state) {
    OpenDoors hooks;
    RoomService service(hooks);
    const auto hello = [&](const std::string& userId) {
      const RoomService::PeerId id = service.Attach({[](RoomPacket) {}, [] {}}, "10.0.0.0/24");
      service.OnPacket(
          id, RoomMessage::EncodeToService(RoomMessage::Hello{"1", userId, "token", "Guest", {}}));
      return id;
    };
    const RoomLobby lobby{"Pvp", ELobbyKind::Filtered};
    WireTable listed;
    std::vector<std::string> keys;
    for (int key = 0; key < 10; ++key) {
      keys.push_back(fmt::format("C{}", key));
      listed.Set(keys.back(), int32_t{1});
    }
    listed.Set("padding", std::string(7000, 'p'));
    keys.push_back("padding");
    for (int room = 0; room < 255; ++room) {
      service.OnPacket(hello(fmt::format("h{}", room)),
                       RoomMessage::EncodeToService(RoomMessage::CreateRoom{
                           fmt::format("r{}", room), {true, listed, keys}, lobby}));
    }
    const RoomService::PeerId seeker = hello("seeker");
    const RoomPacket join = RoomMessage::EncodeToService(
        RoomMessage::JoinRandomRoom{lobby, "C0 > 5 AND C1 > 5 AND C2 > 5 AND C3 > 5"});
    // Within the peer's questions every join searches; past them it is refused at once.
    constexpr int Searches = 32;
    constexpr int Joins = 20'000;
    double begun = ThreadCpuSeconds();
    for (int index = 0; index < Searches; ++index) service.OnPacket(seeker, join);
    state.counters["search_us"] = (ThreadCpuSeconds() - begun) / Searches * 1e6;
    begun = ThreadCpuSeconds();
    for (int index = 0; index < Joins; ++index) service.OnPacket(seeker, join);
    state.counters["joins_per_cpu_s"] = Joins / (ThreadCpuSeconds() - begun);
    state.counters["join_bytes"] = static_cast<double>(join.size());
  }
}

BENCHMARK(RandomJoinsOfOnePeer)->Iterations(1)->Unit(benchmark::kSecond);

/// Hosts of one network, each with a guest who came back to its room and waits to be offered its
/// match, each offer two snapshots of a few bytes that unpack to more than one may, over real
/// sockets; the service's turns are timed, each of which keeps every other room waiting.
void SnapshotOffersOfOneNetwork(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  constexpr size_t Rooms = 64;
  constexpr int BzipLargestBlock = 9;
  for (auto _ : state) {
    OpenDoors hooks;
    RoomService service(hooks);
    EnetRoomServer rooms(service, "127.0.0.1", 0);
    std::list<Testing::BarePeer> peers;
    const auto serve = [&](const std::function<bool()>& done) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!done() && std::chrono::steady_clock::now() < end) {
        rooms.Poll(0);
        for (Testing::BarePeer& peer : peers) peer.Serve();
      }
    };
    const auto enter = [&](const std::string& userId, const std::string& from,
                           const RoomMessage::ToService& entry) {
      Testing::BarePeer& peer = peers.emplace_back(rooms.Port(), from);
      serve([&] { return peer.IsConnected; });
      peer.Say(RoomMessage::Hello{"1", userId, "token", "Guest", {}});
      peer.Say(entry);
      serve([&] { return peer.HasHeard<RoomMessage::Joined>(); });
      return &peer;
    };
    std::vector<Testing::BarePeer*> hosts;
    for (size_t index = 0; index < Rooms; ++index) {
      const std::string room = fmt::format("r{}", index);
      Testing::BarePeer* host =
          enter(fmt::format("h{}", index), fmt::format("127.6.0.{}", 1 + index),
                RoomMessage::CreateRoom{room, {}, {"Pvp"}});
      Testing::BarePeer* guest = enter(fmt::format("g{}", index), fmt::format("127.7.{}.1", index),
                                       RoomMessage::JoinRoom{room, false});
      guest->Drop();
      serve([&] { return host->HasHeard<RoomMessage::PlayerLeft>(); });
      enter(fmt::format("g{}", index), fmt::format("127.7.{}.2", index),
            RoomMessage::JoinRoom{room, true});
      hosts.push_back(host);
    }
    const Bytes packed = Bzip2::Compress(Bytes(4 * RejoinSnapshot::MaxSize), BzipLargestBlock);
    const RoomMessage::RaiseEvent offer{MatchRules::MatchEventCode,
                                        {uint8_t{MatchRules::RejoinSnapshotEventKind}, packed}};
    const uint64_t before = rooms.PacketsDealtWith();
    for (Testing::BarePeer* host : hosts) {
      for (int sent = 0; sent < RoomService::OfferChecksPerWait; ++sent) host->Say(offer);
    }
    const uint64_t offers = Rooms * RoomService::OfferChecksPerWait;
    double longest = 0;
    const double begun = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    while (rooms.PacketsDealtWith() - before < offers &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      const auto turn = std::chrono::steady_clock::now();
      rooms.Poll(0);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - turn)
                                      .count());
    }
    state.counters["offer_bytes"] = static_cast<double>(packed.size());
    state.counters["offers"] = static_cast<double>(rooms.PacketsDealtWith() - before);
    state.counters["cpu_ms_per_offer"] =
        (ThreadCpuSeconds() - begun) * 1000 / static_cast<double>(offers);
    state.counters["longest_turn_ms"] = longest;
  }
}

BENCHMARK(SnapshotOffersOfOneNetwork)->Iterations(1)->Unit(benchmark::kSecond);

/// A crowd of signed-in links, each of a network of its own, asks for rooms of matches that do not
/// exist, five packets every 10 ms each, while an honest pair makes a match, meets in its room
/// and keeps up the master's heartbeat; the service runs on a thread of its own, as in the
/// backend's program. Arguments: the crowd's networks and the packets of each burst.
void RoomServiceUnderFlood(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchDatabase scratch;
  const auto networks = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    GameServer server(
        {.Database = scratch.Path,
         .Content = SheetBook::ShippedFolder(),
         .NewAccountsInAll = {.AtOnce = static_cast<double>(networks + 10), .PerHour = 0}});
    std::vector<Guest> crowd;
    for (size_t index = 0; index < networks; ++index)
      crowd.push_back(LogIn(server, fmt::format("crowd{}", index)));
    const Guest host = LogIn(server, "host"), guest = LogIn(server, "guest");
    const Json create = Json::Object({{"token", host.Token}, {"match_type", "pvp"}});
    const std::string match =
        Json::Parse(server.Handle("POST", "/match/create/v2", create.Dump()).Body)
            .GetText("match_id");

    RoomService service(server);
    EnetRoomServer rooms(service, "127.0.0.1", 0);
    std::atomic<bool> isDone = false;
    double serviceCpu = 0;
    std::thread serving([&] {
      const double begun = ThreadCpuSeconds();
      while (!isDone) rooms.Poll(50);
      serviceCpu = ThreadCpuSeconds() - begun;
    });
    Testing::RoomFlood flood{.Port = rooms.Port(),
                             .Networks = networks,
                             .PacketsPerBurst = static_cast<int>(state.range(1)),
                             .CrowdThreads = 3,
                             .CrowdMember =
                                 [&](size_t index) {
                                   return Testing::RoomFlood::Identity{crowd[index].Id,
                                                                       crowd[index].Token};
                                 },
                             .Host = {host.Id, host.Token},
                             .Guest = {guest.Id, guest.Token},
                             .RoomName = match,
                             .IsGuestBySearch = true};
    const auto start = std::chrono::steady_clock::now();
    const Testing::RoomFlood::Report report = flood.Run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    isDone = true;
    serving.join();
    state.counters["seated_s"] = report.Seated.value_or(-1);
    state.counters["longest_beat_gap_s"] = report.LongestBeatGap;
    state.counters["late_beats"] = report.LateBeats;
    state.counters["beats_sent"] = report.BeatsSent;
    state.counters["beats_heard"] = report.BeatsHeard;
    state.counters["pair_lost"] = report.IsPairLost;
    state.counters["crowd_packets_per_s"] = static_cast<double>(report.CrowdPackets) / seconds;
    state.counters["crowd_welcomes"] = static_cast<double>(report.CrowdWelcomes);
    state.counters["service_cpu_share"] = serviceCpu / seconds;
  }
}

BENCHMARK(RoomServiceUnderFlood)
    ->Args({250, 5})
    ->Args({250, 20})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace Lumaris
