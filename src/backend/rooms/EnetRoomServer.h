// Serves the room service to clients over ENet, on one reliable ordered channel.
#pragma once

#include <memory>

#include "backend/rooms/RoomService.h"

namespace Velmora::Backend {

class EnetRoomServer {
 public:
  /// Port 0 takes any free one. Throws `std::runtime_error` if it cannot listen there.
  EnetRoomServer(RoomService& service, const std::string& host, uint16_t port);
  ~EnetRoomServer();

  uint16_t Port() const;
  /// Deals with all that has arrived, waiting at most `waitMs` for the first of it.
  void Poll(int waitMs);

 private:
  struct Network;
  std::unique_ptr<Network> _network;
};

}  // namespace Velmora::Backend
