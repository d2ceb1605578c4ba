// Reaches a room service over ENet, on one reliable ordered channel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/rooms/RoomTransport.h"

namespace Velmora {

/// The most that one look at the link hands over, in packets and in bytes: a service that floods
/// the link leaves the game its frames, and the rest waits for the next look.
inline constexpr size_t MaxRoomArrivalsAtOnce = 1024;
inline constexpr size_t MaxRoomArrivalBytesAtOnce = 1 << 20;

/// `address` is HOST:PORT. With one that leads nowhere, every link is reported lost. How long the
/// link was left unserved is told by `passedMs`, by default a clock that counts a machine's sleep.
std::unique_ptr<IRoomTransport> MakeEnetRoomTransport(std::string address,
                                                      std::function<int64_t()> passedMs = nullptr);

}  // namespace Velmora
