// A JSON post over a link of its own, by hand, for tests of what a server does with a request whose
// answer goes nowhere: it may be cut short, or sent whole and its answer left to be read later.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/Json.h"
#include "protocol/Endpoint.h"

namespace Velmora::Testing {

class PlainPost {
 public:
  /// Sends the request to the loopback `port`, with the request key unless it is empty. `whole`
  /// false cuts the link half way through the body.
  PlainPost(uint16_t port, std::string_view path, std::string_view key, const std::string& body,
            bool whole = true)
      : _link(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(_link, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(_link);
      throw std::runtime_error("cannot connect");
    }
    std::string request = std::string("POST ").append(path).append(" HTTP/1.1\r\nHost: a\r\n");
    if (!key.empty()) request.append(RequestKeyHeader).append(": ").append(key).append("\r\n");
    request.append("Connection: close\r\nContent-Type: application/json\r\nContent-Length: ")
        .append(std::to_string(body.size()))
        .append("\r\n\r\n")
        .append(whole ? body : body.substr(0, body.size() / 2));
    send(_link, request.data(), request.size(), MSG_NOSIGNAL);
    if (!whole) shutdown(_link, SHUT_RDWR);
  }
  ~PlainPost() { close(_link); }
  PlainPost(const PlainPost&) = delete;
  PlainPost& operator=(const PlainPost&) = delete;

  /// Waits for the whole answer: its status and body.
  std::pair<int, Json> Answer() {
    std::string heard;
    char buffer[4096];
    for (ssize_t count; (count = recv(_link, buffer, sizeof buffer, 0)) > 0;) {
      heard.append(buffer, static_cast<size_t>(count));
    }
    const size_t bodyAt = heard.find("\r\n\r\n");
    if (heard.size() < 12 || bodyAt == std::string::npos) throw std::runtime_error("no answer");
    return {std::stoi(heard.substr(9, 3)), Json::Parse(heard.substr(bodyAt + 4))};
  }

 private:
  int _link;
};

/// A request and its answer.
inline std::pair<int, Json> Post(uint16_t port, std::string_view path, std::string_view key,
                                 const std::string& body) {
  return PlainPost(port, path, key, body).Answer();
}

}  // namespace Velmora::Testing
