#include "backend/HttpFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <tuple>

#include "backend/FairShare.h"
#include "backend/HttpRequestReader.h"
#include "base/ScopeGuard.h"
#include "protocol/Endpoint.h"

namespace Velmora::Backend {
namespace {

using Clock = std::chrono::steady_clock;

/// Connections that the system may hold for the thread that takes them in, which takes
/// `AcceptsPerTurn` of them at each turn (the system holds at most its own
/// `net.core.somaxconn`). A queue of 128 was filled by
/// a flood of connections that come and go between two turns, and the system dropped a newcomer's
/// first packet then, so that its connection began only as that was sent again, a second later or
/// more: beside every flood at once, the longest ping on a fresh connection took 1.1 s where the
/// rest took 20 ms at the median, the system counting some 1,500 dropped in 15 s.
constexpr int ListenBacklog = 4096;
/// Connections taken in at one turn, before what came on those taken at the turn before is read,
/// well within `HttpFront::MaxConnections`. Taken in until the queue was empty, a turn took in a
/// flood's thousands of connections, one from each of more networks than the bound, each making
/// way for the next by its age before any was read, so that an honest request among them was
/// closed unread: beside every flood at once, 300 more networks each holding one connection and
/// back at once when closed left a pinger of its own network without an answer for 40 s.
constexpr size_t AcceptsPerTurn = 64;
constexpr size_t ReadChunkBytes = 16 * 1024;
/// What the system may hold of answers that a connection's reader has yet to take in (it keeps
/// twice this for its own books). Left to grow, it held some 4 MiB a connection for a reader that
/// takes in nothing, so that the deadline for an answer counted from its last bytes being handed
/// over: each answered in full, and the next pipelined request taken, until the queue was full.
constexpr int SendBufferBytes = 64 * 1024;
/// A client may send this many requests over one connection before it is closed.
constexpr size_t MaxRequestsPerConnection = 100;
/// The least that a request counts for in its network's turns, so that cheap ones take turns too.
constexpr int64_t TurnNs = 50'000;
/// Networks whose turns the fair share remembers, far more than ever hold the front's connections
/// at once: forgotten as soon as there were more than connections, the networks of a flood from
/// more than the front holds, each asking without pause, were forgotten while they owed a round
/// of turns, and a newcomer was due after the latest of them, the last of the requests waiting and
/// the first closed as the flood's next came (beside 260 networks asking for the sheets four at a
/// time, 16 and then 20 of 20 pings of other networks were closed, each due 11 to 14 ms of the
/// answering threads' work past the turns taken).
constexpr size_t RememberedNetworks = 4096;

/// The time that this thread has worked, which leaves out its waits for the game server's lock.
int64_t ThreadWorkNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
/// How often deadlines are looked at while nothing happens.
constexpr int LongestWaitMs = 1000;
/// Longer than this past what it was to take, a stretch of the thread that waits on sockets was a
/// stall of its own: its process was stopped, or starved of the processor.
constexpr Clock::duration OwnStall = std::chrono::seconds(1);
/// How long after a connection is taken in its first bytes may come and it still make way last, as
/// one not yet looked at does: a client sends its request as soon as its connection is made, but
/// a busy front may look at the connection first. Looked at once and found empty, such a
/// connection was the oldest that owed nothing beside a flood of more networks than the front
/// holds, each with a request waiting on its one connection, and was closed as the flood's next
/// came, before its request had come (pings 22 us to 1.6 ms after their connections were taken
/// in, in three of eight ways of flooding). Connections that send nothing are kept so for that
/// long alone: more of them than the front holds, all taken in within it, still make a request
/// that waits its turn go before them.
constexpr Clock::duration FirstBytesGrace = std::chrono::milliseconds(20);
constexpr std::string_view Continue = "HTTP/1.1 100 Continue\r\n\r\n";

void Reply(httplib::Response& response, const Answer& answer) {
  response.status = answer.Status;
  response.set_content(answer.Body, "application/json");
}

/// Who sent a request, for the bounds on what one sender may make: its network, as for the fair
/// shares, since one machine can cheaply hold many addresses of its IPv4 /24 or its IPv6 /64.
std::string CallerOf(const httplib::Request& request) {
  const std::string& host = request.remote_addr;
  sockaddr_storage address{};
  auto& ipv4 = reinterpret_cast<sockaddr_in&>(address);
  auto& ipv6 = reinterpret_cast<sockaddr_in6&>(address);
  if (inet_pton(AF_INET, host.c_str(), &ipv4.sin_addr) == 1) {
    address.ss_family = AF_INET;
  } else if (inet_pton(AF_INET6, host.c_str(), &ipv6.sin6_addr) == 1) {
    address.ss_family = AF_INET6;
  } else {
    return host;
  }
  return Subnet::Of(address).Describe();
}

void AnswerPost(GameServer& server, const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& read, const std::function<void(bool)>& onHold) {
  if (request.is_multipart_form_data()) return Reply(response, server.Refuse(Refusals::BadInput));
  std::string body;
  // A body sent compressed is read as it unpacks, and only as far as a body may be long: 809
  // bytes of one unpacked to 1 GiB, held at once, in 5 s of an answering thread.
  bool isTooLarge = false;
  if (request.has_header("Content-Length")) {
    read([&](const char* data, size_t size) {
      isTooLarge = size > GameServer::MaxBodyBytes - body.size();
      if (!isTooLarge) body.append(data, size);
      return !isTooLarge;
    });
  }
  if (isTooLarge) return Reply(response, server.Refuse(Refusals::TooLarge));
  const std::string key = request.get_header_value(std::string(RequestKeyHeader));
  Reply(response,
        server.Handle(request.method, request.path, body, CallerOf(request), key, onHold));
}

/// "host" and port of either end of a socket.
std::pair<std::string, int> NameOf(const sockaddr_storage& address) {
  char host[NI_MAXHOST] = "";
  char service[NI_MAXSERV] = "";
  getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host,
              service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV);
  return {host, std::atoi(service)};
}

int Listen(const std::string& host, uint16_t port) {
  addrinfo hints{.ai_flags = AI_PASSIVE | AI_NUMERICSERV, .ai_socktype = SOCK_STREAM};
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  const ScopeGuard release([found] { freeaddrinfo(found); });
  for (const addrinfo* each = found; each; each = each->ai_next) {
    const int socket =
        ::socket(each->ai_family, each->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) continue;
    // Unlike a shared port, this does not let a second backend listen beside this one.
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(socket, each->ai_addr, each->ai_addrlen) == 0 && listen(socket, ListenBacklog) == 0) {
      return socket;
    }
    close(socket);
  }
  return -1;
}

/// What the router reads and writes: a request that has arrived whole, and the answer, which is
/// kept to be written out by the one thread that waits on sockets.
class BufferedStream final : public httplib::Stream {
 public:
  BufferedStream(int socket, const std::string& input, std::string& output,
                 std::pair<std::string, int> remote, std::pair<std::string, int> local)
      : _socket(socket),
        _input(input),
        _output(output),
        _remote(std::move(remote)),
        _local(std::move(local)) {}

  bool is_readable() const override { return _position < _input.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* data, size_t size) override {
    const size_t count = std::min(size, _input.size() - _position);
    _input.copy(data, count, _position);
    _position += count;
    return static_cast<ssize_t>(count);
  }
  ssize_t write(const char* data, size_t size) override {
    _output.append(data, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    std::tie(ip, port) = _remote;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    std::tie(ip, port) = _local;
  }
  socket_t socket() const override { return _socket; }

 private:
  int _socket;
  const std::string& _input;
  size_t _position = 0;
  std::string& _output;
  std::pair<std::string, int> _remote;
  std::pair<std::string, int> _local;
};

/// The library's parser, router and writer, without its sockets.
class Router final : public httplib::Server {
 public:
  /// False if the connection should be closed after the answer. A request that the library
  /// answers itself, without a handler, is one that it could not read (a request line or a head
  /// of a form that it refuses, a target too long): nothing that follows on its connection can be
  /// trusted to be framed as a request either. Kept open, each held its connection to the
  /// deadline, and any number of them might come one after another on it.
  bool Answer(httplib::Stream& stream, bool isLast) {
    IsRouted() = false;
    bool isClosing = false;
    return process_request(stream, isLast, isClosing, nullptr) && IsRouted() && !isClosing &&
           !isLast;
  }
  /// Set by every handler as it begins, on the thread that answers.
  static bool& IsRouted() {
    thread_local bool isRouted = false;
    return isRouted;
  }
};

}  // namespace

struct HttpFront::Reactor {
  enum class EState { Reading, Answering, Writing };

  struct Connection {
    int Socket = -1;
    std::pair<std::string, int> Remote;
    Subnet From;
    std::pair<std::string, int> Local;
    EState State = EState::Reading;
    /// When its present wait began: for its request, or for its reader.
    Clock::time_point Since;
    std::string Input;
    HttpRequestReader Reader{GameServer::MaxBodyBytes};
    std::string Request;
    std::string Output;
    size_t Written = 0;
    bool KeepsOpen = false;
    /// Its request's body was not read to its end (`HttpRequestReader::IsCut`).
    bool IsCut = false;
    /// Taken in at this turn or the last, and not yet looked at for what came on it; or looked at,
    /// but with nothing come on it yet within `FirstBytesGrace` of being taken in.
    bool IsUnread = true;
    size_t Served = 0;
  };
  Reactor(GameServer& server, double requestSeconds)
      : Deadline(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(requestSeconds))) {
    Routes.set_keep_alive_max_count(MaxRequestsPerConnection);
    Routes.set_keep_alive_timeout(static_cast<time_t>(requestSeconds));
    Routes.set_pre_routing_handler([&server](const auto& request, auto& response) {
      using enum httplib::Server::HandlerResponse;
      Router::IsRouted() = true;
      if (request.method == "POST") return Unhandled;
      Reply(response, server.Handle(request.method, request.path, ""));
      return Handled;
    });
    Routes.Post(".*", [this, &server](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& read) {
      AnswerPost(server, request, response, read, [this](bool isHolding) { Hold(isHolding); });
    });
  }

  ~Reactor() {
    {
      const std::lock_guard lock(Mutex);
      IsStopping = true;
    }
    Waiting.notify_all();
    Wake();
    if (Loop.joinable()) Loop.join();
    for (std::thread& thread : Answerers) thread.join();
    for (const auto& [id, connection] : Connections) close(connection.Socket);
    if (Listener >= 0) close(Listener);
    if (Waker >= 0) close(Waker);
  }

  void Start() {
    Waker = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (Waker < 0) throw std::runtime_error("cannot make an event");
    Loop = std::thread([this] { Run(); });
    const std::lock_guard lock(Mutex);
    while (Threads < AnswerThreads) AddAnswerer();
  }

  /// Called with `Mutex` held.
  void AddAnswerer() {
    // Those that have gone are through but for their return.
    std::erase_if(Answerers, [this](std::thread& thread) {
      if (std::ranges::find(Gone, thread.get_id()) == Gone.end()) return false;
      thread.join();
      return true;
    });
    Gone.clear();
    Answerers.emplace_back([this] { AnswerRequests(); });
    ++Threads;
  }

  void Wake() const {
    const uint64_t one = 1;
    if (Waker < 0) return;
    [[maybe_unused]] const ssize_t written = write(Waker, &one, sizeof one);
  }

  // ---- The thread that waits on sockets.

  void Run() {
    std::vector<pollfd> polled;
    std::vector<uint64_t> ids;
    for (;;) {
      {
        const std::lock_guard lock(Mutex);
        if (IsStopping) return;
      }
      polled = {{Waker, POLLIN, 0}, {Listener, POLLIN, 0}};
      ids.clear();
      for (const auto& [id, connection] : Connections) {
        if (connection.State == EState::Answering) continue;
        polled.push_back(
            {connection.Socket,
             static_cast<short>(connection.State == EState::Reading ? POLLIN : POLLOUT), 0});
        ids.push_back(id);
      }
      const int waitMs = WaitMs();
      const Clock::time_point waitFrom = Clock::now();
      poll(polled.data(), polled.size(), waitMs);
      LeaveOutOwnStall(waitFrom, std::chrono::milliseconds(waitMs));
      if (polled[0].revents) TakeAnswers();
      const Clock::time_point lookedAt = Clock::now();
      for (size_t index = 0; index < ids.size(); ++index) {
        if (polled[index + 2].revents) Serve(ids[index]);
        if (const auto looked = Connections.find(ids[index]);
            looked != Connections.end() && lookedAt - looked->second.Since >= FirstBytesGrace)
          looked->second.IsUnread = false;
      }
      if (polled[1].revents) Accept();
      CloseOverdue();
    }
  }

  /// A deadline is the sender's to keep: a wait on the sockets that lasted well past its own
  /// time-out was a stall of this thread's, in which what the senders sent waited unread, and is
  /// no part of it. Counted, a request whose first bytes came before the backend stood still for
  /// longer than the deadline was closed unanswered as the rest came once it went on. Only the
  /// wait is timed, which no sender can draw out: the thread's own work, however slow a flood
  /// makes it, moves no deadline.
  void LeaveOutOwnStall(Clock::time_point waitFrom, Clock::duration allowed) {
    const Clock::duration stood = Clock::now() - waitFrom - allowed;
    if (stood < OwnStall) return;
    for (auto& [id, connection] : Connections) connection.Since += stood;
  }

  int WaitMs() const {
    Clock::duration wait = std::chrono::milliseconds(LongestWaitMs);
    const Clock::time_point now = Clock::now();
    for (const auto& [id, connection] : Connections) {
      if (connection.State != EState::Answering)
        wait = std::min(wait, connection.Since + Deadline - now);
    }
    return static_cast<int>(
        std::max<int64_t>(1, std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
  }

  void Accept() {
    for (size_t taken = 0; taken < AcceptsPerTurn; ++taken) {
      sockaddr_storage remote{};
      socklen_t length = sizeof remote;
      const int socket = accept4(Listener, reinterpret_cast<sockaddr*>(&remote), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (socket < 0) {
        // Out of descriptors: one that waits gives its own up, and the next round tries again.
        if (errno == EMFILE || errno == ENFILE) MakeWay({});
        return;
      }
      const Subnet from = Subnet::Of(remote);
      if (Connections.size() >= MaxConnections && !MakeWay(from)) {
        close(socket);
        continue;
      }
      const int yes = 1;
      setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &SendBufferBytes, sizeof SendBufferBytes);
      sockaddr_storage local{};
      length = sizeof local;
      getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length);
      Connection& connection = Connections[++LastId];
      connection.Socket = socket;
      connection.Remote = NameOf(remote);
      connection.From = from;
      Held.Add(from);
      connection.Local = NameOf(local);
      connection.Since = Clock::now();
    }
  }

  /// Closes, of the network with the most connections (a newcomer from `from` counted), the one
  /// that has waited longest, if any of its connections is not being answered: so a flood of
  /// connections closes its own, and another's only once none holds more. The /64s of one IPv6
  /// /48 count together first: one line may hold them all, and with one connection of each a
  /// flood ranked with every honest network, its fresh connections closing the honest ones that
  /// had waited longer. Of the connections of networks that hold as many, one that owes nothing
  /// whole (its request still arriving, its next awaited, its answer being taken in) goes before
  /// one whose whole request waits for its turn: ranked by age alone, a flood from more networks
  /// than the bound, each connection back as soon as closed, closed an honest request that waited
  /// its turn behind the floods' requests, unanswered, as soon as 256 newer connections had come
  /// (beside every flood at once and 650 more networks, 4 pings of the benchmark's and 4 of a
  /// pinger's own). Last of all goes one taken in at this turn or the last, which has not yet been
  /// looked at for what came on it: with every other connection's request waiting, as beside a
  /// flood of networks that each ask for the sheets back to back on a kept-alive connection, it
  /// was alone in owing nothing, and closed as the next came, before its request was read. Of the
  /// whole requests that wait, one asked again on a kept-alive connection goes before a
  /// connection's first, and of each the one of the network whose turns taken reach furthest, a
  /// network not remembered last: closed as the one due last, a newcomer's was due as it came, the
  /// latest of the requests of networks through with their turns, and beside a flood of more
  /// networks than the bound, each asking once a connection, it was closed as the next came. A
  /// request that waits for an answering thread has not been begun, and goes unanswered with its
  /// connection, or a network whose every connection keeps a request waiting would keep every
  /// newcomer out.
  bool MakeWay(std::optional<Subnet> from) {
    const std::lock_guard lock(Mutex);
    if (from) Held.Add(*from);
    const ScopeGuard counted([&] {
      if (from) Held.Remove(*from);
    });
    enum class EOwes { Unread, FirstRequest, Request, Nothing };
    std::optional<uint64_t> chosen;
    std::tuple<std::pair<size_t, size_t>, EOwes, int64_t, int64_t> chosenRank;
    const Clock::time_point now = Clock::now();
    for (const auto& [id, connection] : Connections) {
      const bool isWaiting = connection.State == EState::Answering;
      const auto queued = isWaiting ? std::ranges::find(Requests, id, &Queued::Id) : Requests.end();
      if (isWaiting && queued == Requests.end()) continue;
      const EOwes owes = isWaiting ? (connection.Served == 0 ? EOwes::FirstRequest : EOwes::Request)
                         : connection.IsUnread ? EOwes::Unread
                                               : EOwes::Nothing;
      // Of the requests that wait, the one of the network whose turns reach furthest goes, and of
      // those as far the newest.
      const auto [later, newer] =
          isWaiting ? std::pair{TurnsOf(queued->From), queued->Arrived}
                    : std::pair{static_cast<int64_t>((now - connection.Since).count()), int64_t{0}};
      const std::tuple rank{Held.RankOf(connection.From), owes, later, newer};
      if (chosen && rank <= chosenRank) continue;
      chosen = id;
      chosenRank = rank;
    }
    if (!chosen) return false;
    std::erase_if(Requests, [&](const Queued& each) { return each.Id == *chosen; });
    Close(*chosen);
    return true;
  }

  void CloseOverdue() {
    const Clock::time_point now = Clock::now();
    std::vector<uint64_t> overdue;
    for (const auto& [id, connection] : Connections) {
      if (connection.State != EState::Answering && now - connection.Since >= Deadline) {
        overdue.push_back(id);
      }
    }
    for (const uint64_t id : overdue) Close(id);
  }

  void Serve(uint64_t id) {
    Connection& connection = Connections.at(id);
    if (connection.State == EState::Writing) return Write(id);
    char buffer[ReadChunkBytes];
    const ssize_t count = recv(connection.Socket, buffer, sizeof buffer, 0);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (count <= 0) return Close(id);
    connection.IsUnread = false;
    connection.Input.append(buffer, static_cast<size_t>(count));
    TakeRequest(id);
  }

  /// Hands the request over once it has all arrived.
  void TakeRequest(uint64_t id) {
    Connection& connection = Connections.at(id);
    switch (connection.Reader.Read(connection.Input)) {
      case HttpRequestReader::EProgress::Bad: return Close(id);
      case HttpRequestReader::EProgress::Wanting:
        if (connection.Reader.WaitsToContinue()) {
          connection.Reader.Continued();
          send(connection.Socket, Continue.data(), Continue.size(), MSG_NOSIGNAL);
        }
        return;
      case HttpRequestReader::EProgress::Done: break;
    }
    connection.Request = connection.Reader.Request();
    connection.IsCut = connection.Reader.IsCut();
    connection.Reader = HttpRequestReader(GameServer::MaxBodyBytes);
    connection.State = EState::Answering;
    {
      const std::lock_guard lock(Mutex);
      Requests.push_back({id, &connection, connection.From, WorkDone});
    }
    Waiting.notify_one();
  }

  void TakeAnswers() {
    uint64_t count = 0;
    [[maybe_unused]] const auto ignored = read(Waker, &count, sizeof count);
    std::vector<uint64_t> answered;
    {
      const std::lock_guard lock(Mutex);
      answered = std::exchange(Answered, {});
    }
    for (const uint64_t id : answered) {
      Connection& connection = Connections.at(id);
      connection.State = EState::Writing;
      connection.Since = Clock::now();
      connection.Written = 0;
      Write(id);
    }
  }

  void Write(uint64_t id) {
    Connection& connection = Connections.at(id);
    while (connection.Written < connection.Output.size()) {
      const ssize_t count = send(connection.Socket, connection.Output.data() + connection.Written,
                                 connection.Output.size() - connection.Written, MSG_NOSIGNAL);
      if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
      if (count <= 0) return Close(id);
      connection.Written += static_cast<size_t>(count);
    }
    if (!connection.KeepsOpen) return Close(id);
    connection.Output.clear();
    connection.State = EState::Reading;
    connection.Since = Clock::now();
    // A request sent straight after the last may be here already.
    TakeRequest(id);
  }

  void Close(uint64_t id) {
    const auto found = Connections.find(id);
    close(found->second.Socket);
    Held.Remove(found->second.From);
    Connections.erase(found);
  }

  // ---- The threads that answer. They touch only connections that are being answered.

  /// A thread's request begins or ends its wait for the room service.
  void Hold(bool isHolding) {
    const std::lock_guard lock(Mutex);
    if (!isHolding) {
      --Holding;
      return;
    }
    ++Holding;
    // The thread that holds is made up for, so that `AnswerThreads` work; once its claim is
    // answered, a thread past them goes.
    if (IsStopping || Threads - Holding >= AnswerThreads) return;
    try {
      AddAnswerer();
    } catch (const std::system_error&) {
      // Where no thread can be had, the claim waits on the one that took it, and one fewer
      // answers meanwhile.
    }
  }

  struct Queued {
    uint64_t Id = 0;
    /// A map's entries stay where they are while others come and go.
    Connection* Link = nullptr;
    Subnet From;
    /// The work of the turns taken before it came.
    int64_t Arrived = 0;
  };

  /// The request whose network has had the least of the answering threads' time, counted since
  /// it last had nothing waiting: the game server answers one request at a time, so that a
  /// network with many connections that ask without pause would otherwise keep every other
  /// waiting behind all of its requests. A network's request is due once the work of the turns
  /// already taken when it came is done and, after that, the work of its network's own earlier
  /// requests; the oldest of those due soonest goes first. Counted in turns alone, a network that
  /// asked for the sheets back to back took a round's time for each of its turns, and a network
  /// that asked now and then waited for a whole round each time: behind 100 such networks, a
  /// ping from elsewhere waited 364 ms at the median. Called with `Mutex` held.
  struct Taken {
    uint64_t Id = 0;
    Connection* Link = nullptr;
    Subnet From;
    int64_t Due = 0;
  };
  Taken TakeNext() {
    const auto next =
        std::ranges::min_element(Requests, {}, [this](const Queued& each) { return DueAt(each); });
    const Queued taken = *next;
    const int64_t due = DueAt(taken);
    Requests.erase(next);
    ++Answering;
    WorkDone = std::max(WorkDone, due);
    Finishes[taken.From] = due + TurnNs;
    // A network keeps what it owes while it has nothing waiting, so that one whose requests are
    // still being answered does not go before a network that has had no turn when it asks again.
    if (Finishes.size() > RememberedNetworks) Forget();
    return {taken.Id, taken.Link, taken.From, due};
  }

  /// The work of the answering threads after which `request` is due. Called with `Mutex` held.
  int64_t DueAt(const Queued& request) const {
    return std::max(request.Arrived, TurnsOf(request.From));
  }

  /// The work after which the turns already taken by `from` are through. Called with `Mutex` held.
  int64_t TurnsOf(const Subnet& from) const {
    const auto finish = Finishes.find(from);
    return finish == Finishes.end() ? Forgotten : finish->second;
  }

  /// A request of `from`, due at `due`, took `workNs` of its thread. A network forgotten while it
  /// was answered is remembered again, owing what it owed then. Called with `Mutex` held.
  void Charge(const Subnet& from, int64_t due, int64_t workNs) {
    int64_t& owed = Finishes.try_emplace(from, Forgotten).first->second;
    owed = std::max(owed, due + std::max(workNs, TurnNs));
  }

  /// Forgets half of the networks that `Finishes` remembers, of those with nothing waiting the
  /// ones that owe least: first those through by the work already done, whom forgetting costs
  /// nothing, as their next request is due when it comes. What the latest of them owed is owed
  /// by every network not remembered. Called with `Mutex` held.
  void Forget() {
    std::vector<Subnet> waiting;
    waiting.reserve(Requests.size());
    for (const Queued& each : Requests) waiting.push_back(each.From);
    std::ranges::sort(waiting);
    std::vector<std::pair<int64_t, Subnet>> idle;
    for (const auto& [from, finish] : Finishes) {
      if (!std::ranges::binary_search(waiting, from)) idle.emplace_back(finish, from);
    }
    const size_t count = std::min(idle.size(), Finishes.size() - RememberedNetworks / 2);
    std::ranges::nth_element(idle, idle.begin() + static_cast<ptrdiff_t>(count));
    for (size_t index = 0; index < count; ++index) {
      Forgotten = std::max(Forgotten, idle[index].first);
      Finishes.erase(idle[index].second);
    }
  }

  void AnswerRequests() {
    for (;;) {
      Taken taken;
      {
        std::unique_lock lock(Mutex);
        Waiting.wait(lock, [this] {
          return IsStopping || (!Requests.empty() && Answering - Holding < AnswerThreads);
        });
        if (IsStopping) return;
        taken = TakeNext();
      }
      Connection* connection = taken.Link;
      const int64_t begun = ThreadWorkNs();
      BufferedStream stream(connection->Socket, connection->Request, connection->Output,
                            connection->Remote, connection->Local);
      connection->KeepsOpen = Routes.Answer(
          stream, ++connection->Served >= MaxRequestsPerConnection || connection->IsCut);
      connection->Request.clear();
      bool isPast = false;
      {
        const std::lock_guard lock(Mutex);
        Charge(taken.From, taken.Due, ThreadWorkNs() - begun);
        --Answering;
        Answered.push_back(taken.Id);
        isPast = Threads - Holding > AnswerThreads;
        if (isPast) {
          --Threads;
          Gone.push_back(std::this_thread::get_id());
        }
      }
      Wake();
      if (isPast) return;
    }
  }

  Router Routes;
  Clock::duration Deadline;
  int Listener = -1;
  int Waker = -1;
  /// Changed only by the thread that waits on sockets, and never while a connection is answered.
  std::map<uint64_t, Connection> Connections;
  /// What each network and site holds of `Connections`, kept as they come and go. Counted afresh
  /// at every newcomer past the bound, as a flood of connections brings one each time it is
  /// closed, this took the thread that takes in every connection more than half of its time under
  /// every flood at once, and an honest ping waited for it.
  NetworkHoldings Held;
  uint64_t LastId = 0;

  std::mutex Mutex;
  std::condition_variable Waiting;
  bool IsStopping = false;
  /// Oldest first.
  std::deque<Queued> Requests;
  /// Of each network that has had requests taken, the work, in nanoseconds of the answering
  /// threads, after which its next is due; and the work of the turns taken so far.
  std::map<Subnet, int64_t> Finishes;
  /// The latest that a network forgotten there was due to be through, after which any network
  /// not there is due. Forgotten afresh, a flood of more networks than connections that asked
  /// without pause each came back due as a newcomer, at once, so that the turns taken never grew
  /// past the work done for a network that was kept for asking again soon: beside 300 networks
  /// asking for the sheets back to back, an honest ping waited 6 to 22 s.
  int64_t Forgotten = 0;
  int64_t WorkDone = 0;
  /// Taken by a thread, and not yet in `Answered`.
  size_t Answering = 0;
  /// Of those, the claims that wait for the room service's word (`GameServer::Handle`), each on a
  /// thread of its own beside the `AnswerThreads` that work, one made for it as it begins to wait:
  /// held on those, a few claims that waited kept every other request waiting, so that only two
  /// might wait at once, and two networks that each made a claim to wait again and again had every
  /// honest claim answered before the word that settled it.
  size_t Holding = 0;
  std::vector<uint64_t> Answered;

  std::thread Loop;
  /// `AnswerThreads`, and one more for each that holds a claim; kept as few at rest, each of the
  /// threads that had answered kept memory of its own for good.
  std::list<std::thread> Answerers;
  size_t Threads = 0;
  /// Of those, the ones that have gone, to be joined.
  std::vector<std::thread::id> Gone;
};

HttpFront::HttpFront(GameServer& server, const std::string& host, uint16_t port,
                     double requestSeconds)
    : _reactor(std::make_unique<Reactor>(server, requestSeconds)) {
  _reactor->Listener = Listen(host, port);
  if (_reactor->Listener < 0) {
    throw std::runtime_error(fmt::format("cannot listen on {}:{}", host, port));
  }
  _reactor->Start();
}

HttpFront::~HttpFront() = default;

uint16_t HttpFront::Port() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  getsockname(_reactor->Listener, reinterpret_cast<sockaddr*>(&address), &length);
  return static_cast<uint16_t>(NameOf(address).second);
}

HttpFront::Held HttpFront::HeldRequests() const {
  const std::lock_guard lock(_reactor->Mutex);
  return {.Waiting = _reactor->Requests.size(), .Answering = _reactor->Answering};
}

}  // namespace Velmora::Backend
