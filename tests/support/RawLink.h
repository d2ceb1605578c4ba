// A TCP link to a loopback port, by hand, for tests of what a server does with bytes as any
// client may send them: slowly, cut short, from another address of the loopback, or with the
// answer left unread for a while.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Velmora::Testing {

class RawLink {
 public:
  /// From the loopback address `from` (host order).
  explicit RawLink(uint16_t port, uint32_t from = INADDR_LOOPBACK)
      : _socket(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in own{.sin_family = AF_INET};
    own.sin_addr.s_addr = htonl(from);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(_socket, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0 ||
        connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(_socket);
      throw std::runtime_error("cannot connect");
    }
  }
  ~RawLink() { close(_socket); }
  RawLink(const RawLink&) = delete;
  RawLink& operator=(const RawLink&) = delete;

  void Send(std::string_view bytes) const {
    send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  /// Breaks the link both ways, as a client that goes away does.
  void Cut() const { shutdown(_socket, SHUT_RDWR); }

  /// What arrives until the server closes the link or `seconds` pass, or until `enough` holds.
  std::string Read(double seconds, const std::function<bool(const std::string&)>& enough) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      pollfd polled{_socket, POLLIN, 0};
      if (poll(&polled, 1, 10) <= 0) continue;
      char buffer[4096];
      const ssize_t count = recv(_socket, buffer, sizeof buffer, 0);
      if (count <= 0) IsClosed = true;
      if (count > 0) _heard.append(buffer, static_cast<size_t>(count));
    } while (!IsClosed && !enough(_heard) && std::chrono::steady_clock::now() < end);
    return _heard;
  }

  /// Whether `count` whole answers have arrived within `seconds`.
  bool Answers(size_t count, double seconds = 2) {
    return Read(seconds, [count](const std::string& heard) { return Count(heard) >= count; }),
           Count(_heard) >= count;
  }

  bool ClosesWithin(double seconds) {
    Read(seconds, [](const std::string&) { return false; });
    return IsClosed;
  }

  const std::string& Heard() const { return _heard; }
  int Socket() const { return _socket; }
  bool IsClosed = false;

 private:
  /// The final answers, each ending in its body.
  static size_t Count(const std::string& heard) {
    size_t count = 0;
    for (size_t at = heard.find("HTTP/1.1 "); at != std::string::npos;
         at = heard.find("HTTP/1.1 ", at + 1)) {
      const size_t body = heard.find("\r\n\r\n", at);
      if (heard.compare(at, 12, "HTTP/1.1 100") == 0) continue;
      if (body != std::string::npos && heard.find('}', body) != std::string::npos) ++count;
    }
    return count;
  }

  int _socket;
  std::string _heard;
};

/// A POST of `body` to `path`; `headers` are lines of their own, each ending in CR LF.
inline std::string PostText(std::string_view path, std::string_view body,
                            std::string_view headers = {}) {
  std::string text = std::string("POST ").append(path).append(" HTTP/1.1\r\nHost: a\r\n");
  text.append(headers).append("Content-Length: ").append(std::to_string(body.size()));
  return text.append("\r\n\r\n").append(body);
}

}  // namespace Velmora::Testing
