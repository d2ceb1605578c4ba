// Serves the room service to clients over ENet, on one reliable ordered channel.
#pragma once

#include <functional>
#include <memory>

#include "backend/rooms/RoomService.h"

namespace Velmora::Backend {

class EnetRoomServer {
 public:
  /// Seconds on a clock that only moves forward.
  using Clock = std::function<double()>;

  /// Past it, a newcomer takes the place of a peer of the network that holds the most (see
  /// `FairShare.h`), so that a few networks cannot take every place.
  static constexpr size_t MaxPeers = 256;
  /// So that one machine cannot take every place of its network.
  static constexpr size_t MaxPeersPerAddress = 32;
  /// A peer that has not said hello this long after connecting is dropped.
  static constexpr double HelloSeconds = 5;
  /// A peer that has been in no room this long is dropped. A client is out of a room only for the
  /// moments between the steps of finding a match.
  static constexpr double RoomlessSeconds = 30;
  /// What may wait to be sent, to all peers together. Past it the peer with the most waiting of
  /// the network with the most waiting, which takes in least of what its rooms send, is dropped.
  static constexpr size_t MaxBacklogBytes = 16 << 20;
  /// What one peer may send, and so have passed on to the other in its room: a burst, refilled
  /// at a rate a second. An honest client sends some tens of KiB a second. With them, a flood
  /// puts less than `MaxBacklogBytes` before the other player until that one's link times out,
  /// so that it cannot get the other dropped in its place. Past it the peer is dropped, as for a
  /// packet that it may not send.
  static constexpr size_t SendBurstBytes = 8 << 20;
  static constexpr size_t SendBytesPerSecond = 1 << 20;

  /// Port 0 takes any free one. Throws `std::runtime_error` if it cannot listen there.
  EnetRoomServer(RoomService& service, const std::string& host, uint16_t port,
                 Clock clock = SteadyClock);
  ~EnetRoomServer();

  uint16_t Port() const;
  /// Deals with all that has arrived, waiting at most `waitMs` for the first of it.
  void Poll(int waitMs);

 private:
  static double SteadyClock();

  struct Network;
  std::unique_ptr<Network> _network;
};

}  // namespace Velmora::Backend
