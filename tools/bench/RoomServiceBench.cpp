// What rooms left behind cost the backend: over and over, two new guests make a match and its
// room, meet there, and both links break, so that the room waits for them. The memory held must
// stay flat once the rooms that wait are at their bound.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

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

struct Guest {
  std::string Id;
  std::string Token;
};

Guest LogIn(GameServer& server, const std::string& platformId) {
  const Json body = Json::Object({{"platform_name", "guest"},
                                  {"platform_id", platformId},
                                  {"os", "a"},
                                  {"device_id", platformId},
                                  {"game_version", "1.0.0"}});
  const Json user =
      Json::Parse(server.Handle("POST", "/user/init/v2", body.Dump()).Body)["user_init"];
  return {user.GetText("user_id"), user.GetText("token")};
}

void RoomsLeftBehind(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const std::filesystem::path database =
      std::filesystem::temp_directory_path() /
      fmt::format("orbitile-bench-{}.db", std::random_device()());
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
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(database.string() + suffix);
}

BENCHMARK(RoomsLeftBehind)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace Lumaris
