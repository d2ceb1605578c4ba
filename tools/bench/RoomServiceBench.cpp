// What rooms left behind cost the backend: over and over, two new guests make a match and its
// room, meet there, and both links break, so that the room waits for them. The memory held must
// stay flat once the rooms that wait are at their bound.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "BackendGuests.h"
#include "Measures.h"
#include "backend/GameServer.h"
#include "backend/rooms/RoomService.h"
#include "base/Json.h"
#include "base/Log.h"
#include "protocol/sheets/SheetBook.h"

namespace Lumaris {
namespace {

using namespace Velmora;
using namespace Velmora::Backend;

constexpr int Rounds = 1500;
/// Well past the bound of rooms that wait, and past the database's cache filling.
constexpr int SettledRound = 500;
constexpr int Networks = 8;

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
      const Json create = Json::Object({{"token", host.Token}, {"match_type", "pvp"}});
      const std::string match =
          Json::Parse(server.Handle("POST", "/match/create/v2", create.Dump()).Body)
              .GetText("match_id");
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

}  // namespace
}  // namespace Lumaris
