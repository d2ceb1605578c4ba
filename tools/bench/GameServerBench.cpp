// What the game server's own bounds on a player's records cost it: the log once it is full, the
// reports once as many are on file as all may keep, a host that makes and gives up match after
// match against the computer, the places that deleted accounts keep in an event's closed
// standings, and a leader board of players whose accounts are full. The time of each request must
// stay flat, and the matches on file at the host's bound.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "BackendGuests.h"
#include "Measures.h"
#include "backend/GameServer.h"
#include "backend/store/Database.h"
#include "base/Json.h"
#include "base/Log.h"

namespace Lumaris {
namespace {

using namespace Velmora;
using namespace Velmora::Backend;

constexpr int LogLines = 10'000;
constexpr int LogWriters = 300;
constexpr int Appends = 2'000;
constexpr int MatchesMade = 1'000;
/// As many accounts made, played and deleted within the month that their places are kept.
constexpr int Leavers = 300'000;
constexpr int LeaversPerGroup = 10;
constexpr int EventPages = 50;
constexpr int Deletions = 20;

Json Ask(GameServer& server, std::string_view path, const Guest& player, Json body) {
  return Json::Parse(server.Handle("POST", path, body.Set("token", player.Token).Dump()).Body);
}

/// A full log of many players' lines, to which one player adds line after line.
void LogAppendsOnAFullLog(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  for (auto _ : state) {
    ScratchServer scratch;
    GameServer& server = scratch.Server;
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

/// Reporters that each hold all the reports that one may, as many as all may keep, each report of
/// the longest text kept, and then newcomers who report as much: each report pushes out one. The
/// time of each and the store's size must stay flat.
void ReportsOnAFullStore(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  constexpr int Targets = 25, Reporters = 100, Newcomers = 20;
  const char* types[] = {"nickname", "manner", "macro", "hacktool"};
  std::string text;
  for (int letter = 0; letter < 2000; ++letter) text += "\u6f22";
  for (auto _ : state) {
    ScratchServer scratch;
    GameServer& server = scratch.Server;
    std::vector<Guest> targets;
    for (int index = 0; index < Targets; ++index)
      targets.push_back(LogIn(server, fmt::format("target-{}", index)));
    const auto reportAll = [&](const Guest& reporter) {
      for (const Guest& target : targets) {
        for (const char* type : types) {
          Ask(server, "/user/report", reporter,
              Json::Object(
                  {{"target_user_id", target.Id}, {"report_type", type}, {"message", text}}));
        }
      }
    };
    for (int index = 0; index < Reporters; ++index)
      reportAll(LogIn(server, fmt::format("reporter-{}", index)));
    const auto size = [&] {
      return static_cast<double>(std::filesystem::file_size(scratch.Scratch.Path)) / 1e6;
    };
    const double fullSize = size();
    const double begun = ThreadCpuSeconds();
    for (int index = 0; index < Newcomers; ++index)
      reportAll(LogIn(server, fmt::format("newcomer-{}", index)));
    state.counters["ms_per_report"] =
        (ThreadCpuSeconds() - begun) * 1000 / (Newcomers * Targets * 4);
    state.counters["store_full_MB"] = fullSize;
    state.counters["store_after_MB"] = size();
    state.counters["reports_kept"] = static_cast<double>(
        Database(scratch.Scratch.Path).Value("SELECT count(*) FROM reports").AsLong());
  }
}

BENCHMARK(ReportsOnAFullStore)->Iterations(1)->Unit(benchmark::kSecond);

/// One host makes a match, asks for the computer and gives the match up, over and over.
void MatchesOfOneHost(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  for (auto _ : state) {
    ScratchServer scratch;
    GameServer& server = scratch.Server;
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
        Database(scratch.Scratch.Path).Value("SELECT count(*) FROM matches").AsDouble();
  }
}

BENCHMARK(MatchesOfOneHost)->Iterations(1)->Unit(benchmark::kSecond);

/// The id of the support tower's edition that runs now: the one whose page has standings.
int64_t RunningSupportTower(GameServer& server, const Guest& player) {
  const Json events =
      Ask(server, "/statik/get", player, Json::Object({{"statiks", "events"}}))["statik"]["events"];
  for (int row = 1; row < events.Count(); ++row) {
    if (events[row][1].AsString() != "201") continue;
    const int64_t id = std::stoll(events[row][0].AsString());
    const Json page = Ask(server, "/solomode", player, Json::Object({{"id", id}}));
    if (page["solomode_group"]["info"].Count() > 0) return id;
  }
  return 0;
}

/// An event page, and the deletion of an account, while the event's standings hold the places of
/// many deleted accounts.
void EventPageAmongManyLeavers(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  for (auto _ : state) {
    ScratchServer scratch;
    GameServer& server = scratch.Server;
    const Guest reader = LogIn(server, "reader");
    const int64_t event = RunningSupportTower(server, reader);
    std::vector<Guest> leaving;
    for (int index = 0; index < Deletions; ++index) {
      leaving.push_back(LogIn(server, fmt::format("leaving-{}", index)));
    }
    const int64_t now = Ask(server, "/account", reader, Json::Object()).GetLong("time");
    Database store(scratch.Scratch.Path);
    store.Run(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?3) "
        "INSERT INTO event_leavers SELECT ?1, printf('u%016x', i), i / ?4, 1 + i % 300, ?2, "
        "'{}', ?2 - i FROM n",
        {event, now, Leavers, LeaversPerGroup});

    double begun = ThreadCpuSeconds();
    for (int index = 0; index < EventPages; ++index) {
      Ask(server, "/solomode", reader, Json::Object({{"id", event}}));
    }
    state.counters["ms_per_event_page"] = (ThreadCpuSeconds() - begun) * 1000 / EventPages;
    begun = ThreadCpuSeconds();
    for (int index = 0; index < Deletions; ++index) {
      const std::string platformId = fmt::format("leaving-{}", index);
      Ask(server, "/user/unregister", leaving[index],
          Json::Object({{"platform_name", "guest"}, {"platform_id", platformId}}));
    }
    state.counters["ms_per_deletion"] = (ThreadCpuSeconds() - begun) * 1000 / Deletions;
    state.counters["event"] = static_cast<double>(event);
  }
}

BENCHMARK(EventPageAmongManyLeavers)->Iterations(1)->Unit(benchmark::kSecond);

/// The leader board, and a sign-in that shows it, while the board's 50 rows are players whose
/// accounts each keep a full store of the client's own entries, as many lobbies do.
void BoardOfFullAccounts(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  constexpr int Ranked = 60;
  constexpr int Reads = 200;
  for (auto _ : state) {
    ScratchServer scratch;
    GameServer& server = scratch.Server;
    const Json entries =
        Json::Object({{"lobby", Json::Object({{"notes", std::string(15'000, 'n')}})}});
    for (int index = 0; index < Ranked; ++index) {
      const Guest ranked = LogIn(server, fmt::format("ranked-{}", index));
      Ask(server, "/kv/put", ranked, Json::Object({{"payload", entries.Dump()}}));
    }
    Database store(scratch.Scratch.Path);
    store.Run("INSERT INTO pvp_board SELECT id, 3000, 0 FROM players");
    const Guest reader = LogIn(server, "reader");

    double begun = ThreadCpuSeconds();
    for (int index = 0; index < Reads; ++index) Ask(server, "/ranking", reader, Json::Object());
    state.counters["ms_per_board"] = (ThreadCpuSeconds() - begun) * 1000 / Reads;
    begun = ThreadCpuSeconds();
    for (int index = 0; index < Reads; ++index) LogIn(server, "reader");
    state.counters["ms_per_sign_in"] = (ThreadCpuSeconds() - begun) * 1000 / Reads;
  }
}

BENCHMARK(BoardOfFullAccounts)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace Lumaris
