// What a crowd of signed-in players costs everyone else when `orbitile-backend` runs in a process
// of its own: each of the crowd, on a network of its own, asks the room service for rooms of
// matches that do not exist as fast as it may, so that each asks the game server all the
// questions that its allowance gives it, while an honest client of another network pings the game
// server every 50 ms and an honest pair of yet other networks meets in a room and keeps up the
// master's beat. Measured: the pings' waits, the pair's seat and beats, and what the backend's
// process holds.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include "BackendGuests.h"
#include "Heard.h"
#include "SlowSenders.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/WireCodec.h"
#include "realtime/RoomFlood.h"
#include "support/BackendProcess.h"
#include "support/BusyNetworks.h"

namespace Lumaris {
namespace {

using namespace Velmora;
using Clock = std::chrono::steady_clock;

constexpr auto PingGap = std::chrono::milliseconds(50);
/// The honest pinger's address, of a network that neither the crowd nor the pair uses.
constexpr uint32_t PingerAddress = 0x7F0F0F01;

/// An IPv4 address in dotted form, in host order.
uint32_t AddressOf(const std::string& dotted) {
  in_addr address{};
  inet_pton(AF_INET, dotted.c_str(), &address);
  return ntohl(address.s_addr);
}

/// One request on a connection of its own from `from`: the answer's body, or nothing if none came
/// whole within `seconds`.
std::optional<std::string> Ask(uint16_t port, uint32_t from, const std::string& request,
                               double seconds = 10) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in own{.sin_family = AF_INET};
  own.sin_addr.s_addr = htonl(from);
  bind(socket, reinterpret_cast<sockaddr*>(&own), sizeof own);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string heard;
  if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(socket, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    heard = HearUntil(socket, end, [](const std::string&) { return false; });
  }
  close(socket);
  const size_t body = heard.find("\r\n\r\n");
  if (!heard.starts_with("HTTP/1.1 ") || body == std::string::npos) return std::nullopt;
  return heard.substr(body + 4);
}

Json Post(uint16_t port, uint32_t from, const std::string& path, const Json& body) {
  const std::string text = body.Dump();
  const auto answer =
      Ask(port, from,
          fmt::format("POST {} HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Type: "
                      "application/json\r\nContent-Length: {}\r\n\r\n{}",
                      path, text.size(), text));
  if (!answer) throw std::runtime_error(path + " went unanswered");
  return Json::Parse(*answer);
}

/// Where other services share the machine, the ports of each run may be given in
/// `ORBITILE_BENCH_PORT`: the game server's, and the room service's after it; else the system
/// picks them.
std::string HttpAt() {
  const char* base = std::getenv("ORBITILE_BENCH_PORT");
  return base ? fmt::format(":{}", std::atoi(base)) : ":0";
}

std::string RoomsAt() {
  const char* base = std::getenv("ORBITILE_BENCH_PORT");
  return base ? fmt::format(":{}", std::atoi(base) + 1) : ":0";
}

Testing::RoomFlood::Identity SignIn(uint16_t port, uint32_t from, const std::string& device) {
  const Json user = Post(port, from, "/user/init/v2", GuestSignIn(device))["user_init"];
  return {user.GetText("user_id"), user.GetText("token")};
}

/// The pair that meets and keeps up the master's beat beside every flood: a host and a guest, each
/// of a network of its own, and the versus match that the host made for them.
struct HonestPair {
  Testing::RoomFlood::Identity Host, Guest;
  std::string Match;
};

HonestPair SignInTheHonestPair(uint16_t http) {
  const auto host = SignIn(http, AddressOf("127.1.0.1"), "host");
  const auto guest = SignIn(http, AddressOf("127.1.1.1"), "guest");
  const std::string match = Post(http, AddressOf("127.1.0.1"), "/match/create/v2",
                                 Json::Object({{"token", host.Token}, {"match_type", "pvp"}}))
                                .GetText("match_id");
  return {host, guest, match};
}

/// The honest pair beside a crowd that the benchmark runs itself: it begins `lead` after the start
/// and plays for `play`.
Testing::RoomFlood PairBeside(uint16_t rooms, const HonestPair& pair, std::chrono::seconds lead,
                              std::chrono::seconds play) {
  return {.Port = rooms,
          .Networks = 0,
          .CrowdThreads = 0,
          .Lead = lead,
          .Play = play,
          .Host = pair.Host,
          .Guest = pair.Guest,
          .RoomName = pair.Match,
          .IsGuestBySearch = true};
}

/// Players who sign in over HTTP each from a network of its own (127.20.0.0/24 and on), the
/// networks that their room service's links come from.
std::vector<Testing::RoomFlood::Identity> SignInFromNetworksOfTheirOwn(uint16_t http, size_t count,
                                                                       std::string_view name) {
  std::vector<Testing::RoomFlood::Identity> players;
  for (size_t index = 0; index < count; ++index) {
    const std::string from = fmt::format("127.{}.{}.1", 20 + index / 250, index % 250);
    players.push_back(SignIn(http, AddressOf(from), fmt::format("{}{}", name, index)));
  }
  return players;
}

uint16_t RoomsPortOf(const BackendProcess& backend) {
  return static_cast<uint16_t>(
      std::stoi(backend.RoomsAddress.substr(backend.RoomsAddress.rfind(':') + 1)));
}

/// `orbitile-backend` started in its own process for a run, on the ports that the run is given,
/// with the ports it serves; resetting `Process` stops it.
struct BackendOfARun {
  std::optional<BackendProcess> Process;
  uint16_t Http;
  uint16_t Rooms;

  explicit BackendOfARun(const std::filesystem::path& folder)
      : Process(std::in_place, folder, false, HttpAt(), RoomsAt()),
        Http(Process->HttpPort()),
        Rooms(RoomsPortOf(*Process)) {}
};

/// A folder of its own for the backend's database and log, removed at the end.
struct ScratchFolder {
  const std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                     fmt::format("orbitile-bench-{}", std::random_device()());
  ScratchFolder() { std::filesystem::create_directories(Path); }
  ~ScratchFolder() { std::filesystem::remove_all(Path); }
};

/// A line of /proc/<id>/status that counts kilobytes, in megabytes.
double ProcessMegabytes(pid_t id, std::string_view field) {
  std::ifstream status(fmt::format("/proc/{}/status", id));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
      return std::stod(line.substr(field.size() + 1)) / 1024;
  }
  return 0;
}

/// A line of /proc/<id>/status that counts, such as "Threads".
double ProcessCount(pid_t id, std::string_view field) { return ProcessMegabytes(id, field) * 1024; }

/// The processor time, in seconds, that the busiest thread of a process has had so far: under a
/// flood of the room service, the service's own thread.
double BusiestThreadSeconds(pid_t id) {
  double busiest = 0;
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  for (const auto& task : std::filesystem::directory_iterator(fmt::format("/proc/{}/task", id))) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the name, which closes with the last ')': utime and stime are the 12th
    // and 13th of them.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double times = 0;
    for (int index = 1; index <= 13 && fields >> field; ++index) {
      if (index >= 12) times += std::stod(field);
    }
    busiest = std::max(busiest, times / ticks);
  }
  return busiest;
}

/// What a process holds and the threads it runs, read every half second on a thread of its own
/// until stopped.
class ProcessSampler {
 public:
  explicit ProcessSampler(pid_t id)
      : _id(id),
        _startMegabytes(ProcessMegabytes(id, "VmRSS")),
        _startThreads(ProcessCount(id, "Threads")),
        _peakThreads(_startThreads),
        _thread([this] {
          while (!_isDone) {
            _samples.push_back(ProcessMegabytes(_id, "VmRSS"));
            _peakThreads = std::max(_peakThreads.load(), ProcessCount(_id, "Threads"));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
          }
        }) {}
  ~ProcessSampler() { Stop(); }

  void Stop() {
    _isDone = true;
    if (_thread.joinable()) _thread.join();
  }

  /// Once stopped: the memory at the start, at its most, at the end and on average in the first
  /// and last thirds, the threads at the start and at their most, and the busiest thread's time.
  void Report(benchmark::State& state) const {
    state.counters["backend_start_MiB"] = _startMegabytes;
    state.counters["backend_peak_MiB"] =
        _samples.empty() ? -1 : *std::ranges::max_element(_samples);
    state.counters["backend_end_MiB"] = _samples.empty() ? -1 : _samples.back();
    // The last third against the first: a backend that holds a bounded amount stays flat.
    const size_t third = _samples.size() / 3;
    const auto mean = [&](size_t from, size_t to) {
      double sum = 0;
      for (size_t index = from; index < to; ++index) sum += _samples[index];
      return to > from ? sum / static_cast<double>(to - from) : 0;
    };
    state.counters["backend_first_third_MiB"] = mean(0, third);
    state.counters["backend_last_third_MiB"] = mean(_samples.size() - third, _samples.size());
    state.counters["busiest_thread_cpu_s"] = BusiestThreadSeconds(_id);
    state.counters["threads_start"] = _startThreads;
    state.counters["threads_peak"] = _peakThreads.load();
  }

 private:
  pid_t _id;
  double _startMegabytes, _startThreads;
  std::atomic<double> _peakThreads;
  std::atomic<bool> _isDone = false;
  std::vector<double> _samples;
  std::thread _thread;
};

/// The honest client of another network, which pings every 50 ms on a thread of its own until
/// stopped, each ping on a connection of its own.
class Pinger {
 public:
  explicit Pinger(uint16_t http)
      : _thread([this, http] {
          for (auto tick = Clock::now(); !_isDone; tick += PingGap) {
            const auto start = Clock::now();
            if (Ask(http, PingerAddress,
                    "GET /ping HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 2))
              _waits.push_back(
                  std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            else
              ++_unanswered;
            std::this_thread::sleep_until(std::max(tick + PingGap, Clock::now()));
          }
        }) {}
  ~Pinger() { Stop(); }

  void Stop() {
    _isDone = true;
    if (_thread.joinable()) _thread.join();
  }

  /// Once stopped: how long its pings waited, how many were answered, and how many went unanswered
  /// within 2 s.
  void Report(benchmark::State& state) {
    std::ranges::sort(_waits);
    state.counters["ping_median_ms"] = _waits.empty() ? -1 : _waits[_waits.size() / 2];
    state.counters["ping_p99_ms"] = _waits.empty() ? -1 : _waits[_waits.size() * 99 / 100];
    state.counters["ping_longest_ms"] = _waits.empty() ? -1 : _waits.back();
    state.counters["pings_answered"] = static_cast<double>(_waits.size());
    state.counters["pings_unanswered"] = _unanswered;
  }

 private:
  std::atomic<bool> _isDone = false;
  std::vector<double> _waits;
  int _unanswered = 0;
  std::thread _thread;
};

/// What the honest pair saw; and, where it was lost, what the backend said of it, which tells why.
void ReportPair(benchmark::State& state, const Testing::RoomFlood::Report& report,
                const BackendProcess& backend) {
  state.counters["seated_s"] = report.Seated.value_or(-1);
  state.counters["longest_beat_gap_s"] = report.LongestBeatGap;
  state.counters["late_beats"] = report.LateBeats;
  state.counters["pair_lost"] = report.IsPairLost;
  if (report.IsPairLost) fmt::print(stderr, "The pair was lost:\n{}\n", backend.Log());
  // Told, so that a pair kept out by what it did itself is not read as one kept out by a flood:
  // a room opened unlike the game's was refused in every run, and read as a pass.
  if (!report.Seated) fmt::print(stderr, "The pair was never seated:\n{}\n", backend.Log());
}

/// Ends the sampling and the pings of a flood's run, and reports them with what the pair saw.
Testing::RoomFlood::Report ReportTheRun(benchmark::State& state, Testing::RoomFlood::Report report,
                                        ProcessSampler& sampler, Pinger& pinger,
                                        const BackendProcess& backend) {
  pinger.Stop();
  sampler.Stop();
  sampler.Report(state);
  pinger.Report(state);
  ReportPair(state, report, backend);
  state.counters["backend_log_KB"] = static_cast<double>(backend.Log().size()) / 1000;
  return report;
}

/// One run of a crowd against `orbitile-backend` in its own process beside the honest pair, which
/// begins 3 s in and plays for `play`, while a client pings every 50 ms and the backend's memory is
/// read every half second: `make` makes the crowd, given the ports of the game server and of the
/// room service, and `tell` reports what it did once the pair is done, before it goes.
/// Each run has a backend of its own.
template <typename Make, typename Tell>
void RunBesideThePair(benchmark::State& state, std::chrono::seconds play, const Make& make,
                      const Tell& tell) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchFolder scratch;
  for (auto _ : state) {
    auto [backend, http, rooms] = BackendOfARun(scratch.Path);
    const HonestPair pair = SignInTheHonestPair(http);
    ProcessSampler sampler(backend->ProcessId());
    auto crowd = make(http, rooms);
    Pinger pinger(http);
    const Testing::RoomFlood flood = PairBeside(rooms, pair, std::chrono::seconds(3), play);
    ReportTheRun(state, flood.Run(), sampler, pinger, *backend);
    tell(*crowd);
    crowd.reset();
    backend.reset();
  }
}

/// Arguments: the crowd's networks, one signed-in player each, the packets of each of their
/// bursts, every 10 ms, the seconds that the pair plays, and 1 for a crowd of strangers, whose
/// hellos give nobody's token: each link is dropped at its hello and comes back at once, so that
/// all the crowd asks is the questions of hellos, which no allowance bounds.
void BackendUnderACrowdOfQuestions(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchFolder scratch;
  const std::filesystem::path& folder = scratch.Path;
  const auto networks = static_cast<size_t>(state.range(0));
  const bool isStrangers = state.range(3) != 0;
  for (auto _ : state) {
    auto [backend, http, rooms] = BackendOfARun(folder);
    const auto crowd = SignInFromNetworksOfTheirOwn(http, networks, "crowd");
    const auto [host, guest, match] = SignInTheHonestPair(http);
    const double startMegabytes = ProcessMegabytes(backend->ProcessId(), "VmRSS");

    std::optional<Pinger> pinger(std::in_place, http);
    const Testing::RoomFlood flood{
        .Port = rooms,
        .Networks = networks,
        .PacketsPerBurst = static_cast<int>(state.range(1)),
        .CrowdThreads = 3,
        .Play = std::chrono::seconds(state.range(2)),
        .CrowdMember =
            [&](size_t index) {
              return isStrangers ? Testing::RoomFlood::Identity{crowd[index].UserId, "nobody's"}
                                 : crowd[index];
            },
        .Host = host,
        .Guest = guest,
        .RoomName = match,
        .IsGuestBySearch = true};
    const Testing::RoomFlood::Report report = flood.Run();
    pinger->Report(state);
    ReportPair(state, report, *backend);
    state.counters["crowd_welcomes"] = static_cast<double>(report.CrowdWelcomes);
    state.counters["backend_start_MiB"] = startMegabytes;
    state.counters["backend_grew_MiB"] =
        ProcessMegabytes(backend->ProcessId(), "VmHWM") - startMegabytes;
    state.counters["backend_end_MiB"] = ProcessMegabytes(backend->ProcessId(), "VmRSS");
    state.counters["backend_log_KB"] = static_cast<double>(backend->Log().size()) / 1000;
    backend.reset();
  }
}

/// Paths that every signed-in player may ask for, each the same for all: the sheets, the cheapest
/// answer, and the leader boards.
constexpr const char* CrowdPaths[] = {"/statik", "/account", "/ranking"};

/// A crowd of signed-in players, each of a network of its own (127.40.0.0/24 and on) with two
/// connections, that asks for one path back to back while it lasts.
class RequestCrowd {
 public:
  RequestCrowd(uint16_t http, size_t networks, const std::string& path) {
    for (size_t index = 0; index < networks; ++index) {
      const uint32_t from = AddressOf(fmt::format("127.{}.{}.1", 40 + index / 250, index % 250));
      const std::string body =
          fmt::format(R"({{"token":"{}"}})", SignIn(http, from, fmt::format("c{}", index)).Token);
      const std::string request = fmt::format(
          "POST {} HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: {}\r\n\r\n{}", path,
          body.size(), body);
      for (int connection = 0; connection < 2; ++connection) {
        _threads.emplace_back([this, http, from, request] {
          while (!_isDone) _answered += Ask(http, from, request, 5).has_value();
        });
      }
    }
  }
  ~RequestCrowd() {
    _isDone = true;
    for (std::thread& each : _threads) each.join();
  }
  size_t Answered() const { return _answered; }

 private:
  std::atomic<bool> _isDone = false;
  std::atomic<size_t> _answered = 0;
  std::vector<std::thread> _threads;
};

/// Once `crowd` has asked for `warming`, pings from another network every 50 ms for `pinging`,
/// and reports the pings and, as `counter`, the answers that the crowd had a second meanwhile. The
/// crowd has gone by the report.
template <typename Crowd>
void PingBeside(benchmark::State& state, uint16_t http, std::optional<Crowd>& crowd,
                std::chrono::seconds warming, std::chrono::seconds pinging, const char* counter) {
  std::this_thread::sleep_for(warming);
  const size_t answeredBefore = crowd->Answered();
  const auto begun = Clock::now();
  Pinger pinger(http);
  std::this_thread::sleep_for(pinging);
  pinger.Stop();
  const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
  state.counters[counter] = static_cast<double>(crowd->Answered() - answeredBefore) / seconds;
  crowd.reset();
  pinger.Report(state);
}

/// A crowd of signed-in players, each of a network of its own with two connections, asks for one
/// path back to back, while the honest client of another network pings every 50 ms. Arguments:
/// the crowd's networks and an index into `CrowdPaths`.
void BackendUnderACrowdOfRequests(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchFolder scratch;
  const std::filesystem::path& folder = scratch.Path;
  const auto networks = static_cast<size_t>(state.range(0));
  const std::string path = CrowdPaths[state.range(1)];
  for (auto _ : state) {
    auto [backend, http, rooms] = BackendOfARun(folder);
    std::optional<RequestCrowd> crowd(std::in_place, http, networks, path);
    PingBeside(state, http, crowd, std::chrono::seconds(1), std::chrono::seconds(10),
               "crowd_answers_per_s");
    backend.reset();
  }
}

/// More networks than the front holds connections, each of one connection that it keeps busy
/// asking for the sheets (`Testing::BusyNetworks`), while the honest client of another network
/// pings every 50 ms, each ping on a fresh connection. Arguments: the networks, and the way they
/// keep busy (`Testing::BusyNetworks::EBusy`).
void BackendBesideMoreNetworksThanItHolds(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchFolder scratch;
  const auto networks = static_cast<size_t>(state.range(0));
  const auto busy = static_cast<Testing::BusyNetworks::EBusy>(state.range(1));
  for (auto _ : state) {
    auto [backend, http, rooms] = BackendOfARun(scratch.Path);
    const std::string body =
        fmt::format(R"({{"token":"{}"}})", SignIn(http, AddressOf("127.9.2.1"), "busy").Token);
    std::optional<Testing::BusyNetworks> flood(std::in_place, http, busy, networks, "/statik",
                                               body);
    PingBeside(state, http, flood, std::chrono::seconds(3), std::chrono::seconds(15),
               "flood_answers_per_s");
    backend.reset();
  }
}

/// Each run of the backend in its own process is one, of seconds of the wall clock: what it
/// measures is the process's, not this one's.
void OnceOnTheWallClock(benchmark::internal::Benchmark* bench) {
  bench->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

BENCHMARK(BackendUnderACrowdOfRequests)
    ->ArgsProduct({{20, 100}, {0, 1, 2}})
    ->Apply(OnceOnTheWallClock);

BENCHMARK(BackendBesideMoreNetworksThanItHolds)
    ->ArgsProduct({{300, 600}, {0, 1, 2, 3}})
    ->Apply(OnceOnTheWallClock);

BENCHMARK(BackendUnderACrowdOfQuestions)
    ->Args({0, 5, 8, 0})
    ->Args({250, 5, 8, 0})
    ->Args({250, 20, 8, 0})
    ->Args({250, 5, 40, 0})
    ->Args({250, 5, 8, 1})
    ->Apply(OnceOnTheWallClock);

/// Strangers' links to the room service from `networks` /24s (127.60.0.0 and on), two addresses
/// of each at 32 links: of each address, a third never says hello, a third says hello with
/// nobody's token, and a third says what may not come before a hello; each comes back at once
/// when the service drops it. `kinds` keeps only some of those: 1 the silent, 2 the hellos, 4 the
/// words out of turn, the links shared among those kept.
class RoomStrangers {
 public:
  RoomStrangers(uint16_t port, size_t networks, int kinds = 7, size_t firstNetwork = 0)
      : _thread([this, port, networks, kinds, firstNetwork] {
          Flood(port, networks, kinds, firstNetwork);
        }) {}
  ~RoomStrangers() {
    _isDone = true;
    _thread.join();
  }
  size_t Returns() const { return _returns; }

 private:
  void Flood(uint16_t port, size_t networks, int kinds, size_t firstNetwork) {
    std::vector<int> kept;
    for (int kind = 0; kind < 3; ++kind) {
      if (kinds & (1 << kind)) kept.push_back(kind);
    }
    std::vector<std::unique_ptr<Testing::BarePeer>> links;
    for (size_t network = 0; network < networks; ++network) {
      for (int address = 1; address <= 2; ++address) {
        for (int link = 0; link < 32; ++link) {
          links.push_back(std::make_unique<Testing::BarePeer>(
              port, fmt::format("127.60.{}.{}", firstNetwork + network, address)));
        }
      }
    }
    std::vector<bool> hasSpoken(links.size());
    while (!_isDone) {
      for (size_t index = 0; index < links.size(); ++index) {
        Testing::BarePeer& link = *links[index];
        link.Serve([](const RoomMessage::ToClient&) {});
        if (link.IsLost) {
          link.Connect(port);
          hasSpoken[index] = false;
          ++_returns;
          continue;
        }
        const int kind = kept[index % kept.size()];
        if (!link.IsConnected || hasSpoken[index] || kind == 0) continue;
        if (kind == 1) {
          link.Say(RoomMessage::Hello{"1", fmt::format("s{}", index), "nobody's", "S", {}});
        } else {
          link.Say(RoomMessage::RaiseEvent{1, {std::vector<uint8_t>(512)}});
        }
        hasSpoken[index] = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::atomic<bool> _isDone = false;
  std::atomic<size_t> _returns = 0;
  std::thread _thread;
};

/// Rooms of an attacker's own, each a friends' match of two accounts of a network of its own
/// (127.80.0.0 and on): the host sends all that its allowance gives, 8 KiB every 8 ms, and the
/// guest reads slowly, taking in and acknowledging what came once every `readEvery` (never, if
/// zero). A guest that the service let go comes back at its next read, into its room by name, as
/// a returner may.
class RoomReaders {
 public:
  RoomReaders(uint16_t http, uint16_t port, size_t rooms, std::chrono::milliseconds readEvery)
      : _port(port), _readEvery(readEvery) {
    for (size_t room = 0; room < rooms; ++room) {
      const std::string network = fmt::format("127.80.{}.", room);
      Pair pair{SignIn(http, AddressOf(network + "1"), fmt::format("rh{}", room)),
                SignIn(http, AddressOf(network + "2"), fmt::format("rg{}", room))};
      pair.Match = Post(http, AddressOf(network + "1"), "/match/create/v2",
                        Json::Object({{"token", pair.HostWho.Token}, {"match_type", "pvp_friend"}}))
                       .GetText("match_id");
      pair.Host = std::make_unique<Testing::BarePeer>(port, network + "1");
      pair.Guest = std::make_unique<Testing::BarePeer>(port, network + "2");
      _pairs.push_back(std::move(pair));
    }
    _thread = std::thread([this] { Flood(); });
  }
  ~RoomReaders() {
    _isDone = true;
    _thread.join();
  }
  size_t Seated() const { return _seated; }
  /// What the hosts said, whether or not the service has taken it in yet.
  size_t SaidMegabytes() const { return _sent * PacketBytes / (1024 * 1024); }
  size_t Returns() const { return _returns; }

 private:
  static constexpr size_t PacketBytes = 8 * 1024;
  static RoomLobby Lobby() { return {"pvp_friend", ELobbyKind::Filtered}; }

  struct Pair {
    Testing::RoomFlood::Identity HostWho, GuestWho;
    std::string Match;
    std::unique_ptr<Testing::BarePeer> Host, Guest;
    bool HostSaid = false, GuestSaid = false, HostCreated = false, GuestJoined = false;
    bool IsHostSeated = false, IsGuestSeated = false;
  };

  void Flood() {
    const std::vector<uint8_t> payload(PacketBytes);
    auto nextRead = Clock::now();
    for (auto tick = Clock::now(); !_isDone; tick += std::chrono::milliseconds(8)) {
      const bool isReading = _readEvery.count() == 0 ? false : Clock::now() >= nextRead;
      if (isReading) nextRead = Clock::now() + _readEvery;
      for (Pair& pair : _pairs) {
        Testing::BarePeer& host = *pair.Host;
        Testing::BarePeer& guest = *pair.Guest;
        host.Serve([&](const RoomMessage::ToClient& message) {
          if (std::holds_alternative<RoomMessage::Joined>(message)) pair.IsHostSeated = true;
        });
        if (host.IsLost) {
          host.Connect(_port);
          pair.HostSaid = pair.HostCreated = pair.IsHostSeated = false;
          ++_returns;
          continue;
        }
        // Until seated, the guest reads as an honest one; after, only at its slow pace.
        const bool isGuestReading = !pair.IsGuestSeated || isReading;
        guest.IsDeaf = !isGuestReading;
        guest.Serve([&](const RoomMessage::ToClient& message) {
          if (std::holds_alternative<RoomMessage::Joined>(message)) {
            pair.IsGuestSeated = true;
            ++_seated;
          }
        });
        if (isGuestReading && guest.IsLost) {
          guest.Connect(_port);
          pair.GuestSaid = pair.GuestJoined = pair.IsGuestSeated = false;
          ++_returns;
        }
        if (!host.IsConnected) continue;
        if (!pair.HostSaid) {
          host.Say(RoomMessage::Hello{"1", pair.HostWho.UserId, pair.HostWho.Token, "H", {}});
          pair.HostSaid = true;
        } else if (host.IsWelcome && !pair.HostCreated) {
          host.Say(RoomMessage::CreateRoom{pair.Match, Testing::RoomFlood::AsVersus(), Lobby()});
          pair.HostCreated = true;
        }
        if (guest.IsConnected && !pair.GuestSaid) {
          guest.Say(RoomMessage::Hello{"1", pair.GuestWho.UserId, pair.GuestWho.Token, "G", {}});
          pair.GuestSaid = true;
        } else if (guest.IsWelcome && pair.IsHostSeated && !pair.GuestJoined) {
          guest.Say(RoomMessage::JoinRoom{pair.Match, false});
          pair.GuestJoined = true;
        }
        if (pair.IsHostSeated && pair.IsGuestSeated) {
          host.Say(RoomMessage::RaiseEvent{1, {payload}});
          ++_sent;
        }
      }
      std::this_thread::sleep_until(std::max(tick + std::chrono::milliseconds(8), Clock::now()));
    }
  }

  uint16_t _port;
  std::chrono::milliseconds _readEvery;
  std::vector<Pair> _pairs;
  std::atomic<bool> _isDone = false;
  std::atomic<size_t> _seated = 0, _sent = 0, _returns = 0;
  std::thread _thread;
};

/// Slow room readers against `orbitile-backend` in its own process: an attacker's rooms, each of
/// its own network, whose hosts send all that their allowance gives to guests that read slowly or
/// never, while a client pings every 50 ms and a pair meets and keeps up the master's beat; the
/// backend's memory is read every half second. Arguments: the attacker's rooms, the seconds that
/// the pair plays, and how often a slow guest reads, in milliseconds (0: never).
void BackendUnderSlowRoomReaders(benchmark::State& state) {
  RunBesideThePair(
      state, std::chrono::seconds(state.range(1)),
      [&](uint16_t http, uint16_t rooms) {
        return std::make_unique<RoomReaders>(http, rooms, static_cast<size_t>(state.range(0)),
                                             std::chrono::milliseconds(state.range(2)));
      },
      [&](const RoomReaders& readers) {
        state.counters["readers_seated"] = static_cast<double>(readers.Seated());
        state.counters["readers_back"] = static_cast<double>(readers.Returns());
        state.counters["said_MiB"] = static_cast<double>(readers.SaidMegabytes());
      });
}

BENCHMARK(BackendUnderSlowRoomReaders)
    ->Args({16, 20, 0})
    ->Args({100, 20, 0})
    ->Args({100, 20, 500})
    ->Args({100, 60, 0})
    ->Args({100, 60, 500})
    ->Args({100, 180, 500})
    ->Apply(OnceOnTheWallClock);

/// A thread that takes a turn every `every` until it goes or is stopped: declared last of its
/// owner's members, it stops before the rest of them go.
class Turns {
 public:
  Turns(std::chrono::milliseconds every, std::function<void()> turn)
      : _thread([this, every, turn = std::move(turn)] {
          for (auto tick = Clock::now(); !_isDone; tick += every) {
            turn();
            std::this_thread::sleep_until(std::max(tick + every, Clock::now()));
          }
        }) {}
  ~Turns() { Stop(); }

  void Stop() {
    _isDone = true;
    if (_thread.joinable()) _thread.join();
  }

 private:
  std::atomic<bool> _isDone = false;
  std::thread _thread;
};

/// Links of signed-in players, each of a network of its own (127.110.0.0/24 and on), that ask for
/// echoes in order as fast as `perLink` a second and never acknowledge anything, so that every
/// answer waits for them: the service weighs what waits by its bytes, and an echo's are few. Each
/// link comes back afresh every `cycle`, as one that the service dropped or let time out.
class DeafEchoers {
 public:
  DeafEchoers(uint16_t http, uint16_t port, size_t links, double perLink,
              std::chrono::milliseconds cycle)
      : _port(port), _perLink(perLink), _cycle(cycle) {
    for (size_t index = 0; index < links; ++index) {
      const std::string from = fmt::format("127.{}.{}.1", 110 + index / 250, index % 250);
      _members.push_back({from, SignIn(http, AddressOf(from), fmt::format("e{}", index))});
    }
    const auto perDatagram = static_cast<size_t>(ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS);
    _turns.emplace(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::duration<double>(static_cast<double>(perDatagram) / _perLink)),
                   [this] { Flood(); });
  }
  size_t Asked() const { return _asked; }
  size_t Returns() const { return _returns; }

 private:
  struct Member {
    std::string From;
    Testing::RoomFlood::Identity Who;
    std::unique_ptr<Testing::BarePeer> Link;
    Clock::time_point Since;
    bool HasSaidHello = false, IsDeaf = false;
  };

  void Flood() {
    static const RoomPacket echo = RoomMessage::EncodeToService(RoomMessage::Echo{7});
    const auto perDatagram = static_cast<size_t>(ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS);
    for (Member& member : _members) {
      if (!member.Link || Clock::now() - member.Since > _cycle) {
        member.Link = std::make_unique<Testing::BarePeer>(_port, member.From);
        member.Since = Clock::now();
        member.HasSaidHello = member.IsDeaf = false;
        ++_returns;
      }
      Testing::BarePeer& link = *member.Link;
      if (!member.IsDeaf) {
        link.Serve([](const RoomMessage::ToClient&) {});
        if (link.IsConnected && !member.HasSaidHello) {
          link.Say(RoomMessage::Hello{"1", member.Who.UserId, member.Who.Token, "E", {}});
          member.HasSaidHello = true;
        }
        member.IsDeaf = link.IsWelcome;
        link.IsDeaf = member.IsDeaf;
        continue;
      }
      std::vector<uint8_t> commands;
      for (size_t index = 0; index < perDatagram; ++index) {
        ENetProtocol command{};
        command.header.command = static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_SEND_RELIABLE) |
                                 static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
        command.header.reliableSequenceNumber = htons(link.NextReliable());
        command.sendReliable.dataLength = htons(static_cast<uint16_t>(echo.size()));
        const auto* bytes = reinterpret_cast<const uint8_t*>(&command);
        commands.insert(commands.end(), bytes, bytes + sizeof command.sendReliable);
        commands.insert(commands.end(), echo.begin(), echo.end());
      }
      link.SendDatagram(commands);
      _asked += perDatagram;
    }
  }

  uint16_t _port;
  double _perLink;
  std::chrono::milliseconds _cycle;
  std::vector<Member> _members;
  std::atomic<size_t> _asked = 0, _returns = 0;
  std::optional<Turns> _turns;
};

/// Echoes that wait for links that never acknowledge them, against `orbitile-backend` in its own
/// process, while a client pings every 50 ms and the honest pair meets and keeps up the master's
/// beat; the backend's memory is read every half second. Arguments: the links, the echoes that
/// each asks for in a second, the seconds after which each comes back afresh, and the seconds that
/// the pair plays.
void BackendUnderDeafEchoers(benchmark::State& state) {
  RunBesideThePair(
      state, std::chrono::seconds(state.range(3)),
      [&](uint16_t http, uint16_t rooms) {
        return std::make_unique<DeafEchoers>(http, rooms, static_cast<size_t>(state.range(0)),
                                             static_cast<double>(state.range(1)),
                                             std::chrono::seconds(state.range(2)));
      },
      [&](const DeafEchoers& echoers) {
        state.counters["echoes_asked"] = static_cast<double>(echoers.Asked());
        state.counters["echoers_back"] = static_cast<double>(echoers.Returns());
      });
}

BENCHMARK(BackendUnderDeafEchoers)
    ->Args({32, 32000, 8, 20})
    ->Args({64, 32000, 8, 20})
    ->Args({64, 128000, 8, 20})
    ->Args({200, 32000, 8, 20})
    ->Args({32, 32000, 30, 20})
    ->Args({200, 32000, 8, 60})
    ->Args({200, 32000, 8, 180})
    ->Apply(OnceOnTheWallClock);

/// Serves `link` until `heard` says so of a message that came, or `seconds` pass: whether it did.
template <typename Predicate>
bool HearWithin(Testing::BarePeer& link, Predicate heard, double seconds = 2) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  bool isHeard = false;
  while (!isHeard && !link.IsLost && Clock::now() < end) {
    link.Serve([&](const RoomMessage::ToClient& message) { isHeard = isHeard || heard(message); });
    if (!isHeard) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return isHeard;
}

/// A new link from `from`, let in as `who`; empty if the service never welcomed it.
std::unique_ptr<Testing::BarePeer> LetIn(uint16_t port, const std::string& from,
                                         const Testing::RoomFlood::Identity& who) {
  auto link = std::make_unique<Testing::BarePeer>(port, from);
  while (!link->IsConnected && !link->IsLost) {
    link->Serve([](const RoomMessage::ToClient&) {});
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  link->Say(RoomMessage::Hello{"1", who.UserId, who.Token, "R", {}});
  if (!HearWithin(*link, [](const auto& message) {
        const auto* welcome = std::get_if<RoomMessage::Welcome>(&message);
        return welcome && welcome->IsAuthenticated;
      }))
    return nullptr;
  return link;
}

/// Whether `link`'s entry was taken: it was seated, rather than refused.
bool IsSeated(Testing::BarePeer& link) {
  bool isSeated = false;
  HearWithin(link, [&](const RoomMessage::ToClient& message) {
    isSeated = std::holds_alternative<RoomMessage::Joined>(message);
    return isSeated || std::holds_alternative<RoomMessage::EntryFailed>(message);
  });
  return isSeated;
}

/// The players of one party that leaves rooms behind: a host, its guest and a third who tries
/// to come in too, all of one network.
struct RoomLeaver {
  std::string Network;
  Testing::RoomFlood::Identity Host, Guest, Third;
  std::vector<std::string> Matches;
};

/// Rooms left behind, against `orbitile-backend` in its own process: round after round, a host
/// makes a friends' match and opens its room with lobby keys of a given size, its guest comes in,
/// a third player tries to, and both links break without a goodbye, so that the room waits for
/// them; the host's next link tries to open the room again and comes back into it, and breaks
/// too. Meanwhile a client pings every 50 ms and the honest pair meets and keeps up the master's
/// beat. At the end the host of the first party tries to come back into its last four rooms: the
/// service keeps two an account. Arguments: the parties, each of a network of its own (one: one
/// host and one guest account for every round), the bytes of the room's lobby key (0: at the
/// bound that a room may hold, 1: one past it), the length of its lobby's name (0: the friends'
/// lobby; any other the game server refuses, and past 256 the service does), and the seconds that
/// the pair plays.
void BackendUnderRoomsLeftBehind(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchFolder scratch;
  const auto parties = static_cast<size_t>(state.range(0));
  const size_t roomBytes =
      MaxRoomTableBytes - WireCodec::Encode(Testing::RoomFlood::AsVersus().Properties).size();
  const size_t keyBytes = state.range(1) == 0   ? roomBytes
                          : state.range(1) == 1 ? roomBytes + 1
                                                : static_cast<size_t>(state.range(1));
  const RoomLobby lobby{state.range(2) == 0 ? std::string("Pvp_friend")
                                            : std::string(static_cast<size_t>(state.range(2)), 'l'),
                        ELobbyKind::Filtered};
  const RoomOptions options =
      Testing::RoomFlood::AsVersus({true, {}, {std::string(keyBytes, 'k')}});
  for (auto _ : state) {
    auto [backend, http, rooms] = BackendOfARun(scratch.Path);
    std::vector<RoomLeaver> leavers;
    for (size_t party = 0; party < parties; ++party) {
      const std::string network = fmt::format("127.90.{}.", party);
      const auto signIn = [&](const char* role) {
        return SignIn(http, AddressOf(network + "1"), fmt::format("{}{}", role, party));
      };
      leavers.push_back({network, signIn("lh"), signIn("lg"), signIn("lt"), {}});
    }
    const HonestPair pair = SignInTheHonestPair(http);
    ProcessSampler sampler(backend->ProcessId());
    std::optional<Pinger> pinger(std::in_place, http);
    std::atomic<bool> isDone = false;
    size_t rounds = 0, made = 0, seated = 0, thirdsSeated = 0, remade = 0, returned = 0;
    std::thread leaving([&] {
      for (; !isDone; ++rounds) {
        RoomLeaver& leaver = leavers[rounds % leavers.size()];
        const uint32_t from = AddressOf(leaver.Network + "1");
        const std::string match =
            Post(http, from, "/match/create/v2",
                 Json::Object({{"token", leaver.Host.Token}, {"match_type", "pvp_friend"}}))
                .GetText("match_id");
        leaver.Matches.push_back(match);
        const auto host = LetIn(rooms, leaver.Network + "1", leaver.Host);
        const auto guest = LetIn(rooms, leaver.Network + "2", leaver.Guest);
        const auto third = LetIn(rooms, leaver.Network + "3", leaver.Third);
        if (!host || !guest || !third) continue;
        host->Say(RoomMessage::CreateRoom{match, options, lobby});
        if (!IsSeated(*host)) continue;
        ++made;
        guest->Say(RoomMessage::JoinRoom{match, false});
        seated += IsSeated(*guest);
        third->Say(RoomMessage::JoinRoom{match, false});
        thirdsSeated += IsSeated(*third);
        host->Drop();
        guest->Drop();
        third->Drop();
        for (auto* link : {host.get(), guest.get(), third.get()}) link->Serve();
        // Back on a new link: the room is there to come back to, not to open again.
        const auto again = LetIn(rooms, leaver.Network + "1", leaver.Host);
        if (!again) continue;
        again->Say(RoomMessage::CreateRoom{match, options, lobby});
        remade += IsSeated(*again);
        again->Say(RoomMessage::JoinRoom{match, true});
        returned += IsSeated(*again);
        again->Drop();
        again->Serve();
      }
    });
    const Testing::RoomFlood::Report report =
        PairBeside(rooms, pair, std::chrono::seconds(3), std::chrono::seconds(state.range(3)))
            .Run();
    isDone = true;
    leaving.join();
    // Links that broke are noticed only at their time-out: the rooms wait once they are.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    size_t keptOfTheLast = 0;
    const RoomLeaver& first = leavers.front();
    for (size_t back = 1; back <= std::min<size_t>(4, first.Matches.size()); ++back) {
      const auto link = LetIn(rooms, first.Network + "1", first.Host);
      if (!link) continue;
      link->Say(RoomMessage::JoinRoom{first.Matches[first.Matches.size() - back], true});
      keptOfTheLast += IsSeated(*link);
      link->SayGoodbye();
      link->Serve();
    }
    ReportTheRun(state, report, sampler, *pinger, *backend);
    state.counters["rounds"] = static_cast<double>(rounds);
    state.counters["rooms_made"] = static_cast<double>(made);
    state.counters["guests_seated"] = static_cast<double>(seated);
    state.counters["thirds_seated"] = static_cast<double>(thirdsSeated);
    state.counters["made_again"] = static_cast<double>(remade);
    state.counters["hosts_back"] = static_cast<double>(returned);
    state.counters["kept_of_the_last_4"] = static_cast<double>(keptOfTheLast);
    backend.reset();
  }
}

BENCHMARK(BackendUnderRoomsLeftBehind)
    ->ArgsProduct({{1, 64}, {0, 1, 4000}, {0}, {60}})
    ->Args({64, 0, 256, 20})
    ->Args({64, 0, 257, 20})
    ->Args({1, 0, 0, 180})
    ->Args({64, 0, 0, 180})
    ->Apply(OnceOnTheWallClock);

/// How the links of `IdlePeers` stand idle, once let in.
enum class EIdleKind : int64_t {
  /// A hello, and nothing after it.
  Hello,
  /// A hello, then a join of a room that does not exist.
  JoinOfNothing,
  /// Alone in the room of a friends' match of its own, silent.
  Alone,
  /// Two of them in the room of a friends' match, both silent.
  Paired,
  /// In pairs as `Paired`, one of each asking again and again for the packet that it sent last,
  /// as much as its allowance of repeats gives, and more.
  Repeating,
};

/// Links that stand idle, `perAddress` of each address (127.120.0.1, 127.120.1.1 and on, each of
/// a /24 of its own), each signed in as a player of its own from a network of its own. A link
/// that the service drops stays away.
class IdlePeers {
 public:
  IdlePeers(uint16_t http, uint16_t port, size_t addresses, size_t perAddress, EIdleKind kind)
      : _kind(kind) {
    for (size_t address = 0; address < addresses; ++address) {
      for (size_t index = 0; index < perAddress; ++index) {
        const size_t player = address * perAddress + index;
        const uint32_t own =
            AddressOf(fmt::format("127.{}.{}.1", 130 + player / 250, player % 250));
        Member member{.From = fmt::format("127.120.{}.1", address),
                      .Who = SignIn(http, own, fmt::format("i{}", player))};
        const bool isHost = kind == EIdleKind::Alone || index % 2 == 0;
        if (kind >= EIdleKind::Alone && isHost) {
          member.Who.Match =
              Post(http, own, "/match/create/v2",
                   Json::Object({{"token", member.Who.Token}, {"match_type", "pvp_friend"}}))
                  .GetText("match_id");
        } else if (kind >= EIdleKind::Paired) {
          member.Who.Match = _members.back().Who.Match;
          member.IsGuest = true;
        }
        member.Link = std::make_unique<Testing::BarePeer>(port, member.From);
        _members.push_back(std::move(member));
      }
    }
    _turns.emplace(std::chrono::milliseconds(10), [this] { Stand(); });
  }
  size_t Seated() const { return _seated; }
  size_t Lost() const { return _lost; }
  size_t RepeatsSent() const { return _repeats; }

 private:
  struct Member {
    std::string From;
    Testing::RoomFlood::Identity Who;
    bool IsGuest = false;
    std::unique_ptr<Testing::BarePeer> Link;
    bool HasSaidHello = false, HasEntered = false, IsSeated = false, IsLost = false;
  };

  void Stand() {
    for (size_t index = 0; index < _members.size(); ++index) {
      Member& member = _members[index];
      Testing::BarePeer& link = *member.Link;
      if (member.IsLost) continue;
      link.Serve([&](const RoomMessage::ToClient& message) {
        if (std::holds_alternative<RoomMessage::Joined>(message) && !member.IsSeated) {
          member.IsSeated = true;
          ++_seated;
        }
      });
      if (link.IsLost) {
        member.IsLost = true;
        ++_lost;
        continue;
      }
      if (!link.IsConnected) continue;
      if (!member.HasSaidHello) {
        link.Say(RoomMessage::Hello{"1", member.Who.UserId, member.Who.Token, "I", {}});
        member.HasSaidHello = true;
      } else if (link.IsWelcome && !member.HasEntered && _kind != EIdleKind::Hello) {
        const RoomLobby lobby{"Pvp_friend", ELobbyKind::Filtered};
        if (_kind == EIdleKind::JoinOfNothing) {
          link.Say(RoomMessage::JoinRoom{fmt::format("nothing{}", index), false});
        } else if (!member.IsGuest) {
          link.Say(RoomMessage::CreateRoom{member.Who.Match,
                                           Testing::RoomFlood::AsVersus({false, {}, {}}), lobby});
        } else if (_members[index - 1].IsSeated) {
          link.Say(RoomMessage::JoinRoom{member.Who.Match, false});
        } else {
          continue;
        }
        member.HasEntered = true;
      } else if (_kind == EIdleKind::Repeating && member.IsSeated && member.IsGuest) {
        // Each one acknowledged again, which brings nothing new.
        const uint16_t last = link.NextReliable(false);
        std::vector<uint8_t> commands;
        for (size_t each = 0; each < ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS; ++each) {
          ENetProtocol command{};
          command.header.command = static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_SEND_RELIABLE) |
                                   static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
          command.header.reliableSequenceNumber = htons(last);
          const auto* bytes = reinterpret_cast<const uint8_t*>(&command);
          commands.insert(commands.end(), bytes, bytes + sizeof command.sendReliable);
        }
        link.SendDatagram(commands);
        _repeats += ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS;
      }
    }
  }

  EIdleKind _kind;
  std::vector<Member> _members;
  std::atomic<size_t> _seated = 0, _lost = 0, _repeats = 0;
  std::optional<Turns> _turns;
};

/// Every second from 3 s on, a newcomer of `from` and one of another address, each signed in
/// from a network of its own, open the room of a friends' match of their own and go; counted,
/// those refused.
class Newcomers {
 public:
  Newcomers(uint16_t http, uint16_t rooms, std::string from)
      : _turns(std::chrono::seconds(1), [this, http, rooms, from] { Come(http, rooms, from); }) {}

  void Stop() { _turns.Stop(); }

  /// Once stopped.
  void Report(benchmark::State& state) const {
    state.counters["newcomers"] = _count;
    state.counters["refused_of_the_idle_address"] = _refusedOfFrom;
    state.counters["refused_of_another"] = _refusedOfAnother;
    state.counters["newcomer_longest_s"] = _longest;
  }

 private:
  void Come(uint16_t http, uint16_t rooms, const std::string& from) {
    if (Clock::now() < _firstAt) return;
    for (const bool isOfFrom : {true, false}) {
      const auto start = Clock::now();
      const int index = _count++;
      const uint32_t own = AddressOf(fmt::format("127.71.{}.1", index));
      const auto who = SignIn(http, own, fmt::format("nc{}", index));
      const std::string match =
          Post(http, own, "/match/create/v2",
               Json::Object({{"token", who.Token}, {"match_type", "pvp_friend"}}))
              .GetText("match_id");
      const auto link = LetIn(rooms, isOfFrom ? from : "127.72.0.1", who);
      bool isSeated = false;
      if (link) {
        link->Say(RoomMessage::CreateRoom{match,
                                          Testing::RoomFlood::AsVersus({false, {}, {}}),
                                          {"Pvp_friend", ELobbyKind::Filtered}});
        isSeated = IsSeated(*link);
        link->SayGoodbye();
        link->Serve();
      }
      if (!isSeated) ++(isOfFrom ? _refusedOfFrom : _refusedOfAnother);
      _longest = std::max(_longest, std::chrono::duration<double>(Clock::now() - start).count());
    }
  }

  const Clock::time_point _firstAt = Clock::now() + std::chrono::seconds(3);
  int _count = 0, _refusedOfFrom = 0, _refusedOfAnother = 0;
  double _longest = 0;
  Turns _turns;
};

/// A crowd of `Links` beside newcomers of `from` and of another address (`Newcomers`), in the runs
/// of `RunBesideThePair`: `make` makes the crowd, given the ports of the game server and of the
/// room service, and `tell` reports what it did, after the newcomers' counts.
template <typename Links, typename Make, typename Tell>
void RunBesideNewcomers(benchmark::State& state, std::chrono::seconds play, const std::string& from,
                        const Make& make, const Tell& tell) {
  struct Crowd {
    Links Members;
    Newcomers Coming;
  };
  RunBesideThePair(
      state, play,
      [&](uint16_t http, uint16_t rooms) {
        return std::unique_ptr<Crowd>(new Crowd{make(http, rooms), {http, rooms, from}});
      },
      [&](Crowd& crowd) {
        crowd.Coming.Stop();
        crowd.Coming.Report(state);
        tell(crowd.Members);
      });
}

/// Idle links against `orbitile-backend` in its own process, beside newcomers of the first idle
/// address and of another (`Newcomers`): none may be refused while an idle link could make way.
/// Arguments: the idle addresses, the links of each, the kind (`EIdleKind`), and the seconds that
/// the pair plays.
void BackendBesideIdlePeers(benchmark::State& state) {
  RunBesideNewcomers<IdlePeers>(
      state, std::chrono::seconds(state.range(3)), "127.120.0.1",
      [&](uint16_t http, uint16_t rooms) {
        return IdlePeers(http, rooms, static_cast<size_t>(state.range(0)),
                         static_cast<size_t>(state.range(1)),
                         static_cast<EIdleKind>(state.range(2)));
      },
      [&](const IdlePeers& idle) {
        state.counters["idle_seated"] = static_cast<double>(idle.Seated());
        state.counters["idle_lost"] = static_cast<double>(idle.Lost());
        state.counters["repeats_sent"] = static_cast<double>(idle.RepeatsSent());
      });
}

BENCHMARK(BackendBesideIdlePeers)
    ->ArgsProduct({{1}, {32}, {0, 1, 2, 3, 4}, {40}})
    ->ArgsProduct({{8}, {32}, {0, 1, 2, 3, 4}, {40}})
    ->Apply(OnceOnTheWallClock);

/// Links that open and leave at once, over and over, one socket on each of `networks` /24s
/// (127.160.0.7, 127.160.1.7 and on): each is let go as soon as its handshake is through, before
/// a word and without a goodbye, and opened afresh, so that the service holds places for links
/// that never say hello, which cost nothing, until they make way or their time to say it is out.
class LinksLeftAtOnce {
 public:
  LinksLeftAtOnce(uint16_t port, size_t networks) {
    for (size_t index = 0; index < networks; ++index) {
      _links.push_back(std::make_unique<Testing::BarePeer>(
          port, fmt::format("127.{}.{}.7", 160 + index / 250, index % 250)));
    }
    _turns.emplace(std::chrono::milliseconds(5), [this, port] { Open(port); });
  }
  size_t Opened() const { return _opened; }

 private:
  void Open(uint16_t port) {
    for (const auto& link : _links) {
      link->Serve([](const RoomMessage::ToClient&) {});
      if (!link->IsConnected && !link->IsLost) continue;
      link->Connect(port);
      ++_opened;
    }
  }

  std::vector<std::unique_ptr<Testing::BarePeer>> _links;
  std::atomic<size_t> _opened = 0;
  std::optional<Turns> _turns;
};

/// Links opened and left at once (`LinksLeftAtOnce`) against `orbitile-backend` in its own
/// process, beside newcomers of the first of their addresses and of another (`Newcomers`): a
/// newcomer that has said hello is on its way into its room, and none of those links may push it
/// out. Arguments: the links' networks, and the seconds that the pair plays.
void BackendBesideLinksLeftAtOnce(benchmark::State& state) {
  RunBesideNewcomers<LinksLeftAtOnce>(
      state, std::chrono::seconds(state.range(1)), "127.160.0.7",
      [&](uint16_t, uint16_t rooms) {
        return LinksLeftAtOnce(rooms, static_cast<size_t>(state.range(0)));
      },
      [&](const LinksLeftAtOnce& links) {
        state.counters["links_opened"] = static_cast<double>(links.Opened());
      });
}

BENCHMARK(BackendBesideLinksLeftAtOnce)->Args({64, 20})->Args({600, 20})->Apply(OnceOnTheWallClock);

/// What a crowd floods the room service with, from rooms of its own friends' matches, in
/// `BackendUnderAFloodOfOneKind`: each a kind that the service holds or passes on.
enum class EFloodKind : int64_t {
  /// Properties of its room, as much as a room may hold, each change passed on to the room.
  Properties,
  /// Offers of a snapshot of 1 KB that nobody waits for, passed on to the room.
  SnapshotOffers,
  /// Objects made in the room, a name of 1 KB, passed on to it.
  Instantiations,
  /// Checks for the game server of a match that nobody else is in.
  Checks,
};

/// Against `orbitile-backend` in its own process, a crowd of signed-in players, each of a network
/// of its own, opens the room of a friends' match that it made and says one kind of thing in it
/// as fast as the service takes it, 5 packets every 10 ms, while the honest pair meets in its room
/// and keeps up the master's beat and a client pings. Measured: what the honest saw, and the
/// backend's memory and busiest thread, read every half second. Arguments: the crowd's networks,
/// the seconds that the pair plays, and the kind (`EFloodKind`).
void BackendUnderAFloodOfOneKind(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchFolder scratch;
  const auto networks = static_cast<size_t>(state.range(0));
  const auto kind = static_cast<EFloodKind>(state.range(2));
  const RoomLobby lobby{"Pvp_friend", ELobbyKind::Filtered};
  const auto burst = [&](const Testing::RoomFlood::Identity& who, int said) {
    std::vector<RoomMessage::ToService> packets;
    if (said == 0) {
      packets.emplace_back(RoomMessage::CreateRoom{
          who.Match, Testing::RoomFlood::AsVersus({false, {}, {"k"}}), lobby});
      return packets;
    }
    for (int packet = said; packet < said + 5; ++packet) {
      switch (kind) {
        case EFloodKind::Properties:
          packets.emplace_back(RoomMessage::SetProperties{
              {{fmt::format("p{}", packet % 60), std::string(100, 'p')}}});
          break;
        case EFloodKind::SnapshotOffers:
          packets.emplace_back(RoomMessage::RaiseEvent{
              MatchRules::MatchEventCode,
              {uint8_t{MatchRules::RejoinSnapshotEventKind}, std::string(1000, 's')},
              EReceivers::All});
          break;
        case EFloodKind::Instantiations:
          packets.emplace_back(RoomMessage::Instantiate{std::string(1000, 'i')});
          break;
        case EFloodKind::Checks:
          packets.emplace_back(RoomMessage::RaiseEvent{
              102, {int32_t{1006}, int32_t{packet}}, EReceivers::Others, true});
          break;
      }
    }
    return packets;
  };
  for (auto _ : state) {
    // Ended with each run, as the others are, so that no run inherits another's memory.
    const BackendProcess backend(scratch.Path, false, HttpAt(), RoomsAt());
    const uint16_t http = backend.HttpPort();
    auto crowd = SignInFromNetworksOfTheirOwn(http, networks, "crowd");
    for (size_t index = 0; index < crowd.size(); ++index) {
      const uint32_t from = AddressOf(fmt::format("127.{}.{}.1", 20 + index / 250, index % 250));
      crowd[index].Match =
          Post(http, from, "/match/create/v2",
               Json::Object({{"token", crowd[index].Token}, {"match_type", "pvp_friend"}}))
              .GetText("match_id");
    }
    const auto [host, guest, match] = SignInTheHonestPair(http);
    ProcessSampler sampler(backend.ProcessId());
    Pinger pinger(http);
    const Testing::RoomFlood flood{.Port = RoomsPortOf(backend),
                                   .Networks = networks,
                                   .CrowdThreads = 3,
                                   .Play = std::chrono::seconds(state.range(1)),
                                   .CrowdMember = [&](size_t index) { return crowd[index]; },
                                   .Burst = burst,
                                   .Host = host,
                                   .Guest = guest,
                                   .RoomName = match,
                                   .IsGuestBySearch = true};
    const Testing::RoomFlood::Report report =
        ReportTheRun(state, flood.Run(), sampler, pinger, backend);
    state.counters["crowd_packets"] = static_cast<double>(report.CrowdPackets);
    state.counters["crowd_welcomes"] = static_cast<double>(report.CrowdWelcomes);
  }
}

BENCHMARK(BackendUnderAFloodOfOneKind)
    ->ArgsProduct({{100}, {30}, {0, 1, 2, 3}})
    ->Args({100, 90, 0})
    ->Args({100, 90, 2})
    ->Args({100, 180, 0})
    ->Apply(OnceOnTheWallClock);

/// Both fronts flooded at once, against `orbitile-backend` in its own process: over HTTP, 200
/// connections of one /24 that send a head a byte every 10 ms and 50 networks that ask for the
/// sheets back to back; at the room service, a crowd of accounts of networks of their own that ask
/// the game server all that their allowance gives, and strangers of 4 networks that hold 256 links
/// silent, with nobody's hello or saying what they may not. Meanwhile the honest: a client that
/// pings every 50 ms, a newcomer of a network of its own each second that signs in and makes a
/// match, and a pair that meets in its room and keeps up the master's beat. Measured: what the
/// honest saw, and the backend's memory and threads, read every half second. Arguments: the room
/// service's crowd, the seconds that the pair plays, and which of the other floods come: 1 the slow
/// senders, 2 the sheets' crowd, 4 the strangers; 8, 16 or 32 the strangers of one kind alone, the
/// silent, the hellos or the words out of turn; 64 with those, four such crowds at once, each
/// of four /24s of its own and on a thread of its own; and 128, the pair's links of the addresses
/// of the first crowd, as players behind one address with it.
void BackendUnderEveryFloodAtOnce(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchFolder scratch;
  const auto askers = static_cast<size_t>(state.range(0));
  const int64_t floods = state.range(2);
  for (auto _ : state) {
    auto [backend, http, rooms] = BackendOfARun(scratch.Path);
    const pid_t process = backend->ProcessId();
    const auto askerAccounts = SignInFromNetworksOfTheirOwn(http, askers, "asker");
    const auto [host, guest, match] = SignInTheHonestPair(http);
    ProcessSampler sampler(process);
    std::atomic<bool> isDone = false;
    std::string head = "GET /ping HTTP/1.1\r\n";
    for (int index = 0; index < 4000; ++index) head += "X-Slow: y\r\n";
    std::optional<SlowSenders> slow;
    if (floods & 1) slow.emplace(http, 0x7F323200, 200, SlowScript{head}, true);
    std::optional<RequestCrowd> crowd;
    if (floods & 2) crowd.emplace(http, 50, "/statik");
    std::vector<std::unique_ptr<RoomStrangers>> strangers;
    const int strangerKinds = (floods & 4) ? 7 : static_cast<int>((floods >> 3) & 7);
    for (size_t crowdOf = 0; strangerKinds && crowdOf < ((floods & 64) ? 4u : 1u); ++crowdOf)
      strangers.push_back(std::make_unique<RoomStrangers>(rooms, 4, strangerKinds, 4 * crowdOf));

    std::optional<Pinger> pinger(std::in_place, http);
    double newcomerLongest = 0;
    int newcomersRefused = 0, newcomers = 0;
    std::thread newcomer([&] {
      for (auto tick = Clock::now(); !isDone; tick += std::chrono::seconds(1)) {
        const auto start = Clock::now();
        const uint32_t from = AddressOf(fmt::format("127.70.{}.1", newcomers++));
        try {
          const auto player = SignIn(http, from, fmt::format("newcomer{}", newcomers));
          Post(http, from, "/match/create/v2",
               Json::Object({{"token", player.Token}, {"match_type", "pvp"}}))
              .GetText("match_id");
          newcomerLongest = std::max(newcomerLongest,
                                     std::chrono::duration<double>(Clock::now() - start).count());
        } catch (const std::exception&) {
          ++newcomersRefused;
        }
        std::this_thread::sleep_until(std::max(tick + std::chrono::seconds(1), Clock::now()));
      }
    });
    const Testing::RoomFlood flood{
        .Port = rooms,
        .Networks = askers,
        .PacketsPerBurst = 5,
        .CrowdThreads = 2,
        .Lead = std::chrono::seconds(3),
        .Play = std::chrono::seconds(state.range(1)),
        .CrowdMember = [&](size_t index) { return askerAccounts[index]; },
        .Host = host,
        .Guest = guest,
        .HostFrom = (floods & 128) ? "127.60.0.1" : "127.1.0.1",
        .GuestFrom = (floods & 128) ? "127.60.0.2" : "127.1.1.1",
        .RoomName = match,
        .IsGuestBySearch = true};
    const Testing::RoomFlood::Report report = flood.Run();
    const size_t answered = crowd ? crowd->Answered() : 0;
    const size_t slowReturns = slow ? slow->Reconnects() : 0;
    size_t strangersReturns = 0;
    for (const auto& each : strangers) strangersReturns += each->Returns();
    isDone = true;
    pinger->Stop();
    newcomer.join();
    sampler.Stop();
    slow.reset();
    crowd.reset();
    strangers.clear();
    pinger->Report(state);
    state.counters["newcomers"] = newcomers;
    state.counters["newcomers_refused"] = newcomersRefused;
    state.counters["newcomer_longest_s"] = newcomerLongest;
    ReportPair(state, report, *backend);
    state.counters["sheets_answered"] = static_cast<double>(answered);
    state.counters["slow_closed_and_back"] = static_cast<double>(slowReturns);
    state.counters["strangers_dropped_and_back"] = static_cast<double>(strangersReturns);
    sampler.Report(state);
    state.counters["backend_log_KB"] = static_cast<double>(backend->Log().size()) / 1000;
    backend.reset();
  }
}

BENCHMARK(BackendUnderEveryFloodAtOnce)
    ->Args({100, 20, 7})
    ->Args({200, 60, 7})
    ->Args({200, 60, 5})
    ->Args({200, 180, 7})
    ->Args({200, 600, 7})
    ->Args({100, 20, 0})
    ->Args({0, 20, 1})
    ->Args({0, 20, 2})
    ->Args({0, 20, 4})
    ->Args({0, 20, 8})
    ->Args({0, 20, 16})
    ->Args({0, 20, 32})
    ->Args({0, 20, 80})
    ->Args({0, 20, 96})
    ->Args({0, 20, 132})
    ->Args({0, 20, 144})
    ->Apply(OnceOnTheWallClock);

/// The room service asks the game server under the lock that the HTTP front's answering threads
/// take for every request: a crowd of networks asks for a costly path back to back over HTTP while
/// a smaller crowd of the room service asks its questions, and an honest pair meets and keeps up
/// the master's beat. Arguments: the HTTP crowd's networks, an index into `CrowdPaths`, and the
/// room service's crowd.
void RoomServiceBehindACrowdOfRequests(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchFolder scratch;
  const auto networks = static_cast<size_t>(state.range(0));
  const std::string path = CrowdPaths[state.range(1)];
  const auto askers = static_cast<size_t>(state.range(2));
  for (auto _ : state) {
    auto [backend, http, rooms] = BackendOfARun(scratch.Path);
    const auto askerAccounts = SignInFromNetworksOfTheirOwn(http, askers, "asker");
    std::optional<RequestCrowd> crowd(std::in_place, http, networks, path);
    const auto [host, guest, match] = SignInTheHonestPair(http);
    const Testing::RoomFlood flood{
        .Port = rooms,
        .Networks = askers,
        .PacketsPerBurst = 5,
        .CrowdThreads = 2,
        .Play = std::chrono::seconds(10),
        .CrowdMember = [&](size_t index) { return askerAccounts[index]; },
        .Host = host,
        .Guest = guest,
        .RoomName = match,
        .IsGuestBySearch = true};
    const size_t answeredBefore = crowd->Answered();
    const auto begun = Clock::now();
    const Testing::RoomFlood::Report report = flood.Run();
    state.counters["crowd_answers_per_s"] =
        static_cast<double>(crowd->Answered() - answeredBefore) /
        std::chrono::duration<double>(Clock::now() - begun).count();
    crowd.reset();
    ReportPair(state, report, *backend);
    backend.reset();
  }
}

BENCHMARK(RoomServiceBehindACrowdOfRequests)
    ->Args({0, 0, 20})
    ->Args({100, 0, 20})
    ->Args({100, 2, 20})
    ->Args({100, 1, 20})
    ->Args({100, 0, 250})
    ->Apply(OnceOnTheWallClock);

/// What each datagram of `DatagramCrowd` carries, as a peer that writes its own datagrams may.
enum class EDatagramKind : int64_t {
  /// One reliable packet of 1.3 KB, said through the link's own ENet: an event in the sender's own
  /// room.
  InOrder,
  /// Empty reliable packets numbered at the last taken, each of which ENet acknowledges again.
  Behind,
  /// Reliable packets of 1.3 KB numbered after one never sent, within what the service holds.
  AheadOfAGap,
  /// Empty unreliable packets, which the service drops unread.
  Unreliable,
  /// Acknowledgements of packets that the service never sent.
  StrayAcknowledgements,
  /// Pings, each of which ENet acknowledges.
  Pings,
  /// Packets of 64 KiB begun, numbered next, one piece of each sent, and none finished: ENet
  /// makes room for each whole at its first piece.
  PacketsBegun,
  /// Pings from a link that signed in with a forged session and acknowledged nothing after: the
  /// service lets it go, and ENet keeps it until its goodbye has gone out. Each link comes back
  /// on a new one after 4 s, before the old one times out.
  PingsOnceLetGo,
};

/// Links of signed-in players, `perAddress` links of each address of its own /24 (127.100.0.0 and
/// on), each in a friends' room of its own; once all are in, they send datagrams of one
/// kind of about 1.4 KB at `perSecond` in all, from `threads` threads, serving their links between
/// them so that they stay up. A link that the service drops comes back and goes on.
class DatagramCrowd {
 public:
  DatagramCrowd(uint16_t http, uint16_t port, size_t links, size_t perAddress, EDatagramKind kind,
                double perSecond, int threads, size_t commands)
      : _port(port), _kind(kind), _perSecond(perSecond), _commands(commands) {
    std::vector<Member> members;
    for (size_t index = 0; index < links; ++index) {
      const size_t address = index / perAddress;
      const std::string from = fmt::format("127.{}.{}.1", 100 + address / 250, address % 250);
      // Each signs in from a network of its own, since the game server bounds the sign-ins of one.
      const uint32_t own = AddressOf(fmt::format("127.{}.{}.1", 150 + index / 250, index % 250));
      Member member{.From = from, .Who = SignIn(http, own, fmt::format("d{}", index))};
      member.Who.Match =
          Post(http, own, "/match/create/v2",
               Json::Object({{"token", member.Who.Token}, {"match_type", "pvp_friend"}}))
              .GetText("match_id");
      members.push_back(std::move(member));
    }
    _groups.resize(threads);
    for (size_t index = 0; index < members.size(); ++index)
      _groups[index % threads].push_back(std::move(members[index]));
    for (auto& group : _groups) _threads.emplace_back([this, &group] { Flood(group); });
  }
  ~DatagramCrowd() {
    _isDone = true;
    for (std::thread& each : _threads) each.join();
  }
  /// Once every link of the crowd is in its room, it floods; links let go, once each has been.
  bool IsFlooding() const {
    if (_seated >= Links()) _hasBegun = true;
    return _kind == EDatagramKind::PingsOnceLetGo ? _hasBegun.load() : _seated >= Links();
  }
  size_t Sent() const { return _sent; }
  size_t Returns() const { return _returns; }

 private:
  struct Member {
    std::string From;
    Testing::RoomFlood::Identity Who;
    std::unique_ptr<Testing::BarePeer> Link;
    bool HasSaidHello = false, HasCreated = false, IsSeated = false;
    /// When its link was let go, of a crowd whose links are.
    Clock::time_point LetGoAt;
  };

  size_t Links() const {
    size_t links = 0;
    for (const auto& group : _groups) links += group.size();
    return links;
  }

  std::vector<uint8_t> DatagramFor(Testing::BarePeer& link) const {
    std::vector<uint8_t> commands;
    size_t count = 0;
    const auto add = [&](const auto& command, size_t size) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(&command);
      commands.insert(commands.end(), bytes, bytes + size);
      ++count;
    };
    // Fills the datagram with commands of `size` bytes, each made by `make` and followed by
    // `dataBytes` of its packet.
    const auto fill = [&](size_t size, const auto& make, size_t dataBytes = 0) {
      while (commands.size() + size + dataBytes <= 1400 && (_commands == 0 || count < _commands)) {
        ENetProtocol command{};
        make(command);
        add(command, size);
        commands.resize(commands.size() + dataBytes);
      }
    };
    static const RoomPacket event = RoomMessage::EncodeToService(
        RoomMessage::RaiseEvent{1, {std::string(1300, 'f')}, EReceivers::Others});
    constexpr uint8_t Acknowledged = ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE;
    // Fills it with commands of one kind that ask to be acknowledged, numbered at the last
    // reliable packet that the link sent.
    const auto repeated = [&](uint8_t kind, size_t size) {
      fill(size, [&](ENetProtocol& command) {
        command.header.command = kind | Acknowledged;
        command.header.reliableSequenceNumber = htons(link.NextReliable(false));
      });
    };
    switch (_kind) {
      case EDatagramKind::InOrder: break;
      case EDatagramKind::AheadOfAGap: {
        ENetProtocol command{};
        command.header.command = ENET_PROTOCOL_COMMAND_SEND_RELIABLE | Acknowledged;
        // One is skipped each time, and none comes for it.
        link.NextReliable();
        const uint16_t number = link.NextReliable();
        command.header.reliableSequenceNumber = htons(number);
        command.sendReliable.dataLength = htons(static_cast<uint16_t>(event.size()));
        add(command, sizeof command.sendReliable);
        commands.insert(commands.end(), event.begin(), event.end());
        break;
      }
      case EDatagramKind::Behind:
        repeated(ENET_PROTOCOL_COMMAND_SEND_RELIABLE, sizeof(ENetProtocolSendReliable));
        break;
      case EDatagramKind::Unreliable:
        fill(sizeof(ENetProtocolSendUnreliable), [&](ENetProtocol& command) {
          command.header.command = ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE;
          command.header.reliableSequenceNumber = htons(link.NextReliable(false));
          command.sendUnreliable.unreliableSequenceNumber = htons(++_unreliable);
        });
        break;
      case EDatagramKind::StrayAcknowledgements:
        fill(sizeof(ENetProtocolAcknowledge), [&](ENetProtocol& command) {
          command.header.command = ENET_PROTOCOL_COMMAND_ACKNOWLEDGE;
          command.acknowledge.receivedReliableSequenceNumber = htons(++_unreliable);
          command.acknowledge.receivedSentTime = htons(1);
        });
        break;
      case EDatagramKind::PacketsBegun:
        fill(
            sizeof(ENetProtocolSendFragment),
            [&](ENetProtocol& command) {
              command.header.command = ENET_PROTOCOL_COMMAND_SEND_FRAGMENT | Acknowledged;
              const uint16_t number = link.NextReliable();
              command.header.reliableSequenceNumber = htons(number);
              command.sendFragment.startSequenceNumber = htons(number);
              command.sendFragment.dataLength = htons(1);
              command.sendFragment.fragmentCount = htonl(2);
              command.sendFragment.totalLength = htonl(64 << 10);
            },
            1);
        break;
      case EDatagramKind::Pings:
      case EDatagramKind::PingsOnceLetGo:
        repeated(ENET_PROTOCOL_COMMAND_PING, sizeof(ENetProtocolPing));
        break;
    }
    return commands;
  }

  void Flood(std::vector<Member>& group) {
    const RoomLobby lobby{"Pvp_friend", ELobbyKind::Filtered};
    for (Member& member : group)
      member.Link = std::make_unique<Testing::BarePeer>(_port, member.From);
    const double share = _perSecond / static_cast<double>(_groups.size());
    const auto gap = std::chrono::duration<double>(1.0 / std::max(share, 1.0));
    auto next = Clock::now();
    auto nextServe = Clock::now();
    size_t turn = 0;
    while (!_isDone) {
      const bool isServing = Clock::now() >= nextServe;
      if (isServing || !IsFlooding()) {
        nextServe = Clock::now() + std::chrono::milliseconds(10);
        for (Member& member : group) {
          Testing::BarePeer& link = *member.Link;
          if (_kind == EDatagramKind::PingsOnceLetGo) {
            LetGo(member);
            continue;
          }
          link.Serve([&](const RoomMessage::ToClient& message) {
            if (std::holds_alternative<RoomMessage::Joined>(message) && !member.IsSeated) {
              member.IsSeated = true;
              ++_seated;
            }
          });
          if (link.IsLost) {
            link.Connect(_port);
            if (member.IsSeated) --_seated;
            member.HasSaidHello = member.HasCreated = member.IsSeated = false;
            ++_returns;
            continue;
          }
          if (!link.IsConnected) continue;
          if (!member.HasSaidHello) {
            link.Say(RoomMessage::Hello{"1", member.Who.UserId, member.Who.Token, "D", {}});
            member.HasSaidHello = true;
          } else if (link.IsWelcome && !member.HasCreated) {
            link.Say(
                RoomMessage::CreateRoom{member.Who.Match, Testing::RoomFlood::AsVersus(), lobby});
            member.HasCreated = true;
          }
        }
      }
      if (!IsFlooding()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        next = Clock::now();
        continue;
      }
      // As many as are due, each from the next link in turn that is in its room; a thread that
      // the machine kept waiting goes on from now rather than making up for it.
      next = std::max(next, Clock::now() - std::chrono::milliseconds(20));
      for (; Clock::now() >= next; next += std::chrono::duration_cast<Clock::duration>(gap)) {
        Member& member = group[turn++ % group.size()];
        if (!member.IsSeated) continue;
        // In order, through the link's own ENet, which numbers and sends again as a client's does,
        // as fast as what it sent is acknowledged.
        if (_kind == EDatagramKind::InOrder) {
          if (!member.Link->IsHoldingBack())
            member.Link->Say(RoomMessage::RaiseEvent{1, {std::string(1300, 'f')}});
        } else {
          member.Link->SendDatagram(DatagramFor(*member.Link));
        }
        ++_sent;
      }
      std::this_thread::sleep_until(std::min(next, nextServe));
    }
  }

  /// Has the member's link let go with a forged sign-in, deaf from then on, and comes back on a
  /// new link 4 s later.
  void LetGo(Member& member) {
    Testing::BarePeer& link = *member.Link;
    if (member.IsSeated) {
      if (Clock::now() - member.LetGoAt < std::chrono::seconds(4)) return;
      link.IsDeaf = false;
      link.Connect(_port);
      member.IsSeated = member.HasSaidHello = false;
      --_seated;
      ++_returns;
      return;
    }
    link.Serve();
    if (link.IsLost) link.Connect(_port);
    if (!link.IsConnected) return;
    link.Say(RoomMessage::Hello{"1", member.Who.UserId, "forged", "D", {}});
    link.IsDeaf = true;
    member.LetGoAt = Clock::now();
    member.IsSeated = true;
    ++_seated;
  }

  uint16_t _port;
  EDatagramKind _kind;
  double _perSecond;
  /// Of a datagram; as many as fit in 1.4 KB when 0.
  size_t _commands;
  std::vector<std::vector<Member>> _groups;
  std::vector<std::thread> _threads;
  std::atomic<bool> _isDone = false;
  std::atomic<size_t> _seated = 0, _sent = 0, _returns = 0;
  mutable std::atomic<bool> _hasBegun = false;
  mutable std::atomic<uint16_t> _unreliable = 0;
};

/// The datagrams that the kernel dropped for want of room in a UDP socket of the machine bound
/// to `port`, as /proc/net/udp counts them: its last field.
double SocketDrops(uint16_t port) {
  std::ifstream table("/proc/net/udp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local;
    fields >> slot >> local;
    if (local.size() < 5 || std::stoul(local.substr(local.size() - 4), nullptr, 16) != port)
      continue;
    std::string last;
    for (std::string field; fields >> field;) last = field;
    return std::stod(last);
  }
  return -1;
}

/// A crowd of signed-in links that each writes its own datagrams of one kind (`EDatagramKind`)
/// floods `orbitile-backend` in its own process, while a client pings every 50 ms and the honest
/// pair meets in its room and keeps up the master's beat. Measured: what the honest saw, the
/// backend's memory and busiest thread, and the datagrams that the kernel dropped at the room
/// service's socket. Arguments: the crowd's links, its links of one address, the kind, the
/// datagrams a second in all, the seconds that the pair plays, and the commands of a datagram (0:
/// as many as fit in 1.4 KB).
void BackendUnderADatagramFlood(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const ScratchFolder scratch;
  for (auto _ : state) {
    auto [backend, httpPort, rooms] = BackendOfARun(scratch.Path);
    const HonestPair pair = SignInTheHonestPair(httpPort);
    std::optional<DatagramCrowd> crowd(
        std::in_place, httpPort, rooms, static_cast<size_t>(state.range(0)),
        static_cast<size_t>(state.range(1)), static_cast<EDatagramKind>(state.range(2)),
        static_cast<double>(state.range(3)), 4, static_cast<size_t>(state.range(5)));
    const auto seatBy = Clock::now() + std::chrono::seconds(60);
    while (!crowd->IsFlooding() && Clock::now() < seatBy)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.counters["crowd_in"] = crowd->IsFlooding();
    ProcessSampler sampler(backend->ProcessId());
    const double dropsBefore = SocketDrops(rooms);
    const double cpuBefore = BusiestThreadSeconds(backend->ProcessId());
    const size_t sentBefore = crowd->Sent();
    const auto begun = Clock::now();
    std::optional<Pinger> pinger(std::in_place, httpPort);
    const Testing::RoomFlood flood =
        PairBeside(rooms, pair, std::chrono::seconds(2), std::chrono::seconds(state.range(4)));
    ReportTheRun(state, flood.Run(), sampler, *pinger, *backend);
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    state.counters["crowd_datagrams_per_s"] =
        static_cast<double>(crowd->Sent() - sentBefore) / seconds;
    state.counters["socket_drops"] = SocketDrops(rooms) - dropsBefore;
    state.counters["service_cpu_share"] =
        (BusiestThreadSeconds(backend->ProcessId()) - cpuBefore) / seconds;
    state.counters["crowd_back"] = static_cast<double>(crowd->Returns());
    crowd.reset();
    backend.reset();
  }
}

BENCHMARK(BackendUnderADatagramFlood)
    ->ArgsProduct({{248}, {1}, {0, 1, 2, 3, 4, 5, 6, 7}, {100'000}, {8}, {0}})
    ->ArgsProduct({{248}, {1}, {1, 2, 5, 6, 7}, {100'000}, {8}, {32}})
    ->Args({248, 31, 0, 100'000, 8, 0})
    ->Args({32, 32, 0, 100'000, 8, 0})
    ->Args({0, 1, 0, 0, 8, 0})
    ->Apply(OnceOnTheWallClock);

}  // namespace
}  // namespace Lumaris
