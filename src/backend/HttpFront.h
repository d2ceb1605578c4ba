// Serves the game server over plain HTTP. One thread takes in each request whole and writes each
// answer out, so that a slow client holds a buffer and never a thread; a few others answer.
#pragma once

#include <memory>

#include "backend/GameServer.h"

namespace Velmora::Backend {

class HttpFront {
 public:
  /// How long a connection may take to send a request whole, and as long again to take in the
  /// answer. A connection kept alive waits as long for its next request.
  static constexpr double RequestSeconds = 10;
  /// Connections at once. Past it, of the network that holds the most (see `FairShare.h`), the
  /// one that has waited longest for its request, its turn to be answered or its reader makes way
  /// for a newcomer.
  static constexpr size_t MaxConnections = 256;
  /// The threads that answer complete requests, the network that has had least of their work
  /// first. The game server answers one at a time; the others only parse and route meanwhile.
  /// Besides, a thread for each claim that waits for the room service's word, so that these
  /// always work whatever waits.
  static constexpr size_t AnswerThreads = 4;

  /// Port 0 takes any free one. Throws std::runtime_error if it cannot listen there.
  /// `requestSeconds` shortens the deadline, for tests of clients that never finish.
  HttpFront(GameServer& server, const std::string& host, uint16_t port,
            double requestSeconds = RequestSeconds);
  /// Waits for the requests that are being answered.
  ~HttpFront();

  uint16_t Port() const;
  /// The requests that have come whole and are not yet answered.
  struct Held {
    /// Waiting for an answering thread.
    size_t Waiting = 0;
    /// Taken by one, and not yet answered.
    size_t Answering = 0;
    bool operator==(const Held&) const = default;
  };
  Held HeldRequests() const;

 private:
  struct Reactor;
  std::unique_ptr<Reactor> _reactor;
};

}  // namespace Velmora::Backend
