// A stand-in for the network between the players and the room service: it passes datagrams both
// ways until it is told that the network is down, and then drops them all. It can also lose a
// share of them at random, as a poor link does.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Testing {

class OutageProxy {
 public:
  /// In front of the UDP service at 127.0.0.1:`targetPort`.
  explicit OutageProxy(uint16_t targetPort) : _front(Bound()) {
    _target.sin_family = AF_INET;
    _target.sin_port = htons(targetPort);
    _target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in own{};
    socklen_t length = sizeof own;
    getsockname(_front, reinterpret_cast<sockaddr*>(&own), &length);
    Address = "127.0.0.1:" + std::to_string(ntohs(own.sin_port));
    _thread = std::thread([this] { Run(); });
  }

  ~OutageProxy() {
    _isStopping = true;
    _thread.join();
    for (const auto& [from, socket] : _backs) close(socket);
    close(_front);
  }

  OutageProxy(const OutageProxy&) = delete;
  OutageProxy& operator=(const OutageProxy&) = delete;

  void SetDown(bool isDown) { _isDown = isDown; }
  /// Each datagram, either way, is lost with this chance.
  void SetLoss(double share) { _lossPerMillion = static_cast<uint32_t>(share * 1e6); }

  /// The next socket that datagrams come from loses every datagram that it sends in its first
  /// `seconds`, from the first on: its first link to the service breaks before it is made.
  void LoseTheNextNewSendersStart(double seconds) {
    _newSenderLossMs = static_cast<int64_t>(seconds * 1000);
  }
  /// Datagrams lost that way so far.
  size_t LostAtAStart() const { return _lostAtAStart; }

  /// Where the players should look for the service.
  std::string Address;

  /// The sockets that datagrams have come from so far.
  size_t Senders() const { return _senderCount; }

 private:
  using Key = std::pair<uint32_t, uint16_t>;

  static int Bound() {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0 || bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("The proxy cannot listen");
    }
    return socket;
  }

  void Run() {
    std::vector<uint8_t> buffer(64 * 1024);
    while (!_isStopping) {
      std::vector<pollfd> sockets{{_front, POLLIN, 0}};
      std::vector<sockaddr_in> senders{{}};
      for (const auto& [key, socket] : _backs) {
        sockets.push_back({socket, POLLIN, 0});
        senders.push_back(_senders.at(key));
      }
      if (poll(sockets.data(), sockets.size(), 10) <= 0) continue;
      for (size_t index = 0; index < sockets.size(); ++index) {
        if (!(sockets[index].revents & POLLIN)) continue;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t size = recvfrom(sockets[index].fd, buffer.data(), buffer.size(), 0,
                                      reinterpret_cast<sockaddr*>(&from), &length);
        if (size < 0 || _isDown || IsLost()) continue;
        if (index == 0) {
          const int back = BackFor(from);
          if (IsInLostStart(from)) {
            ++_lostAtAStart;
            continue;
          }
          send(back, buffer.data(), size, 0);
        } else {
          sendto(_front, buffer.data(), size, 0, reinterpret_cast<const sockaddr*>(&senders[index]),
                 sizeof(sockaddr_in));
        }
      }
    }
  }

  bool IsLost() {
    return _lossPerMillion > 0 &&
           std::uniform_int_distribution<uint32_t>(0, 999'999)(_random) < _lossPerMillion;
  }

  bool IsInLostStart(const sockaddr_in& from) const {
    const auto found = _lostStartEnds.find({from.sin_addr.s_addr, from.sin_port});
    return found != _lostStartEnds.end() && std::chrono::steady_clock::now() < found->second;
  }

  /// One socket towards the service for each player, so that its answers find their way back.
  int BackFor(const sockaddr_in& from) {
    const Key key{from.sin_addr.s_addr, from.sin_port};
    if (const auto found = _backs.find(key); found != _backs.end()) return found->second;
    const int socket = Bound();
    connect(socket, reinterpret_cast<const sockaddr*>(&_target), sizeof _target);
    _senders[key] = from;
    ++_senderCount;
    if (const int64_t lossMs = _newSenderLossMs.exchange(0); lossMs > 0) {
      _lostStartEnds[key] = std::chrono::steady_clock::now() + std::chrono::milliseconds(lossMs);
    }
    return _backs[key] = socket;
  }

  int _front;
  sockaddr_in _target{};
  std::map<Key, int> _backs;
  std::map<Key, sockaddr_in> _senders;
  std::atomic<size_t> _senderCount = 0;
  std::atomic<int64_t> _newSenderLossMs = 0;
  std::map<Key, std::chrono::steady_clock::time_point> _lostStartEnds;
  std::atomic<size_t> _lostAtAStart = 0;
  std::atomic<bool> _isDown = false;
  std::atomic<uint32_t> _lossPerMillion = 0;
  /// The same losses in every run.
  std::mt19937 _random{24};
  std::atomic<bool> _isStopping = false;
  std::thread _thread;
};

}  // namespace Velmora::Testing
