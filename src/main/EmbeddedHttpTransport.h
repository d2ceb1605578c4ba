// Answers requests to the host "embedded" from a game server in this process, on a later frame.
// Every other address goes out over the network.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/http/HttpTransport.h"

namespace Velmora {

namespace Backend {
class GameServer;
}

class EmbeddedHttpTransport final : public HttpTransport {
 public:
  static constexpr std::string_view Origin = "http://embedded";

  /// `server` is asked only when a request needs it.
  explicit EmbeddedHttpTransport(std::function<Backend::GameServer&()> server)
      : _server(std::move(server)) {}

  void Send(HttpRequest request, Completion done) override;
  void Poll() override;
  bool IsBusy() const override { return _network && _network->IsBusy(); }

 private:
  struct Pending {
    HttpRequest request;
    Completion done;
    int64_t frame;
  };

  std::function<Backend::GameServer&()> _server;
  std::vector<Pending> _pending;
  std::unique_ptr<HttpTransport> _network;
};

}  // namespace Velmora
