// What the game server's own bounds on a player's records cost it: the log once it is full, and a
// host that makes and gives up match after match against the computer. The time of each request
// must stay flat, and the matches on file at the host's bound.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "BackendGuests.h"
#include "Measures.h"
#include "backend/GameServer.h"
#include "backend/store/Database.h"
#include "base/Json.h"
#include "base/Log.h"
#include "protocol/sheets/SheetBook.h"

namespace Lumaris {
namespace {

using namespace Velmora;
using namespace Velmora::Backend;

constexpr int LogLines = 10'000;
constexpr int LogWriters = 300;
constexpr int Appends = 2'000;
constexpr int MatchesMade = 1'000;

Json Ask(GameServer& server, std::string_view path, const Guest& player, Json body) {
  return Json::Parse(server.Handle("POST", path, body.Set("token", player.Token).Dump()).Body);
}

/// A full log of many players' lines, to which one player adds line after line.
void LogAppendsOnAFullLog(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  for (auto _ : state) {
    const ScratchDatabase scratch;
    GameServer server({.Database = scratch.Path, .Content = SheetBook::ShippedFolder()});
    std::vector<Guest> writers;
    for (int index = 0; index < LogWriters; ++index) {
      writers.push_back(LogIn(server, fmt::format("writer-{}", index)));
    }
    const Json line = Json::Object(
        {{"topic", "GameStatus"}, {"client_timestamp", 0}, {"aux", "[RelayServer] Join => ok"}});
    for (int index = 0; index < LogLines; ++index) {
      Ask(server, "/log/append", writers[index % LogWriters], line.Clone());
    }
    const double begun = ThreadCpuSeconds();
    for (int index = 0; index < Appends; ++index) {
      Ask(server, "/log/append", writers[index % LogWriters], line.Clone());
    }
    state.counters["ms_per_append"] = (ThreadCpuSeconds() - begun) * 1000 / Appends;
  }
}

BENCHMARK(LogAppendsOnAFullLog)->Iterations(1)->Unit(benchmark::kSecond);

/// One host makes a match, asks for the computer and gives the match up, over and over.
void MatchesOfOneHost(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  for (auto _ : state) {
    const ScratchDatabase scratch;
    GameServer server({.Database = scratch.Path, .Content = SheetBook::ShippedFolder()});
    const Guest host = LogIn(server, "host");
    double lastHundred = 0;
    for (int made = 0; made < MatchesMade; ++made) {
      const double begun = ThreadCpuSeconds();
      const std::string id =
          Ask(server, "/match/create/v2", host, Json::Object({{"match_type", "pvp"}}))
              .GetText("match_id");
      Ask(server, "/match/ai", host, Json::Object({{"match_id", id}, {"match_type", "pvp"}}));
      Ask(server, "/match/claim/pvp", host,
          Json::Object({{"match_id", id}, {"match_result", "lose"}, {"boss_killed", 0}}));
      if (made >= MatchesMade - 100) lastHundred += ThreadCpuSeconds() - begun;
    }
    state.counters["ms_per_match_last_100"] = lastHundred * 1000 / 100;
    state.counters["matches_on_file"] =
        Database(scratch.Path).Value("SELECT count(*) FROM matches").AsDouble();
  }
}

BENCHMARK(MatchesOfOneHost)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace Lumaris
