// A stranger who has found the UDP ports of this process's sockets and sprays them, from an
// address and port of its own, with datagrams that are nothing, and with datagrams shaped as the
// network library's own would be for each link that a socket might hold.
#pragma once

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Testing {

/// The loopback ports of the UDP sockets that this process holds now.
inline std::set<uint16_t> OwnUdpPorts() {
  std::set<uint16_t> ports;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int descriptor = std::atoi(entry.path().filename().c_str());
    int type = 0;
    socklen_t typeSize = sizeof type;
    sockaddr_in address{};
    socklen_t addressSize = sizeof address;
    if (getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || type != SOCK_DGRAM ||
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &addressSize) != 0 ||
        address.sin_family != AF_INET) {
      continue;
    }
    ports.insert(ntohs(address.sin_port));
  }
  return ports;
}

/// The datagrams that a stranger sends: a handful of bytes of nothing, and, for every session
/// number a link's datagrams carry, the library's ping and goodbye to its first peer, and a
/// request to be let in.
inline std::vector<std::vector<uint8_t>> StrangersDatagrams() {
  std::vector<std::vector<uint8_t>> datagrams{std::vector<uint8_t>(48), {0xff, 0xff, 0xff}};
  const auto command = [](uint16_t peerId, uint8_t command, uint16_t sequence) {
    return std::vector<uint8_t>{
        static_cast<uint8_t>(peerId >> 8),
        static_cast<uint8_t>(peerId),
        static_cast<uint8_t>(command | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE),
        0xff,
        static_cast<uint8_t>(sequence >> 8),
        static_cast<uint8_t>(sequence)};
  };
  for (uint16_t session = 0; session < 4; ++session) {
    const uint16_t peer = static_cast<uint16_t>(session << ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    for (uint16_t sequence = 1; sequence < 4; ++sequence) {
      datagrams.push_back(command(peer, ENET_PROTOCOL_COMMAND_PING, sequence));
    }
    datagrams.push_back(command(peer, ENET_PROTOCOL_COMMAND_DISCONNECT, 0));
  }
  datagrams.push_back(command(ENET_PROTOCOL_MAXIMUM_PEER_ID, ENET_PROTOCOL_COMMAND_CONNECT, 1));
  return datagrams;
}

class StrangerSpray {
 public:
  /// From `from` (host order) and `port`, or one of the next free ports, every `every`, until it
  /// ends.
  explicit StrangerSpray(uint16_t port,
                         std::chrono::milliseconds every = std::chrono::milliseconds(20),
                         uint32_t from = INADDR_LOOPBACK)
      : _thread([this, port, every, from] { Run(port, every, from); }) {}
  ~StrangerSpray() {
    _isStopping = true;
    _thread.join();
  }
  StrangerSpray(const StrangerSpray&) = delete;
  StrangerSpray& operator=(const StrangerSpray&) = delete;

  size_t Sent() const { return _sent; }

 private:
  void Run(uint16_t port, std::chrono::milliseconds every, uint32_t from) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in own{.sin_family = AF_INET, .sin_port = htons(port)};
    own.sin_addr.s_addr = htonl(from);
    // The next free one, where another stranger of another test holds it.
    while (bind(socket, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) {
      if (ntohs(own.sin_port) >= port + MorePorts) return (void)close(socket);
      own.sin_port = htons(static_cast<uint16_t>(ntohs(own.sin_port) + 1));
    }
    _port = ntohs(own.sin_port);
    const std::vector<std::vector<uint8_t>> datagrams = StrangersDatagrams();
    for (auto tick = std::chrono::steady_clock::now(); !_isStopping; tick += every) {
      for (const uint16_t target : OwnUdpPorts()) {
        if (target == _port) continue;
        sockaddr_in to{.sin_family = AF_INET, .sin_port = htons(target)};
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (const std::vector<uint8_t>& datagram : datagrams) {
          _sent += sendto(socket, datagram.data(), datagram.size(), 0,
                          reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0;
        }
      }
      std::this_thread::sleep_until(tick + every);
    }
    close(socket);
  }

  static constexpr uint16_t MorePorts = 63;

  std::atomic<bool> _isStopping = false;
  uint16_t _port = 0;
  std::atomic<size_t> _sent = 0;
  std::thread _thread;
};

}  // namespace Velmora::Testing
