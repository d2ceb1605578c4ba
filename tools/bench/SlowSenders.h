// Connections that send their requests to an HTTP front a byte at a time over real sockets, each
// coming back on a new connection whenever the front closes it: what a crowd of slow senders, or
// of readers that take in nothing, asks of the front while others are to be served.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Lumaris {

/// What a connection sends, a byte a tick from `Trickled` on; before that, all at once. Then it
/// holds the connection until the front closes it, and sends it all again on a new one.
struct SlowScript {
  std::string Bytes;
  size_t Trickled = 0;
};

/// A connection to loopback's `port` from `from` (host order). Its receive buffer is small, so
/// that what a reader that takes in nothing is sent stays with the front.
inline int ConnectFrom(uint16_t port, uint32_t from, bool isBlocking) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | (isBlocking ? 0 : SOCK_NONBLOCK), 0);
  const int small = 4096;
  setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in own{.sin_family = AF_INET};
  own.sin_addr.s_addr = htonl(from);
  bind(socket, reinterpret_cast<sockaddr*>(&own), sizeof own);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return socket;
}

/// Whether the front has closed the connection, whatever of its answers is still unread; one
/// that reads takes in what came meanwhile.
inline bool IsClosed(int socket, bool isReading) {
  char buffer[4096];
  if (isReading && recv(socket, buffer, sizeof buffer, MSG_DONTWAIT) == 0) return true;
  pollfd polled{socket, POLLRDHUP, 0};
  return poll(&polled, 1, 0) > 0 && (polled.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

/// `connections` from the addresses .1 to .250 of the /24 `network`, in turn, on a thread of
/// their own that ticks every 10 ms until this goes; `onTick` is called on it at each tick.
class SlowSenders {
 public:
  SlowSenders(uint16_t port, uint32_t network, size_t connections, SlowScript script,
              bool isReading, std::function<void()> onTick = nullptr)
      : _thread([this, port, network, connections, script = std::move(script), isReading,
                 onTick = std::move(onTick)] {
          Flood(port, network, connections, script, isReading, onTick);
        }) {}
  ~SlowSenders() {
    _isDone = true;
    _thread.join();
  }
  SlowSenders(const SlowSenders&) = delete;
  SlowSenders& operator=(const SlowSenders&) = delete;

  /// How many connections the front closed, each of which came back.
  size_t Reconnects() const { return _reconnects; }

 private:
  void Flood(uint16_t port, uint32_t network, size_t connections, const SlowScript& script,
             bool isReading, const std::function<void()>& onTick) {
    struct Sender {
      int Socket = -1;
      size_t Sent = 0;
    };
    std::vector<Sender> senders(connections);
    while (!_isDone) {
      for (size_t index = 0; index < senders.size(); ++index) {
        Sender& sender = senders[index];
        if (sender.Socket < 0 || IsClosed(sender.Socket, isReading)) {
          if (sender.Socket >= 0) close(sender.Socket);
          _reconnects += sender.Socket >= 0;
          sender = {ConnectFrom(port, network + 1 + index % 250, false), 0};
        }
        // All said, it holds the connection until the front closes it.
        if (sender.Sent >= script.Bytes.size()) continue;
        const size_t size = sender.Sent < script.Trickled ? script.Trickled - sender.Sent : 1;
        const ssize_t count =
            send(sender.Socket, script.Bytes.data() + sender.Sent, size, MSG_NOSIGNAL);
        if (count > 0) sender.Sent += static_cast<size_t>(count);
      }
      if (onTick) onTick();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const Sender& sender : senders) close(sender.Socket);
  }

  std::atomic<bool> _isDone = false;
  std::atomic<size_t> _reconnects = 0;
  std::thread _thread;
};

}  // namespace Lumaris
