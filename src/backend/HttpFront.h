// Serves the game server over plain HTTP, from threads of its own.
#pragma once

#include <thread>

#include "backend/GameServer.h"

namespace httplib {
class Server;
}

namespace Velmora::Backend {

class HttpFront {
 public:
  /// Port 0 takes any free one. Throws std::runtime_error if it cannot listen there.
  HttpFront(GameServer& server, const std::string& host, uint16_t port);
  /// Waits for the requests that are being answered.
  ~HttpFront();

  uint16_t Port() const { return _port; }

 private:
  std::unique_ptr<httplib::Server> _http;
  uint16_t _port = 0;
  std::thread _listener;
};

}  // namespace Velmora::Backend
