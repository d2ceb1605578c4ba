// What slow senders cost the HTTP front over real sockets: 200 connections of one /24 each send
// in one slow way, and reconnect whenever they are closed, while an honest client of another
// network pings every 50 ms. Measured: how long its pings wait, how many go unanswered, and what
// the process and the host's TCP hold meanwhile (the host's, of everything on it). And what the
// largest answer costs packed as the client asks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BackendGuests.h"
#include "Heard.h"
#include "Measures.h"
#include "SlowSenders.h"
#include "backend/HttpFront.h"
#include "backend/rooms/RoomService.h"
#include "base/Log.h"
#include "support/RawLink.h"
#include "support/WinsToHold.h"

namespace Lumaris {
namespace {

using namespace Velmora;
using namespace Velmora::Backend;
using Clock = std::chrono::steady_clock;

constexpr int Connections = 200;
constexpr auto Run = std::chrono::seconds(15);
constexpr auto PingGap = std::chrono::milliseconds(50);
/// The flood's /24, and the honest client's.
constexpr uint32_t FloodNetwork = 0x7F0A0A00;
constexpr uint32_t HonestAddress = 0x7F141401;

enum class ESlowness {
  RequestLine,
  Head,
  BodyByLength,
  Chunks,
  BetweenPipelined,
  NeverReads,
};

SlowScript ScriptOf(ESlowness slowness, const std::string& token) {
  const std::string statik = fmt::format(R"({{"token":"{}"}})", token);
  const std::string ping = "GET /ping HTTP/1.1\r\nHost: a\r\n\r\n";
  switch (slowness) {
    case ESlowness::RequestLine: return {"GET /ping" + std::string(20'000, 'x')};
    case ESlowness::Head: {
      std::string head = "GET /ping HTTP/1.1\r\n";
      for (int index = 0; index < 4000; ++index) head += "X-Slow: y\r\n";
      return {head};
    }
    case ESlowness::BodyByLength:
      return {"POST /ping HTTP/1.1\r\nHost: a\r\nContent-Length: 60000\r\n\r\n" +
                  std::string(60'000, ' '),
              0};
    case ESlowness::Chunks: {
      std::string body = "POST /ping HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n";
      for (int index = 0; index < 4000; ++index) body += "1\r\n \r\n";
      return {body};
    }
    case ESlowness::BetweenPipelined: {
      std::string next = "GET /ping HTTP/1.1\r\n";
      for (int index = 0; index < 4000; ++index) next += "X-Slow: y\r\n";
      return {ping + ping + ping + next, ping.size() * 3};
    }
    case ESlowness::NeverReads: {
      // The largest answer that a signed-in player may ask for, a hundred times over.
      std::string requests;
      for (int index = 0; index < 100; ++index) {
        requests += fmt::format("POST /statik HTTP/1.1\r\nHost: a\r\nContent-Length: {}\r\n\r\n{}",
                                statik.size(), statik);
      }
      return {requests, requests.size()};
    }
  }
  return {};
}

/// What the host's TCP holds in all, in megabytes: of the front, what waits for its readers.
double TcpMegabytes() {
  std::ifstream stat("/proc/net/sockstat");
  for (std::string line; std::getline(stat, line);) {
    if (line.starts_with("TCP:")) {
      return std::stod(line.substr(line.rfind(' ') + 1)) * static_cast<double>(getpagesize()) /
             (1 << 20);
    }
  }
  return 0;
}

/// One honest ping on a connection of its own: how long its answer took, or nothing if the
/// front closed it unanswered or it took over a second.
std::optional<double> Ping(uint16_t port) {
  const auto start = Clock::now();
  const int socket = ConnectFrom(port, HonestAddress, true);
  const std::string_view request = "GET /ping HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
  send(socket, request.data(), request.size(), MSG_NOSIGNAL);
  const std::string heard =
      HearUntil(socket, start + std::chrono::seconds(1),
                [](const std::string& heard) { return heard.find("}") != std::string::npos; });
  close(socket);
  if (heard.find("}") == std::string::npos) return std::nullopt;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// An honest ping every 50 ms for `run`: how long each answered one waited, sorted, and how many
/// went unanswered.
struct Pings {
  std::vector<double> Waits;
  int Unanswered = 0;

  Pings(uint16_t port, Clock::duration run) {
    for (const auto end = Clock::now() + run; Clock::now() < end;) {
      if (const std::optional<double> wait = Ping(port)) {
        Waits.push_back(*wait);
      } else {
        ++Unanswered;
      }
      std::this_thread::sleep_for(PingGap);
    }
    std::ranges::sort(Waits);
  }

  void Report(benchmark::State& state) const {
    state.counters["unanswered"] = Unanswered;
    state.counters["ping_p50_ms"] = Waits.empty() ? 0 : Waits[Waits.size() / 2];
    state.counters["ping_max_ms"] = Waits.empty() ? 0 : Waits.back();
  }
};

void HttpFrontUnderSlowSenders(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const auto slowness = static_cast<ESlowness>(state.range(0));
  for (auto _ : state) {
    ScratchServer scratch;
    const HttpFront front(scratch.Server, "127.0.0.1", 0);
    const SlowScript script = ScriptOf(slowness, LogIn(scratch.Server, "slow").Token);
    const double startMegabytes = StatusMegabytes("VmRSS");
    const double startTcpMegabytes = TcpMegabytes();
    std::atomic<double> peakMegabytes = startMegabytes;
    std::atomic<double> peakTcpMegabytes = startTcpMegabytes;
    std::optional<SlowSenders> flood(
        std::in_place, front.Port(), FloodNetwork, Connections, script,
        slowness != ESlowness::NeverReads, [&] {
          peakMegabytes = std::max(peakMegabytes.load(), StatusMegabytes("VmRSS"));
          peakTcpMegabytes = std::max(peakTcpMegabytes.load(), TcpMegabytes());
        });
    const Pings pings(front.Port(), Run);
    const size_t reconnects = flood->Reconnects();
    flood.reset();
    state.counters["pings"] = static_cast<double>(pings.Waits.size());
    pings.Report(state);
    state.counters["closed_and_back"] = static_cast<double>(reconnects);
    state.counters["growth_mb"] = peakMegabytes - startMegabytes;
    state.counters["tcp_growth_mb"] = peakTcpMegabytes - startTcpMegabytes;
  }
}

BENCHMARK(HttpFrontUnderSlowSenders)
    ->ArgName("slowness")
    ->DenseRange(0, static_cast<int>(ESlowness::NeverReads))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

/// Whether the room service's going first can hold requests off: its thread asks the game server
/// back to back, as a turn does the questions of every hello that came meanwhile (a hello's is
/// bounded by no allowance), while an honest client pings every 50 ms. Arguments: 0 for the pings
/// alone, 1 for the hellos of an account, 2 for those of strangers, whose tokens are nobody's.
/// Measured: how long the pings wait, and how many questions are asked a second.
void HttpFrontBehindQuestionsBackToBack(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const bool isAsking = state.range(0) != 0;
  const bool isStranger = state.range(0) == 2;
  for (auto _ : state) {
    ScratchServer scratch;
    const HttpFront front(scratch.Server, "127.0.0.1", 0);
    const Guest player = LogIn(scratch.Server, "asked");
    std::atomic<bool> isDone = false;
    std::atomic<size_t> asked = 0;
    std::thread roomService([&] {
      while (isAsking && !isDone) {
        scratch.Server.Authenticate(player.Id, isStranger ? "nobody's" : player.Token);
        ++asked;
      }
    });
    const auto begun = Clock::now();
    const Pings pings(front.Port(), std::chrono::seconds(5));
    isDone = true;
    roomService.join();
    state.counters["questions_per_s"] =
        static_cast<double>(asked) / std::chrono::duration<double>(Clock::now() - begun).count();
    pings.Report(state);
    state.counters["ping_p99_ms"] =
        pings.Waits.empty() ? 0 : pings.Waits[pings.Waits.size() * 99 / 100];
  }
}

BENCHMARK(HttpFrontBehindQuestionsBackToBack)
    ->ArgName("asking")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

/// What a player's largest answer, the sheets, costs the front as the client asks for it packed:
/// each asked for on a connection of its own, and taken in whole. Arguments: an index into the
/// codings that the client says that it takes.
constexpr std::string_view AcceptedCodings[] = {"", "gzip", "deflate, gzip, br, zstd", "br"};

void HttpFrontAnswersTheSheets(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const std::string_view accepted = AcceptedCodings[state.range(0)];
  for (auto _ : state) {
    ScratchServer scratch;
    const HttpFront front(scratch.Server, "127.0.0.1", 0);
    const std::string body = fmt::format(R"({{"token":"{}"}})", LogIn(scratch.Server, "s").Token);
    const std::string request = fmt::format(
        "POST /statik HTTP/1.1\r\nHost: a\r\nConnection: close\r\n{}Content-Length: {}\r\n\r\n{}",
        accepted.empty() ? std::string() : fmt::format("Accept-Encoding: {}\r\n", accepted),
        body.size(), body);
    constexpr int Requests = 20;
    std::vector<double> waits;
    size_t answerBytes = 0;
    for (int index = 0; index < Requests; ++index) {
      const auto start = Clock::now();
      const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(front.Port())};
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
      send(socket, request.data(), request.size(), MSG_NOSIGNAL);
      answerBytes = 0;
      char buffer[16384];
      for (ssize_t count; (count = recv(socket, buffer, sizeof buffer, 0)) > 0;)
        answerBytes += static_cast<size_t>(count);
      close(socket);
      waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::ranges::sort(waits);
    state.counters["ms_p50"] = waits[waits.size() / 2];
    state.counters["answer_kb"] = static_cast<double>(answerBytes) / 1024;
  }
}

BENCHMARK(HttpFrontAnswersTheSheets)
    ->ArgName("coding")
    ->DenseRange(0, std::size(AcceptedCodings) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// What claims that wait for the room service's word cost the requests of everyone else: a crowd
/// of writes asked one after another of the game server, beside that many win claims that wait
/// over the front, each for a loser's word that never comes, on a clock that stands still.
/// Arguments: how many claims wait. Woken at every request and hook, each reading its match, with
/// every place held the claims that waited made each write take 4.4 times as long (a release
/// build: 1.76 ms where 0.40 ms); looking every 50 ms, a few per cent at the most (0.42 to 0.43 ms
/// where 0.40 to 0.45 ms).
void RequestsBesideHeldClaims(benchmark::State& state) {
  Log::SetPrintLevel(ELogLevel::Error);
  const auto holding = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    ScratchDatabase scratch;
    std::atomic<int64_t> now = 1'900'000'000'000;
    GameServer server{{.Database = scratch.Path,
                       .Content = SheetBook::ShippedFolder(),
                       .Clock = [&now] { return now.load(); }}};
    RoomService service{server};
    HttpFront front{server, "127.0.0.1", 0};
    const std::vector<Testing::WinToHold> wins =
        Testing::WinsToHold(server, service, now, std::max<size_t>(holding, 1));
    std::vector<std::unique_ptr<Testing::RawLink>> claims;
    for (size_t index = 0; index < holding; ++index) {
      claims.push_back(std::make_unique<Testing::RawLink>(front.Port()));
      claims.back()->Send(wins[index].Claim());
    }
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (front.HeldRequests().Answering < holding && Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.counters["held"] = static_cast<double>(front.HeldRequests().Answering);
    // Well within the 6 s of the host's clock that a claim waits at the most.
    constexpr int Writes = 1000;
    const auto start = Clock::now();
    for (int index = 0; index < Writes; ++index) {
      server.Handle("POST", "/kv/put",
                    Json::Object({{"token", wins[0].BobToken},
                                  {"payload", Json::Object({{"n", index}}).Dump()}})
                        .Dump());
    }
    state.counters["write_us"] =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / Writes;
    now += 10'000;
    for (const auto& claim : claims) claim->Answers(1, 7);
  }
}

BENCHMARK(RequestsBesideHeldClaims)
    ->ArgName("held")
    ->Arg(0)
    ->Arg(GameServer::MaxHeldClaims)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Lumaris
