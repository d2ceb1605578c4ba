// The HTTP front over real sockets, with clients that send as slowly, or as oddly, as they like.
#include <gmock/gmock.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <fmt/core.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "backend/HttpFront.h"
#include "backend/HttpRequestReader.h"
#include "backend/rooms/RoomService.h"
#include "base/DateTime.h"
#include "base/Json.h"
#include "base/ScopeGuard.h"
#include "protocol/Endpoint.h"
#include "protocol/GameTypes.h"
#include "protocol/MatchRules.h"
#include "protocol/RoomMessages.h"
#include "protocol/sheets/SheetBook.h"
#include "support/GuestSignIn.h"
#include "support/Packed.h"
#include "support/RawLink.h"
#include "support/WinsToHold.h"

namespace Velmora::Backend {
namespace {

using Clock = std::chrono::steady_clock;
using testing::HasSubstr;
using testing::StartsWith;

constexpr double RequestSeconds = 1;
constexpr std::string_view Ping = "POST /ping HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\n{}";

using Link = Testing::RawLink;
using Testing::Packed;

/// Whether `holds` comes true within a time that only keeps a broken run from hanging.
bool Eventually(const std::function<bool()>& holds, double seconds = 10) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!holds() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return holds();
}

/// A reading of the game server's clock that counts its readings and stands still while
/// `isStopped`.
int64_t CountedReading(const std::atomic<bool>& isStopped, std::atomic<int64_t>& readings) {
  while (isStopped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return ++readings;
}

/// However a test ends, the clock runs again before the front waits for its answers.
struct ClockBack {
  std::atomic<bool>& IsStopped;
  ~ClockBack() { IsStopped = false; }
};

class HttpFrontTest : public testing::Test {
 protected:
  GameServer server{{.Content = SheetBook::ShippedFolder()}};
  HttpFront front{server, "127.0.0.1", 0, RequestSeconds};
};

TEST_F(HttpFrontTest, SlowSendersNeitherHoldUpHonestRequestsNorStay) {
  // More than it keeps at once, each a byte at a time and never done.
  std::vector<std::unique_ptr<Link>> slow;
  for (size_t index = 0; index < HttpFront::MaxConnections + 44; ++index) {
    slow.push_back(std::make_unique<Link>(front.Port()));
  }
  for (size_t byte = 0; byte < 8; ++byte) {
    for (const auto& link : slow) link->Send(Ping.substr(byte, 1));
    Link honest(front.Port());
    honest.Send(Ping);
    ASSERT_TRUE(honest.Answers(1)) << byte;
    EXPECT_THAT(honest.Heard(), StartsWith("HTTP/1.1 200 OK"));
  }
  // The first made way for the last, and the rest go at their deadline.
  EXPECT_TRUE(slow.front()->ClosesWithin(0));
  EXPECT_FALSE(slow.back()->ClosesWithin(0));
  for (const auto& link : slow) EXPECT_TRUE(link->ClosesWithin(2 * RequestSeconds));
  for (const auto& link : slow) EXPECT_EQ(link->Heard(), "");
}

/// The socket of this process at the other end of `link`: the front's, for the test's own.
int FrontEndOf(const Link& link) {
  sockaddr_storage own{}, other{};
  socklen_t length = sizeof own;
  getsockname(link.Socket(), reinterpret_cast<sockaddr*>(&own), &length);
  length = sizeof other;
  getpeername(link.Socket(), reinterpret_cast<sockaddr*>(&other), &length);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int socket = std::stoi(entry.path().filename());
    sockaddr_storage local{}, remote{};
    socklen_t size = sizeof local;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &size) != 0) continue;
    size = sizeof remote;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&remote), &size) != 0) continue;
    if (std::memcmp(&local, &other, sizeof local) == 0 &&
        std::memcmp(&remote, &own, sizeof remote) == 0) {
      return socket;
    }
  }
  return -1;
}

TEST_F(HttpFrontTest, AReaderThatTakesInNothingIsHandedLittleAndGoesAtItsDeadline) {
  const Json user = Json::Parse(server
                                    .Handle("POST", "/user/init/v2",
                                            R"({"platform_name":"guest","platform_id":"r",)"
                                            R"("os":"a","device_id":"r","game_version":"1"})")
                                    .Body)["user_init"];
  const std::string body = fmt::format(R"({{"token":"{}"}})", user.GetText("token"));
  // The largest answer that a player may ask for, some 140 KB, asked for again and again.
  const std::string statik = fmt::format(
      "POST /statik HTTP/1.1\r\nHost: a\r\nContent-Length: {}\r\n\r\n{}", body.size(), body);
  std::string pipelined;
  for (int index = 0; index < 40; ++index) pipelined += statik;

  Link deaf(front.Port());
  const int small = 4096;
  setsockopt(deaf.Socket(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  deaf.Send(pipelined);
  ASSERT_TRUE(Eventually([&] { return FrontEndOf(deaf) >= 0; }));
  const int frontEnd = FrontEndOf(deaf);
  // What waits in the system to be taken in, most of it the system's own: it was handed one
  // answer after another, each at once, and held megabytes of them.
  int mostQueued = 0;
  const auto end = Clock::now() + std::chrono::duration<double>(3 * RequestSeconds);
  pollfd closing{deaf.Socket(), POLLRDHUP, 0};
  while (Clock::now() < end && poll(&closing, 1, 5) == 0) {
    int queued = 0;
    if (ioctl(frontEnd, SIOCOUTQ, &queued) == 0) mostQueued = std::max(mostQueued, queued);
  }
  EXPECT_NE(closing.revents, 0) << "not closed at its deadline";
  EXPECT_LE(mostQueued, 256 * 1024);

  // A reader that takes its answers in has them whole, each as long as its head says.
  Link reader(front.Port());
  reader.Send(statik + statik + statik);
  const auto wholeAnswers = [](const std::string& heard) {
    size_t count = 0;
    for (size_t at = 0; heard.compare(at, 15, "HTTP/1.1 200 OK") == 0; ++count) {
      const size_t head = heard.find("\r\n\r\n", at);
      const size_t length = heard.find("Content-Length: ", at);
      if (head == std::string::npos || length > head) break;
      at = head + 4 + std::stoul(heard.substr(length + 16));
      if (at > heard.size()) break;
    }
    return count;
  };
  reader.Read(10, [&](const std::string& heard) { return wholeAnswers(heard) == 3; });
  EXPECT_EQ(wholeAnswers(reader.Heard()), 3);
  EXPECT_GT(reader.Heard().size(), 3 * 100'000);
}

/// The most that this process has held at once since the last `ForgetPeakMemory`.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

void ForgetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST_F(HttpFrontTest, ABodySentCompressedIsUnpackedOnlyAsFarAsABodyMayBeLong) {
  for (const std::string encoding : {"gzip", "deflate"}) {
    SCOPED_TRACE(encoding);
    const auto post = [&](const std::string& packed) {
      Link link(front.Port());
      link.Send(
          fmt::format("POST /kv HTTP/1.1\r\nHost: a\r\nContent-Encoding: {}\r\n"
                      "Content-Length: {}\r\n\r\n{}",
                      encoding, packed.size(), packed));
      EXPECT_TRUE(link.Answers(1, 10));
      return link.Heard();
    };
    // It is unpacked: as it came, it is no request at all.
    EXPECT_THAT(post(Packed(R"({"token":"forged"})", encoding)), StartsWith("HTTP/1.1 401"));
    // Some 50 KB that unpack to 48 MiB, which the front held whole before it refused them.
    const std::string bomb = Packed(std::string(48 << 20, ' '), encoding);
    ASSERT_LT(bomb.size(), GameServer::MaxBodyBytes);
    ForgetPeakMemory();
    const double before = PeakMegabytes();
    EXPECT_THAT(post(bomb), StartsWith("HTTP/1.1 413"));
    EXPECT_LT(PeakMegabytes() - before, 16);
  }
}

TEST_F(HttpFrontTest, AnAnswerIsPackedInGzipOrNotAtAll) {
  // What a client says that it takes, and what the answer comes packed in.
  const std::pair<std::string, std::string> codings[] = {{"br, gzip", "gzip"},
                                                         {"deflate, gzip, br, zstd", "gzip"},
                                                         {"GZIP", "gzip"},
                                                         {"br", ""},
                                                         {"*", ""},
                                                         {"", ""}};
  for (const auto& [accepted, packed] : codings) {
    SCOPED_TRACE(accepted);
    Link link(front.Port());
    link.Send(
        fmt::format("GET /ping HTTP/1.1\r\nHost: a\r\nAccept-Encoding: {}\r\n\r\n", accepted));
    ASSERT_TRUE(link.Read(2,
                          [](const std::string& heard) {
                            return heard.find("\r\n\r\n") != std::string::npos;
                          })
                    .starts_with("HTTP/1.1 200"));
    const std::string head = link.Heard().substr(0, link.Heard().find("\r\n\r\n") + 2);
    if (packed.empty()) {
      EXPECT_THAT(head, testing::Not(HasSubstr("Content-Encoding")));
    } else {
      EXPECT_THAT(head, HasSubstr("Content-Encoding: " + packed + "\r\n"));
    }
  }
}

TEST_F(HttpFrontTest, AFloodOfConnectionsFromOneNetworkClosesItsOwnAndNoOtherNetworksWaits) {
  // With the whole deadline, which the flood's connecting must not outlast.
  HttpFront patient(server, "127.0.0.1", 0);
  // Honest clients of other networks (the /24s of 127.1.0.0 and on) begin their requests first,
  // so that theirs are the longest waiting.
  std::vector<std::unique_ptr<Link>> honest;
  for (uint32_t network = 0; network < 4; ++network) {
    honest.push_back(std::make_unique<Link>(patient.Port(), 0x7F010001 + (network << 8)));
    honest.back()->Send(Ping.substr(0, 10));
  }
  // The flood, from as many addresses of one network as it likes, never done.
  std::vector<std::unique_ptr<Link>> flood;
  for (uint32_t index = 0; index < HttpFront::MaxConnections + 44; ++index) {
    flood.push_back(std::make_unique<Link>(patient.Port(), 0x7F000101 + index % 200));
    flood.back()->Send(Ping.substr(0, 1));
  }
  for (const auto& link : honest) {
    link->Send(Ping.substr(10));
    EXPECT_TRUE(link->Answers(1));
    EXPECT_THAT(link->Heard(), StartsWith("HTTP/1.1 200 OK"));
  }
  EXPECT_TRUE(flood.front()->ClosesWithin(0));
}

TEST_F(HttpFrontTest, ANetworkWhoseFloodHasGoneMakesWayForNoLaterFloodOfAnother) {
  HttpFront patient(server, "127.0.0.1", 0);
  // The first network fills every place, and its connections go of their own accord.
  std::vector<std::unique_ptr<Link>> gone;
  for (uint32_t index = 0; index < HttpFront::MaxConnections; ++index) {
    gone.push_back(std::make_unique<Link>(patient.Port(), 0x7F000101 + index % 200));
    gone.back()->Send(Ping.substr(0, 1));
  }
  gone.clear();
  // Answered once the front has taken in what came before it, the goings among it.
  Link pinger(patient.Port(), 0x7F030001);
  pinger.Send(Ping);
  ASSERT_TRUE(pinger.Answers(1));
  // One honest client of that network begins first, so that it waits longest, and then another
  // network floods.
  Link honest(patient.Port(), 0x7F0001FA);
  honest.Send(Ping.substr(0, 10));
  std::vector<std::unique_ptr<Link>> flood;
  for (uint32_t index = 0; index < HttpFront::MaxConnections + 44; ++index) {
    flood.push_back(std::make_unique<Link>(patient.Port(), 0x7F000201 + index % 200));
    flood.back()->Send(Ping.substr(0, 1));
  }
  honest.Send(Ping.substr(10));
  EXPECT_TRUE(honest.Answers(1));
  EXPECT_THAT(honest.Heard(), StartsWith("HTTP/1.1 200 OK"));
  EXPECT_TRUE(flood.front()->ClosesWithin(0));
}

/// A front whose game server reads its clock once for each ping it answers, and gives the count of
/// its readings as the time; the clock stands still while it is stopped, and every answering
/// thread that has begun a request waits for it.
struct HttpFrontOnAStoppedClock : testing::Test {
  std::atomic<bool> isStopped = false;
  std::atomic<int64_t> readings = 0;
  GameServer server{{.Content = SheetBook::ShippedFolder(),
                     .Clock = [this] { return CountedReading(isStopped, readings); }}};
  HttpFront front{server, "127.0.0.1", 0, RequestSeconds};
  const ClockBack clockBack{isStopped};

  HttpFrontOnAStoppedClock() { isStopped = true; }

  /// Whether the front comes to hold `waiting` requests, beside one that each thread has begun.
  bool Holds(size_t waiting) {
    const HttpFront::Held held{.Waiting = waiting, .Answering = HttpFront::AnswerThreads};
    return Eventually([this, held] { return front.HeldRequests() == held; });
  }
};

TEST_F(HttpFrontOnAStoppedClock, OneNetworksWaitingRequestsKeepNobodyOutAndWaitBehindOthers) {
  // One network's connections take every place, each with a whole request that waits, but for
  // those that the answering threads have begun and now wait for the clock with.
  std::vector<std::unique_ptr<Link>> flood;
  for (uint32_t index = 0; index < HttpFront::MaxConnections; ++index) {
    flood.push_back(std::make_unique<Link>(front.Port(), 0x7F000101 + index % 200));
    flood.back()->Send(Ping);
  }
  ASSERT_TRUE(Holds(HttpFront::MaxConnections - HttpFront::AnswerThreads));
  // A caller of another network gets in, in place of one of them.
  Link honest(front.Port(), 0x7F010001);
  ASSERT_TRUE(Holds(HttpFront::MaxConnections - HttpFront::AnswerThreads - 1));
  honest.Send(Ping);
  ASSERT_TRUE(Holds(HttpFront::MaxConnections - HttpFront::AnswerThreads));
  // Its request is taken next: after those already begun, and before the rest of the flood's.
  // The threads that answer those take the flood's next requests and may reach the game server
  // before it, but behind the whole flood it would have been answered after some 250.
  const int64_t before = readings;
  isStopped = false;
  ASSERT_TRUE(honest.Answers(1, 10));
  EXPECT_THAT(honest.Heard(), StartsWith("HTTP/1.1 200 OK"));
  const std::string& heard = honest.Heard();
  const int64_t at = std::stoll(heard.substr(heard.find("\"time\":") + 7));
  EXPECT_LT(at - before, HttpFront::MaxConnections / 2);
}

// A whole request that waits for its turn outlasts connections of more networks than the bound,
// one each, that owe nothing whole: ranked by age alone, it was the first of them to be closed, and
// a flood that came back as soon as closed kept every request of an honest network unanswered.
TEST_F(HttpFrontOnAStoppedClock,
       ARequestWaitingItsTurnOutlastsMoreNetworksThanTheBoundThatOweNothing) {
  // Every answering thread has begun a request of one network, and waits for the clock with it.
  std::vector<std::unique_ptr<Link>> begun;
  for (uint32_t index = 0; index < HttpFront::AnswerThreads; ++index) {
    begun.push_back(std::make_unique<Link>(front.Port(), 0x7F000101 + index));
    begun.back()->Send(Ping);
  }
  ASSERT_TRUE(Holds(0));
  Link honest(front.Port(), 0x7F010001);
  honest.Send(Ping);
  ASSERT_TRUE(Holds(1));
  // Then a connection of each of more networks than the bound: a head begun, or nothing yet.
  constexpr uint32_t Past = 44;
  std::vector<std::unique_ptr<Link>> flood;
  for (uint32_t index = 0; index < HttpFront::MaxConnections + Past; ++index) {
    flood.push_back(std::make_unique<Link>(front.Port(), 0x7F020001 + (index << 8)));
    if (index % 2 == 1) flood.back()->Send(Ping.substr(0, 10));
  }
  // The oldest of those make way for the newest.
  for (uint32_t index = 0; index < Past; ++index) {
    EXPECT_TRUE(flood[index]->ClosesWithin(5)) << index;
  }
  EXPECT_FALSE(honest.ClosesWithin(0.1));
  ASSERT_TRUE(Holds(1));
  isStopped = false;
  ASSERT_TRUE(honest.Answers(1, 10));
  EXPECT_THAT(honest.Heard(), StartsWith("HTTP/1.1 200 OK"));
}

TEST(HttpFront, TheRoomServiceAsksTheGameServerBeforeTheRequestsThatComeWhileItWaits) {
  // Every room is served on one thread, whose turn waits for each question that it asks the game
  // server, under the lock that each of the answering threads takes for a request. The game
  // server reads its clock once for each ping and once as it begins a question, and the clock
  // stands still while it is stopped; the room service asks while a flood of pings keeps every
  // answering thread busy, one of them holding the lock on the stopped clock.
  std::atomic<bool> isStopped = false;
  std::atomic<int64_t> readings = 0, askedAt = 0;
  std::atomic<std::thread::id> asker;
  GameServer server({.Content = SheetBook::ShippedFolder(), .Clock = [&] {
                       const int64_t reading = CountedReading(isStopped, readings);
                       if (std::this_thread::get_id() == asker.load() && askedAt == 0)
                         askedAt = reading;
                       return reading;
                     }});
  HttpFront front(server, "127.0.0.1", 0, RequestSeconds);
  const ClockBack clockBack{isStopped};
  isStopped = true;
  std::vector<std::unique_ptr<Link>> flood;
  for (uint32_t index = 0; index < 40; ++index) {
    flood.push_back(std::make_unique<Link>(front.Port(), 0x7F000101 + index));
    flood.back()->Send(Ping);
  }
  const HttpFront::Held busy{.Waiting = 40 - HttpFront::AnswerThreads,
                             .Answering = HttpFront::AnswerThreads};
  ASSERT_TRUE(Eventually([&] { return front.HeldRequests() == busy; }));
  std::thread roomService([&] {
    asker = std::this_thread::get_id();
    server.HasAccount("u1");
  });
  // It has come to the lock, behind the one request that holds it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int64_t before = readings;
  isStopped = false;
  roomService.join();
  // It asked after the request that held the lock, and before any other: taken as the lock
  // fell, it waited behind a few of the answering threads' requests, and a turn that asked many
  // questions so lasted seconds.
  EXPECT_LE(askedAt - before, 2);
  for (const auto& link : flood) EXPECT_TRUE(link->Answers(1, 10));
}

TEST_F(HttpFrontTest, FramesEachRequestByItsLengthOrItsChunksAndNoOtherWay) {
  const std::string big(100'000, 'x');
  const struct {
    std::string Request;
    size_t Answers;
    std::string Heard;
  } cases[] = {
      {std::string(Ping) + std::string(Ping), 2, "HTTP/1.1 200 OK"},
      {"POST /ping HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1;x\r\n{\r\n1\r\n}\r\n0\r\nT: "
       "1\r\n\r\n",
       1, "HTTP/1.1 200 OK"},
      {"POST /ping HTTP/1.1\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big, 1,
       "HTTP/1.1 413"},
      {"POST /ping HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n186a0\r\n" + big + "\r\n0\r\n\r\n",
       1, "HTTP/1.1 413"},
      {"POST /ping HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 0, ""},
      {"POST /ping HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n{}", 0, ""},
      {"POST /ping HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n{}", 0, ""},
      {"POST /ping HTTP/1.1\r\nContent-Length: -2\r\n\r\n{}", 0, ""},
      {"POST /ping HTTP/1.1\r\nContent-Length: 2\r\n Folded: 1\r\n\r\n{}", 0, ""},
      // Framing that another reader on the way would not see: a space before the colon, a
      // vertical tab or a form feed as the padding of the value.
      {"POST /ping HTTP/1.1\r\nContent-Length : 2\r\n\r\n{}", 0, ""},
      {"POST /ping HTTP/1.1\r\nTransfer-Encoding\t: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 0, ""},
      {"POST /ping HTTP/1.1\r\nContent-Length:\v2\r\n\r\n{}", 0, ""},
      {"POST /ping HTTP/1.1\r\nTransfer-Encoding: chunked\f\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 0, ""},
      {"POST /ping HTTP/1.1\r\nContent-Length: \t2 \r\n\r\n{}", 1, "HTTP/1.1 200 OK"},
      {"GET /ping HTTP/1.1\r\nX: " + std::string(HttpRequestReader::MaxHeadBytes, 'h') + "\r\n\r\n",
       0, ""},
  };
  for (const auto& each : cases) {
    Link link(front.Port());
    link.Send(each.Request);
    if (each.Answers == 0) {
      // Closed unanswered: an answered request is closed too, once the connection's deadline
      // passes.
      EXPECT_TRUE(link.ClosesWithin(2)) << each.Request.substr(0, 80);
      EXPECT_EQ(link.Heard(), "") << each.Request.substr(0, 80);
    } else {
      EXPECT_TRUE(link.Answers(each.Answers)) << each.Request.substr(0, 80);
    }
    EXPECT_THAT(link.Heard(), StartsWith(each.Heard)) << each.Request.substr(0, 80);
  }

  // A client that waits to be told to go on is told, and then answered.
  Link link(front.Port());
  link.Send("POST /ping HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
  link.Read(2, [](const std::string& heard) { return heard.ends_with("\r\n\r\n"); });
  EXPECT_EQ(link.Heard(), "HTTP/1.1 100 Continue\r\n\r\n");
  link.Send("{}");
  EXPECT_TRUE(link.Answers(1));
  EXPECT_THAT(link.Heard(), HasSubstr("\"status\":true"));
}

// However the bytes of a connection arrive, the reader takes the same request from them and leaves
// the next one where it was, carriage returns that end no line among them.
TEST(HttpRequestReader, TakesARequestOfManyChunksInWhateverPiecesItArrives) {
  std::string body;
  std::string chunks;
  for (int index = 0; index < 3000; ++index) {
    const std::string piece(1 + index % 3, static_cast<char>('a' + index % 26));
    body += piece;
    chunks += fmt::format("{:x}\r\n{}\r\n", piece.size(), piece);
  }
  const std::string request =
      "POST /kv HTTP/1.1\r\nContent-Type: \r\r\r1\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks +
      "0\r\nT: \r\r1\r\n\r\n";
  const std::string expected =
      "POST /kv HTTP/1.1\r\nContent-Type:    1\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\n\r\n" + body;
  for (const size_t piece :
       {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{16 * 1024}, request.size() + 1}) {
    HttpRequestReader reader(64 * 1024);
    std::string input;
    HttpRequestReader::EProgress progress = HttpRequestReader::EProgress::Wanting;
    for (size_t at = 0; at < request.size(); at += piece) {
      input += request.substr(at, piece);
      progress = reader.Read(input);
      if (progress != HttpRequestReader::EProgress::Wanting) break;
    }
    input += Ping;
    ASSERT_EQ(progress, HttpRequestReader::EProgress::Done) << piece;
    EXPECT_EQ(reader.Request(), expected) << piece;
    EXPECT_EQ(input, Ping) << piece;
  }
}

// Each line's bound holds alike for a line that comes whole and one that comes in pieces: before,
// a chunk's size line that came in one read passed any length, and trailers that came in pieces
// held twice their bound.
TEST(HttpRequestReader, HoldsEachBoundOfItsLinesHoweverTheBytesArrive) {
  using enum HttpRequestReader::EProgress;
  constexpr size_t ChunkLine = HttpRequestReader::MaxChunkLineBytes;
  constexpr size_t Head = HttpRequestReader::MaxHeadBytes;
  const std::string chunked = "POST /ping HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  // A size line of `bytes`, of its size and an extension.
  const auto sizeLine = [](size_t bytes) { return "2;" + std::string(bytes - 2, 'e') + "\r\n"; };
  // Trailers of `bytes` in all, their empty last line counted.
  const auto trailers = [](size_t bytes) {
    std::string lines;
    for (size_t room = bytes - 2; room > 0; room = bytes - 2 - lines.size()) {
      const size_t line = room <= 1000 ? room : room - 1000 < 5 ? room - 5 : 1000;
      lines += "T: " + std::string(line - 5, 't') + "\r\n";
    }
    return lines + "\r\n";
  };
  const std::string trailing = chunked + "2\r\n{}\r\n0\r\n";
  const std::string half(32 * 1024, 'x');
  const std::string head = "POST /ping HTTP/1.1\r\nContent-Length: 2\r\nX: ";
  const auto headOf = [&](size_t bytes) {
    return head + std::string(bytes - head.size() - 4, 'h') + "\r\n\r\n{}";
  };
  const struct {
    std::string Name;
    std::string Request;
    HttpRequestReader::EProgress Expected;
    /// Done before its body has come whole: stated longer than a body may be.
    bool IsCut = false;
  } cases[] = {
      {"a size line at its bound", chunked + sizeLine(ChunkLine) + "{}\r\n0\r\n\r\n", Done},
      {"a size line past it", chunked + sizeLine(ChunkLine + 1) + "{}\r\n0\r\n\r\n", Bad},
      {"trailers at their bound", trailing + trailers(Head), Done},
      {"trailers past it", trailing + trailers(Head + 1), Bad},
      {"trailers past it in a line that has not ended",
       trailing + trailers(Head + 5).substr(0, Head + 1), Bad},
      {"a head at its bound", headOf(Head), Done},
      {"a head past it", headOf(Head + 1), Bad},
      // What no head that comes whole may hold is refused as soon as it comes.
      {"line feeds alone", std::string(Head / 2, '\n'), Bad},
      {"a line feed alone in a head not yet whole", "POST /ping HTTP/1.1\nHost: a", Bad},
      {"a NUL in a head not yet whole", std::string("POST /ping HTTP/1.1\r\nHost: \0a", 29), Bad},
      {"a carriage return alone in a head not yet whole", "POST /ping HTTP/1.1\r\nHost: a\rb\r\n",
       Wanting},
      // Nor is a request line that the router can only refuse.
      {"a request line with no version", "GET /ping\r\nHost: a", Bad},
      {"a request line of another version", "GET /ping HTTP/2.0\r\n", Bad},
      {"a request line with more words", "POST /ping HTTP/1.1\rHost: a\r\n", Bad},
      {"a request line spaced as the router takes it", " GET  /ping HTTP/1.0 \t\r\nHost: a",
       Wanting},
      // A body stated longer than its bound is not waited for.
      {"a body at its bound", "POST /ping HTTP/1.1\r\nContent-Length: 65536\r\n\r\n" + half + half,
       Done},
      {"a body stated past it", "POST /ping HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", Done, true},
      {"a body stated as long as a length can be",
       "POST /ping HTTP/1.1\r\nContent-Length: 18446744073709551615\r\n\r\n", Done, true},
      {"chunks at its bound", chunked + "8000\r\n" + half + "\r\n8000\r\n" + half + "\r\n0\r\n\r\n",
       Done},
      {"a chunk stated past it", chunked + "10001\r\n", Done, true},
      {"a chunk stated as long as a size can be", chunked + "ffffffffffffffff\r\n", Done, true},
      {"chunks that together pass it", chunked + "8000\r\n" + half + "\r\n8001\r\n", Done, true},
  };
  for (const auto& each : cases) {
    for (const size_t piece : {size_t{1}, size_t{3}, size_t{1000}, each.Request.size()}) {
      HttpRequestReader reader(64 * 1024);
      std::string input;
      HttpRequestReader::EProgress progress = Wanting;
      for (size_t at = 0; at < each.Request.size() && progress == Wanting; at += piece) {
        input += each.Request.substr(at, piece);
        progress = reader.Read(input);
      }
      EXPECT_EQ(progress, each.Expected) << each.Name << " in pieces of " << piece;
      EXPECT_EQ(reader.IsCut(), each.IsCut) << each.Name << " in pieces of " << piece;
      // What is refused as too long is handed on as too long.
      if (each.IsCut) EXPECT_THAT(reader.Request(), HasSubstr("Content-Length: 65537\r\n"));
    }
  }
}

// A head that can no longer be a request goes as soon as it shows so: waited for, a head of line
// feeds alone, which never ends as a head does, held its connection to the deadline.
TEST(HttpFront, ClosesAHeadThatCannotBeARequestAsSoonAsItShowsSo) {
  GameServer server{{.Content = SheetBook::ShippedFolder()}};
  HttpFront front{server, "127.0.0.1", 0};
  // Of a request line with no version or another, only a refusal can come once the head ends.
  const std::string heads[] = {"\n",
                               std::string(1000, '\n'),
                               "POST /ping HTTP/1.1\nHost: a",
                               std::string("POST /ping HTTP/1.1\r\nHost: \0", 28),
                               "GET /ping\r\n",
                               "GET /ping HTTP/2.0\r\nHost: a",
                               "\r\nGET /ping HTTP/1.1\r\n"};
  std::vector<std::unique_ptr<Link>> links;
  for (const std::string& head : heads) {
    links.push_back(std::make_unique<Link>(front.Port()));
    links.back()->Send(head);
  }
  // Well within the deadline, which a loaded machine does not stretch to this.
  const auto soon = Clock::now() + std::chrono::duration<double>(HttpFront::RequestSeconds / 2);
  for (size_t index = 0; index < links.size(); ++index) {
    const std::chrono::duration<double> left = soon - Clock::now();
    EXPECT_TRUE(links[index]->ClosesWithin(std::max(0.0, left.count()))) << index;
    EXPECT_EQ(links[index]->Heard(), "") << index;
  }
  // An honest head that comes a piece at a time stays.
  Link honest(front.Port());
  honest.Send(Ping.substr(0, 20));
  EXPECT_FALSE(honest.ClosesWithin(0.2));
  honest.Send(Ping.substr(20));
  EXPECT_TRUE(honest.Answers(1));
}

// A request that cannot be answered but by a refusal, and after which nothing on its connection can
// be trusted to be framed as a request, ends its connection once it is answered: kept open, each
// held it to the deadline. A body stated longer than a body may be is not waited for.
TEST(HttpFront, ClosesAConnectionOnceItsRequestCanBeAnsweredOnlyByARefusal) {
  GameServer server{{.Content = SheetBook::ShippedFolder()}};
  HttpFront front{server, "127.0.0.1", 0};
  const std::string big(100'000, 'x');
  const struct {
    std::string Name;
    std::string Request;
    std::string Status;
  } cases[] = {
      {"a method in lower case", "post /ping HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", "400"},
      {"no version", "GET /ping\r\n\r\n", "400"},
      {"a version unknown", "GET /ping HTTP/2.0\r\n\r\n", "400"},
      {"a target too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", "414"},
      {"a length as long as it can be, and a little of the body",
       "POST /ping HTTP/1.1\r\nContent-Length: 18446744073709551615\r\n\r\n{}", "413"},
      {"a chunk as long as it can be",
       "POST /ping HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n{}", "413"},
      {"a body too long, sent whole", Testing::PostText("/ping", big), "413"},
      {"a packed body too long", Testing::PostText("/ping", big, "Content-Encoding: gzip\r\n"),
       "413"},
      {"a body too long, waiting to go on",
       "POST /ping HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 100000\r\n\r\n", "413"},
  };
  std::vector<std::unique_ptr<Link>> links;
  for (const auto& each : cases) {
    links.push_back(std::make_unique<Link>(front.Port()));
    links.back()->Send(each.Request);
  }
  // Well within the deadline, which a loaded machine does not stretch to this.
  const auto soon = Clock::now() + std::chrono::duration<double>(HttpFront::RequestSeconds / 2);
  for (size_t index = 0; index < links.size(); ++index) {
    const std::chrono::duration<double> left = soon - Clock::now();
    EXPECT_TRUE(links[index]->ClosesWithin(std::max(0.0, left.count()))) << cases[index].Name;
    EXPECT_THAT(links[index]->Heard(), StartsWith("HTTP/1.1 " + cases[index].Status))
        << cases[index].Name;
  }
  // A refusal of what was read as a request, and an answer, leave their connections open.
  for (const std::string& request : {Testing::PostText("/user/init/v2", "[]"), std::string(Ping)}) {
    Link kept(front.Port());
    kept.Send(request);
    ASSERT_TRUE(kept.Answers(1)) << request;
    EXPECT_FALSE(kept.ClosesWithin(0.3)) << request;
    kept.Send(Ping);
    EXPECT_TRUE(kept.Answers(2)) << request;
  }
}

/// The session of a new guest's.
std::string GuestToken(GameServer& server) {
  return Json::Parse(server
                         .Handle("POST", "/user/init/v2",
                                 R"({"platform_name":"guest","platform_id":"a",)"
                                 R"("os":"a","device_id":"d","game_version":"1"})")
                         .Body)["user_init"]
      .GetText("token");
}

// The router is handed only the headers that it reads for the backend: it acts on others that no
// request here may ask for.
TEST_F(HttpFrontTest, AnAnswerGoesWholeAndOnceWhateverElseItsRequestAsksOfIt) {
  // As many parts of the whole as a line of the head holds: before, each was the whole answer once
  // more, and the answer was held in memory whole to be sent.
  std::string parts = "bytes=0-";
  while (parts.size() < 8000) parts += ",0-";
  for (const std::string& range : {std::string("bytes=0-3"), std::string("bytes=0-,0-"), parts}) {
    SCOPED_TRACE(range.substr(0, 16));
    Link link(front.Port());
    link.Send(fmt::format(
        "GET /ping HTTP/1.1\r\nHost: a\r\nRange: {}\r\nIf-Range: *\r\nConnection: close\r\n\r\n",
        range));
    ASSERT_TRUE(link.ClosesWithin(5));
    EXPECT_THAT(link.Heard(), StartsWith("HTTP/1.1 200"));
    EXPECT_THAT(link.Heard(), testing::EndsWith("}"));
    EXPECT_LT(link.Heard().size(), 512U);
  }

  // Nor is it handed one behind another that it reads, by a line feed alone that ends a line for
  // it and not here, or a NUL: before, each of these was answered with the 4 bytes asked for.
  // A carriage return alone ends no line for either, and leaves the answer whole.
  for (const std::string_view breaks :
       {std::string_view("\n"), std::string_view("\0", 1), std::string_view("\r")}) {
    for (const std::string& before :
         {std::string("GET /ping HTTP/1.1"), std::string("GET /ping HTTP/1.1\r\nHost: a"),
          std::string("GET /ping HTTP/1.1\r\nHost: a\r\nContent-Type: text/plain"),
          std::string("GET /ping HTTP/1.1\r\nHost: a\r\nContent-Encoding: identity"),
          fmt::format("GET /ping HTTP/1.1\r\nHost: a\r\n{}: key-1", RequestKeyHeader),
          std::string("GET /ping HTTP/1.1\r\nHost: a\r\nAccept-Encoding: identity"),
          std::string("GET /ping HTTP/1.1\r\nHost: a\r\nConnection: close")}) {
      const std::string request =
          fmt::format("{}{}Range: bytes=0-3\r\nConnection: close\r\n\r\n", before, breaks);
      SCOPED_TRACE(testing::PrintToString(request));
      Link link(front.Port());
      link.Send(request);
      ASSERT_TRUE(link.ClosesWithin(5));
      if (breaks == "\r") {
        EXPECT_THAT(link.Heard(), testing::Not(HasSubstr("Content-Range")));
      } else {
        EXPECT_EQ(link.Heard(), "");
      }
    }
  }

  // What it reads still reaches it: the request key, by which a purchase sent again is answered
  // as it was rather than carried out again, and whether the connection is to be closed.
  const std::string purchase = Testing::PostText(
      "/purchase/coop_ticket", Json::Object({{"token", GuestToken(server)}}).Dump(),
      fmt::format("{}: ticket-1\r\nConnection: close\r\n", RequestKeyHeader));
  for (int sent = 0; sent < 2; ++sent) {
    Link link(front.Port());
    link.Send(purchase);
    EXPECT_TRUE(link.ClosesWithin(5));
    EXPECT_THAT(link.Heard(), StartsWith("HTTP/1.1 200")) << "a newcomer's diamonds pay for one";
  }
}

// The game server answers one request at a time, so requests wait their turn, and each network
// has one turn in each round.
TEST(HttpFrontTurns, ARequestWaitsForTheTurnsOfOtherNetworksAndNotBehindAFlood) {
  // Each answer's time counts the readings of the clock before it, which stands still while it
  // is stopped.
  std::atomic<bool> isStopped = false;
  std::atomic<int64_t> answers = 0;
  GameServer server{{.Content = SheetBook::ShippedFolder(), .Clock = [&isStopped, &answers] {
                       while (isStopped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                       return ++answers;
                     }}};
  HttpFront front{server, "127.0.0.1", 0, RequestSeconds};
  const struct ClockBack {
    std::atomic<bool>& IsStopped;
    ~ClockBack() { IsStopped = false; }
  } clockBack{isStopped};
  // Connections of one network that each ask over and over, without waiting for an answer, for
  // what takes the game server longer than a ping.
  const std::string user = GuestToken(server);
  const std::string body = fmt::format(R"({{"token":"{}"}})", user);
  const std::string account = fmt::format(
      "POST /account HTTP/1.1\r\nHost: a\r\nContent-Length: {}\r\n\r\n{}", body.size(), body);
  std::string pipelined;
  for (int index = 0; index < 40; ++index) pipelined += account;
  std::vector<std::unique_ptr<Link>> flood;
  for (uint32_t index = 0; index < 200; ++index) {
    flood.push_back(std::make_unique<Link>(front.Port(), INADDR_LOOPBACK + index));
    flood.back()->Send(pipelined);
  }
  ASSERT_TRUE(Eventually([&answers] { return answers >= 500; }));
  // The clock stops, and every connection of the flood's has a request waiting or answered.
  isStopped = true;
  const auto holds = [&front](size_t waiting) {
    const HttpFront::Held held{.Waiting = waiting, .Answering = HttpFront::AnswerThreads};
    return Eventually([&front, held] { return front.HeldRequests() == held; });
  };
  ASSERT_TRUE(holds(flood.size() - HttpFront::AnswerThreads));

  // A request of another network.
  Link honest(front.Port(), INADDR_LOOPBACK + 0x100);
  honest.Send(Ping);
  ASSERT_TRUE(holds(flood.size() - HttpFront::AnswerThreads + 1));
  const int64_t before = answers;
  isStopped = false;
  ASSERT_TRUE(honest.Answers(1, 10));
  const std::string& heard = honest.Heard();
  const int64_t at = std::stoll(heard.substr(heard.find("\"time\":") + 7));
  // Each answer of the flood's reads the clock twice. Behind all of the flood's that wait, which
  // is one a connection, it would have waited for some 200; it waits for those being answered,
  // and a few that the threads take meanwhile and bring to the game server first.
  EXPECT_LT(at - before, 2 * 30);
}

// Turns weigh what their answers cost: a network that asks for the sheets back to back has had
// more of the answering threads than one that asks for a ping now and then, whose requests go
// first however recently it had a turn.
TEST(HttpFrontTurns, ARequestWaitsForTheWorkOfOtherNetworksAndNotForARoundOfTheirTurns) {
  // Each answer's time counts the readings of the clock before it.
  std::atomic<int64_t> readings = 0;
  GameServer server{
      {.Content = SheetBook::ShippedFolder(), .Clock = [&readings] { return ++readings; }}};
  HttpFront front{server, "127.0.0.1", 0, RequestSeconds};
  const std::string token = GuestToken(server);
  const std::string sheets =
      Testing::PostText("/statik", fmt::format(R"({{"token":"{}"}})", token));
  constexpr int Networks = 24, Pipelined = 4;
  std::string pipelined;
  for (int index = 0; index < Pipelined; ++index) pipelined += sheets;
  // Each network of the flood keeps asking for the sheets, and takes in the answers.
  std::atomic<bool> isDone = false;
  std::vector<std::thread> flood;
  for (uint32_t network = 1; network <= Networks; ++network) {
    flood.emplace_back([&, network] {
      Link link(front.Port(), INADDR_LOOPBACK + (network << 8));
      for (size_t asked = Pipelined; !isDone; asked += Pipelined) {
        link.Send(pipelined);
        if (!link.Answers(asked, 10)) return;
      }
    });
  }
  const struct Stop {
    std::atomic<bool>& IsDone;
    std::vector<std::thread>& Flood;
    ~Stop() {
      IsDone = true;
      for (std::thread& each : Flood) each.join();
    }
  } stop{isDone, flood};
  ASSERT_TRUE(Eventually([&] { return readings >= 4 * Networks; }));

  // Pings of another network, each straight after the last.
  Link honest(front.Port(), INADDR_LOOPBACK + ((Networks + 1) << 8));
  std::vector<int64_t> waits;
  for (size_t pinged = 1; pinged <= 6; ++pinged) {
    const int64_t before = readings;
    honest.Send(Ping);
    ASSERT_TRUE(honest.Answers(pinged, 20));
    const std::string& heard = honest.Heard();
    const size_t time = heard.rfind("\"time\":");
    waits.push_back(std::stoll(heard.substr(time + 7)) - before);
  }
  // Each answer of the flood's reads the clock about twice. Taken by turns alone, a ping
  // straight after its last waited for the turn of each network of the flood's (43 to 54
  // readings); it waits for those being answered, and a few that the threads take meanwhile and
  // bring to the game server first (2 to 11). The first ping is of a network that has had no
  // turn, which goes first either way.
  waits.erase(waits.begin());
  EXPECT_LT(std::ranges::max(waits), Networks) << ::testing::PrintToString(waits);
}

// A new account is counted against the network that its request came from: one machine holds
// many addresses of its /24 cheaply, and would otherwise spend the allowance of everyone.
TEST(HttpFrontAccounts, AreCountedAgainstTheNetworkThatAskedForThem) {
  GameServer server{{.Content = SheetBook::ShippedFolder(),
                     .NewAccountsPerAddress = {.AtOnce = 2, .PerHour = 0}}};
  HttpFront front{server, "127.0.0.1", 0, RequestSeconds};
  const auto login = [](std::string_view id) {
    return fmt::format(
        R"({{"platform_name":"guest","platform_id":"{}","os":"a","device_id":"d","game_version":"1"}})",
        id);
  };
  std::vector<std::string> statuses;
  const std::pair<const char*, uint32_t> asks[] = {{"first", INADDR_LOOPBACK},
                                                   {"second", INADDR_LOOPBACK + 1},
                                                   {"third", INADDR_LOOPBACK + 2},
                                                   {"elsewhere", INADDR_LOOPBACK + 0x100}};
  for (const auto& [id, from] : asks) {
    const std::string body = login(id);
    Link link(front.Port(), from);
    link.Send(fmt::format("POST /user/init/v2 HTTP/1.1\r\nHost: a\r\nContent-Length: {}\r\n\r\n{}",
                          body.size(), body));
    ASSERT_TRUE(link.Answers(1)) << id;
    statuses.push_back(link.Heard().substr(0, 12));
    if (statuses.back() != "HTTP/1.1 200") EXPECT_THAT(link.Heard(), HasSubstr("10304"));
  }
  EXPECT_THAT(statuses,
              testing::ElementsAre("HTTP/1.1 200", "HTTP/1.1 200", "HTTP/1.1 429", "HTTP/1.1 200"));
  // The loopback's allowance is spent; the backend's own process has none of its own.
  EXPECT_EQ(server.Handle("POST", "/user/init/v2", login("fourth")).Status, 200);
}

// Room numbers are tried against the network that asked, as new accounts are, and each account's
// own allowance goes with it to any network.
TEST(HttpFrontRoomNumbers, AreTriedNoFasterThanTheNetworkThatAsksMay) {
  GameServer server{
      {.Content = SheetBook::ShippedFolder(), .RoomLookups = {.AtOnce = 2, .PerHour = 0}}};
  HttpFront front{server, "127.0.0.1", 0, RequestSeconds};
  const auto tokenOf = [&](std::string_view id) {
    const std::string body = fmt::format(
        R"({{"platform_name":"guest","platform_id":"{}","os":"a","device_id":"d","game_version":"1"}})",
        id);
    return Json::Parse(server.Handle("POST", "/user/init/v2", body).Body)["user_init"].GetText(
        "token");
  };
  const std::string first = tokenOf("first"), second = tokenOf("second");
  std::vector<std::string> statuses;
  const std::pair<const std::string&, uint32_t> asks[] = {{first, INADDR_LOOPBACK},
                                                          {second, INADDR_LOOPBACK + 1},
                                                          {second, INADDR_LOOPBACK + 2},
                                                          {second, INADDR_LOOPBACK + 0x100},
                                                          {first, INADDR_LOOPBACK + 0x200}};
  for (const auto& [token, from] : asks) {
    const std::string body = fmt::format(R"({{"token":"{}","match_num":"123456"}})", token);
    Link link(front.Port(), from);
    link.Send(
        fmt::format("POST /match/translate/v2 HTTP/1.1\r\nHost: a\r\nContent-Length: {}\r\n\r\n{}",
                    body.size(), body));
    ASSERT_TRUE(link.Answers(1));
    statuses.push_back(link.Heard().substr(0, 12));
  }
  // The loopback's /24 has spent its two; the second account, its own two elsewhere.
  EXPECT_THAT(statuses, testing::ElementsAre("HTTP/1.1 404", "HTTP/1.1 404", "HTTP/1.1 429",
                                             "HTTP/1.1 404", "HTTP/1.1 404"));
}

/// A POST of `body` to `path`.
std::string PostOf(std::string_view path, const Json& body) {
  return Testing::PostText(path, body.Dump());
}

/// The body of the one answer that `heard` holds.
Json BodyOf(const std::string& heard) { return Json::Parse(heard.substr(heard.find("\r\n\r\n"))); }

/// A game server on a clock that the test moves, with its room service in the same process, where
/// win claims are held for the loser's word.
struct HeldClaimsServer {
  std::atomic<int64_t> Now = DateTime(2031, 5, 17, 12).UnixMilliseconds();
  GameServer Server{{.Content = SheetBook::ShippedFolder(),
                     .IsDev = true,
                     .Clock = [this] { return Now.load(); },
                     .Seed = 1}};
  RoomService Service{Server};
};

// The networks of one IPv6 /48, which one line may hold, make way for another's claim as one: each
// /64 of its own holding a place, as many as the places pushed an honest claim out, answered before
// the word that settled it. Asked of the game server itself with each caller's network, since this
// machine has only one IPv6 address.
TEST(HeldClaims, TheNetworksOfOneSiteMakeWayAsOneForAnothersClaim) {
  constexpr size_t Places = GameServer::MaxHeldClaims;
  HeldClaimsServer backend;
  auto& [now, server, service] = backend;
  // Those of the site before the honest claim and after it, and the honest one between.
  const std::vector<Testing::WinToHold> matches =
      Testing::WinsToHold(server, service, now, 2 * Places + 1);
  const size_t honest = Places;
  std::atomic<size_t> holding = 0;
  std::vector<std::atomic<bool>> answered(matches.size());
  std::vector<std::string> answers(matches.size());
  std::vector<std::thread> claims;
  const auto claim = [&](size_t index, std::string caller) {
    claims.emplace_back([&, index, caller] {
      answers[index] = server
                           .Handle("POST", "/match/claim/pvp", matches[index].ClaimBody(), caller,
                                   "", [&](bool isHolding) { isHolding ? ++holding : --holding; })
                           .Body;
      answered[index] = true;
    });
  };
  const auto answeredCount = [&] {
    return static_cast<size_t>(
        std::ranges::count_if(answered, [](const auto& each) { return each.load(); }));
  };
  // However the test ends, every claim is let go, at the end of its hold.
  const ScopeGuard letGo([&] {
    now += 3'000;
    for (std::thread& thread : claims) thread.join();
  });
  for (size_t index = 0; index < Places; ++index) {
    claim(index, fmt::format("2001:db8:0:{:x}::/64", index));
    ASSERT_TRUE(Eventually([&] { return holding == index + 1; }));
  }
  claim(honest, "192.0.2.0/24");
  ASSERT_TRUE(Eventually([&] { return answeredCount() == 1 && holding == Places; }));
  for (size_t index = honest + 1; index < matches.size(); ++index) {
    claim(index, fmt::format("2001:db8:0:{:x}::/64", index));
    ASSERT_TRUE(Eventually([&] { return answeredCount() == index - Places + 1; }));
  }
  EXPECT_FALSE(answered[honest]) << "pushed out by one site's networks";
  // Bob's word settles the honest claim, which is answered with the win.
  server.Handle("POST", "/match/claim/pvp",
                Json::Object({{"token", matches[honest].BobToken},
                              {"match_id", matches[honest].Id},
                              {"match_result", "lose"},
                              {"boss_killed", 0}})
                    .Dump());
  ASSERT_TRUE(Eventually([&] { return answered[honest].load(); }));
  const Json histories = Json::Parse(answers[honest])["match"]["histories"];
  EXPECT_THAT(histories.Dump(), HasSubstr(R"("match_result":"win")"));
}

TEST(HttpFrontHeldClaims, LeaveAnsweringThreadsFreeAndWaitNoLongerThanTheirHoldOfTheBackendsClock) {
  // The game server holds at most this many win claims at once for the loser's word, each for
  // this long of its clock after the master's word that the loser's goal fell; more than the
  // threads that answer others, each on a thread of its own.
  constexpr size_t HeldAtMost = GameServer::MaxHeldClaims;
  static_assert(HeldAtMost > HttpFront::AnswerThreads);
  constexpr int64_t HoldMs = 3'000;
  constexpr size_t Matches = HeldAtMost + 2;
  HeldClaimsServer backend;
  auto& [now, server, service] = backend;
  HttpFront front{server, "127.0.0.1", 0};
  const auto resultIn = [](const Json& answer, const std::string& match) {
    for (const Json& history : answer["match"]["histories"].Items()) {
      if (history.GetText("match_id") == match) return history.GetText("match_result");
    }
    return std::string();
  };
  // And one more, whose master claims long after its word.
  std::vector<Testing::WinToHold> matches = Testing::WinsToHold(server, service, now, Matches + 1);
  const auto claimWin = [&front](const Testing::WinToHold& match) {
    auto link = std::make_unique<Link>(front.Port());
    link->Send(match.Claim());
    return link;
  };
  const Testing::WinToHold late = matches.back();
  matches.pop_back();
  // Each other Ann claims her win at once, on a connection of her own.
  std::vector<std::unique_ptr<Link>> claims;
  for (const Testing::WinToHold& match : matches) claims.push_back(claimWin(match));
  // Those past the bound are answered at once; the rest each wait on a thread of their own.
  const auto answered = [&claims] {
    std::vector<size_t> indices;
    for (size_t index = 0; index < claims.size(); ++index) {
      if (claims[index]->Answers(1, 0)) indices.push_back(index);
    }
    return indices;
  };
  const HttpFront::Held holding{.Waiting = 0, .Answering = HeldAtMost};
  ASSERT_TRUE(Eventually([&] {
    return answered().size() == Matches - HeldAtMost && front.HeldRequests() == holding;
  }));
  const std::vector<size_t> atOnce = answered();
  std::vector<size_t> held;
  for (size_t index = 0; index < Matches; ++index) {
    if (std::ranges::find(atOnce, index) == atOnce.end()) held.push_back(index);
  }
  // They show the account as it stands: the match waits for Bob.
  for (const size_t index : atOnce) {
    EXPECT_THAT(claims[index]->Heard(), StartsWith("HTTP/1.1 200 OK"));
    EXPECT_EQ(resultIn(BodyOf(claims[index]->Heard()), matches[index].Id), "");
  }
  // Meanwhile the free threads answer anything else.
  Link ping(front.Port()), newcomer(front.Port());
  ping.Send(Ping);
  newcomer.Send(PostOf("/user/init/v2", Testing::GuestSignIn("cid")));
  for (Link* link : {&ping, &newcomer}) {
    ASSERT_TRUE(link->Answers(1));
    EXPECT_THAT(link->Heard(), StartsWith("HTTP/1.1 200 OK"));
  }
  EXPECT_EQ(front.HeldRequests(), holding);
  // The first held claim is answered once its Bob's word settles it, with the pay; the other at
  // the end of its hold, as it stands.
  Link loss(front.Port());
  loss.Send(PostOf("/match/claim/pvp", Json::Object({{"token", matches[held[0]].BobToken},
                                                     {"match_id", matches[held[0]].Id},
                                                     {"match_result", "lose"},
                                                     {"boss_killed", 0}})));
  ASSERT_TRUE(loss.Answers(1));
  EXPECT_EQ(resultIn(BodyOf(loss.Heard()), matches[held[0]].Id), "lose");
  ASSERT_TRUE(claims[held[0]]->Answers(1));
  EXPECT_EQ(resultIn(BodyOf(claims[held[0]]->Heard()), matches[held[0]].Id), "win");
  EXPECT_TRUE(Eventually([&front] {
    return front.HeldRequests() == HttpFront::Held{.Waiting = 0, .Answering = HeldAtMost - 1};
  }));
  // The others wait while the backend's clock stands, and are answered as they stand once the
  // clock has run their hold.
  for (size_t index = 1; index < held.size(); ++index) {
    EXPECT_FALSE(claims[held[index]]->Answers(1, 0));
  }
  now += HoldMs;
  for (size_t index = 1; index < held.size(); ++index) {
    ASSERT_TRUE(claims[held[index]]->Answers(1));
    EXPECT_EQ(resultIn(BodyOf(claims[held[index]]->Heard()), matches[held[index]].Id), "");
  }
  EXPECT_TRUE(Eventually([&front] { return front.HeldRequests() == HttpFront::Held{}; }));
  // A claim that comes longer after the master's word than an honest master's does is no master
  // ending its match on that word: it is answered at once, with every place to hold it free.
  now += 1'000;
  const std::unique_ptr<Link> lateClaim = claimWin(late);
  ASSERT_TRUE(lateClaim->Answers(1));
  EXPECT_EQ(resultIn(BodyOf(lateClaim->Heard()), late.Id), "");
  EXPECT_EQ(front.HeldRequests(), HttpFront::Held{});
}

}  // namespace
}  // namespace Velmora::Backend
