// orbitile-backend: the game server and the room service, for two or more players.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>

#include "backend/HttpFront.h"
#include "backend/rooms/EnetRoomServer.h"
#include "base/DateTime.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "protocol/sheets/SheetBook.h"

using namespace Velmora;
using namespace Velmora::Backend;

namespace {

constexpr const char* Loopback = "127.0.0.1";
constexpr int RoomPollMs = 50;

// A signal handler may do little more than write a variable of this type.
volatile std::sig_atomic_t isStopping = 0;

// The values here hold when an option is absent. CLI11 also captures them for the help text, so a
// change here shows there too.
struct Arguments {
  std::string Http = "127.0.0.1:8470";
  std::string Rooms = "127.0.0.1:8471";
  std::string Database = "orbitile-backend.db";
  std::string Now;
  bool IsDev = false;
  double DroppedMatchSeconds = RoomService::DroppedMatchSeconds;
  int EarlyWinsPaidADay = Backend::Context::DefaultEarlyWinsPaidADay;
};

struct Address {
  std::string Host;
  uint16_t Port;
};

/// "HOST:PORT". Without a host it is the loopback.
Address ParseAddress(const std::string& text) {
  // The last colon counts, so "::1:8470" splits into "::1" and 8470.
  const size_t colon = text.rfind(':');
  const bool hasColon = colon != std::string::npos;
  const std::optional<int> port = ParseInt(hasColon ? text.substr(colon + 1) : text);
  // Checked as an int, before the cast, which would turn 65536 into 0. Port 0 itself passes.
  if (!port || *port < 0 || *port > UINT16_MAX) throw std::runtime_error(text + " is no HOST:PORT");
  return {hasColon && colon > 0 ? text.substr(0, colon) : Loopback, static_cast<uint16_t>(*port)};
}

// An empty text gives an empty function. Otherwise the time since this call, by the steady clock,
// is added to the start, so changes to the system's time don't move it: a start at 12:00:00 reads
// 12:01:30 after 90 seconds.
std::function<int64_t()> ClockFrom(const std::string& text) {
  using namespace std::chrono;
  if (text.empty()) return nullptr;
  const std::optional<DateTime> start = DateTime::Parse(text);
  if (!start) throw std::runtime_error(text + " is no ISO 8601 time");
  return [start = start->UnixMilliseconds(), began = steady_clock::now()] {
    return start + duration_cast<milliseconds>(steady_clock::now() - began).count();
  };
}

// Runs until a signal sets `isStopping`. The addresses and the start time are parsed before the
// server is built, so a bad one throws before the database is touched.
void Serve(const Arguments& arguments) {
  const Address http = ParseAddress(arguments.Http);
  const Address rooms = ParseAddress(arguments.Rooms);
  GameServer server({.Database = arguments.Database,
                     .Content = SheetBook::ShippedFolder(),
                     .IsDev = arguments.IsDev,
                     .Clock = ClockFrom(arguments.Now),
                     .EarlyWinsPaidADay = arguments.EarlyWinsPaidADay});
  // The order matters at the end too: locals are destroyed in reverse, so the two fronts and the
  // room service go before the game server they were given.
  RoomService roomService(server, arguments.DroppedMatchSeconds);
  EnetRoomServer roomServer(roomService, rooms.Host, rooms.Port);
  const HttpFront front(server, http.Host, http.Port);
  // Logged once both fronts are built, with the ports they report themselves and not the parsed
  // ones.
  Log::Info("[Backend] Ready: --server http://{}:{} --rooms {}:{}", http.Host, front.Port(),
            rooms.Host, roomServer.Port());
  while (!isStopping) roomServer.Poll(RoomPollMs);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  CLI::App app("The game server and room service of Orbitile, for a trusted network.");
  app.option_defaults()->always_capture_default();
  app.add_option("--http", arguments.Http, "Where the game server listens")->type_name("HOST:PORT");
  app.add_option("--rooms", arguments.Rooms, "Where the rooms are served")->type_name("HOST:PORT");
  app.add_option("--db", arguments.Database, "The database, made if missing")->type_name("FILE");
  app.add_option("--now", arguments.Now, "Start the clock at this ISO 8601 time")
      ->type_name("TIME");
  app.add_flag("--dev", arguments.IsDev, "Serve the paths under /test/");
  app.add_option("--room-wait", arguments.DroppedMatchSeconds,
                 "How long an empty room waits for a player who dropped out; with --dev only")
      ->type_name("SECONDS")
      ->check(CLI::PositiveNumber);
  app.add_option("--early-wins-a-day", arguments.EarlyWinsPaidADay,
                 "How many wins a day over one who gave up before any match could end pay; with "
                 "--dev only")
      ->type_name("COUNT")
      ->check(CLI::NonNegativeNumber);
  app.set_version_flag("--version", ORBITILE_VERSION);
  // Returns from main by itself on a bad option, and also after the help or the version.
  CLI11_PARSE(app, argc, argv);
  // Checked after parsing, as `--dev` may stand behind the option that needs it. An option counts
  // as given even with its default value.
  for (const char* devOnly : {"--room-wait", "--early-wins-a-day"}) {
    if (!arguments.IsDev && app.count(devOnly) > 0) {
      Log::Error("[Backend] {} needs --dev", devOnly);
      return 1;
    }
  }

  // By default, writing to a connection that the other side has closed would end the whole
  // process; ignored, it is just a failed write.
  std::signal(SIGPIPE, SIG_IGN);
  // The handler just sets the flag, so the loop in Serve ends and its servers are destroyed in
  // order, which the default action would skip.
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, [](int) { isStopping = 1; });
  try {
    Serve(arguments);
  } catch (const std::exception& error) {
    Log::Error("[Backend] {}", error.what());
    return 1;
  }
}
