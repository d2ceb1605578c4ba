// Networks that each keep one connection to an HTTP port on the loopback busy, in one of several
// ways, and come back as soon as it is closed: more networks than a server holds connections, for
// the test and the benchmark of what a newcomer of another network meets beside them. On real
// sockets and the wall clock, on a thread of its own until it goes.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/core.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Testing {

class BusyNetworks {
 public:
  /// How each network keeps its connection busy.
  enum class EBusy {
    /// Four requests at a time on a connection kept alive, another as each is answered.
    Pipelined,
    /// One request at a time on a connection kept alive, the next as soon as it is answered.
    BackToBack,
    /// One request for each connection, and a new connection as soon as it is answered.
    Reconnecting,
    /// A network in four of each of those and of connections that send nothing or a head a byte
    /// at a time.
    Mixed,
  };

  /// `networks` of the loopback's /24s from 127.64.0.0 on, each asking `path` with `body`, the
  /// answers packed in gzip, on `port`.
  BusyNetworks(uint16_t port, EBusy busy, size_t networks, const std::string& path,
               const std::string& body)
      : _port(port),
        _busy(busy),
        _keptAlive(Request(path, body, "")),
        _once(Request(path, body, "Connection: close\r\n")),
        _links(networks),
        _heard(networks),
        _sent(networks),
        _thread([this] { Run(); }) {}
  ~BusyNetworks() {
    _isOver = true;
    _thread.join();
  }
  BusyNetworks(const BusyNetworks&) = delete;
  BusyNetworks& operator=(const BusyNetworks&) = delete;

  /// The answers that have come whole so far, of status 200.
  size_t Answered() const { return _answered; }

 private:
  enum class EKind { Pipelined, BackToBack, Reconnecting, Silent, Dripping };

  static std::string Request(const std::string& path, const std::string& body,
                             std::string_view more) {
    return fmt::format(
        "POST {} HTTP/1.1\r\nHost: a\r\nAccept-Encoding: gzip\r\n{}Content-Length: {}\r\n\r\n{}",
        path, more, body.size(), body);
  }

  EKind KindOf(size_t index) const {
    switch (_busy) {
      case EBusy::Pipelined: return EKind::Pipelined;
      case EBusy::BackToBack: return EKind::BackToBack;
      case EBusy::Reconnecting: return EKind::Reconnecting;
      case EBusy::Mixed: break;
    }
    return std::array{EKind::Pipelined, EKind::Reconnecting, EKind::Silent,
                      EKind::Dripping}[index % 4];
  }

  void Send(size_t index, const std::string& bytes, int times = 1) const {
    for (int count = 0; count < times; ++count)
      send(_links[index].fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  void Open(size_t index) {
    const int link = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in own{.sin_family = AF_INET};
    own.sin_addr.s_addr = htonl(0x7F400001 | static_cast<uint32_t>(index) << 8);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(_port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(link, reinterpret_cast<sockaddr*>(&own), sizeof own);
    connect(link, reinterpret_cast<sockaddr*>(&address), sizeof address);
    _links[index] = {link, POLLIN, 0};
    _heard[index].clear();
    _sent[index] = 0;
    switch (KindOf(index)) {
      case EKind::Pipelined: return Send(index, _keptAlive, 4);
      case EKind::BackToBack: return Send(index, _keptAlive);
      case EKind::Reconnecting: return Send(index, _once);
      case EKind::Silent:
      case EKind::Dripping: return;
    }
  }

  void Run() {
    for (size_t index = 0; index < _links.size(); ++index) Open(index);
    while (!_isOver) {
      poll(_links.data(), _links.size(), 20);
      for (size_t index = 0; index < _links.size(); ++index) Serve(index);
    }
    for (const pollfd& link : _links) close(link.fd);
  }

  void Serve(size_t index) {
    if (KindOf(index) == EKind::Dripping && _sent[index] < _keptAlive.size())
      send(_links[index].fd, &_keptAlive[_sent[index]++], 1, MSG_NOSIGNAL);
    if (!_links[index].revents) return;
    char buffer[64 * 1024];
    const ssize_t count = recv(_links[index].fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (count < 0 && errno == EAGAIN) return;
    if (count <= 0) {
      close(_links[index].fd);
      return Open(index);
    }
    std::string& heard = _heard[index];
    heard.append(buffer, static_cast<size_t>(count));
    for (size_t head; (head = heard.find("HTTP/1.1 200")) != std::string::npos;) {
      heard.erase(0, head + 1);
      ++_answered;
      if (KindOf(index) != EKind::Reconnecting) Send(index, _keptAlive);
    }
  }

  uint16_t _port;
  EBusy _busy;
  std::string _keptAlive, _once;
  std::vector<pollfd> _links;
  std::vector<std::string> _heard;
  /// Of a head sent a byte at a time, the bytes sent.
  std::vector<size_t> _sent;
  std::atomic<bool> _isOver = false;
  std::atomic<size_t> _answered = 0;
  std::thread _thread;
};

}  // namespace Velmora::Testing
