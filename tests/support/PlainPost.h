// A JSON post over a link of its own, for tests of what a server does with a request whose answer
// goes nowhere: it may be cut short, or sent whole and its answer left to be read later.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/Json.h"
#include "protocol/Endpoint.h"
#include "support/RawLink.h"

namespace Velmora::Testing {

class PlainPost {
 public:
  /// Sends the request to the loopback `port`, with the request key unless it is empty. `whole`
  /// false cuts the link half way through the body.
  PlainPost(uint16_t port, std::string_view path, std::string_view key, const std::string& body,
            bool whole = true)
      : _link(port) {
    std::string headers = "Connection: close\r\nContent-Type: application/json\r\n";
    if (!key.empty()) headers.append(RequestKeyHeader).append(": ").append(key).append("\r\n");
    const std::string request = PostText(path, body, headers);
    if (whole) {
      _link.Send(request);
      return;
    }
    _link.Send(std::string_view(request).substr(0, request.size() - body.size() / 2));
    _link.Cut();
  }

  /// Waits for the whole answer: its status and body.
  std::pair<int, Json> Answer() {
    const std::string heard = _link.Read(AnswerSeconds, [](const std::string&) { return false; });
    const size_t bodyAt = heard.find("\r\n\r\n");
    if (heard.size() < 12 || bodyAt == std::string::npos) throw std::runtime_error("no answer");
    return {std::stoi(heard.substr(9, 3)), Json::Parse(heard.substr(bodyAt + 4))};
  }

 private:
  /// Longer than any answer takes, even under the sanitizers.
  static constexpr double AnswerSeconds = 120;

  RawLink _link;
};

/// A request and its answer.
inline std::pair<int, Json> Post(uint16_t port, std::string_view path, std::string_view key,
                                 const std::string& body) {
  return PlainPost(port, path, key, body).Answer();
}

}  // namespace Velmora::Testing
