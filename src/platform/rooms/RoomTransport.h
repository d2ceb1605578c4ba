// A reliable, ordered link that carries packets to the room service and back.
#pragma once

#include <optional>

#include "protocol/RoomMessages.h"

namespace Velmora {

/// What a packet weighs while it waits to be dealt with: its bytes, and a share for its keeping.
inline size_t RoomPacketWeight(const RoomPacket& packet) { return packet.size() + 64; }

class IRoomTransport {
 public:
  struct Arrivals {
    std::vector<RoomPacket> Packets;
    /// The link broke, or was never made, after those packets. Reported once.
    bool IsLost = false;
  };

  virtual ~IRoomTransport() = default;

  /// Starts a new link. Packets may be sent at once.
  virtual void Open() = 0;
  /// Ends the link once all that was sent has left. Nothing more arrives from it.
  virtual void Close() = 0;
  virtual void Send(RoomPacket packet) = 0;
  /// Serves the link and hands over what has come, waiting at most `waitMs` for anything. Packets
  /// are handed over whole and in order while those handed weigh less than `mostBytes`; the rest
  /// waits in the link. With 0 the link is kept alive and nothing is handed over but its loss.
  virtual Arrivals Receive(int waitMs, size_t mostBytes) = 0;
  /// How long, in seconds, the link has brought nothing from the service while this side served
  /// it: none of its packets, pings or acknowledgements. Empty without a link, or where the
  /// carrier cannot tell.
  virtual std::optional<double> SilentSeconds() const { return std::nullopt; }
};

}  // namespace Velmora
