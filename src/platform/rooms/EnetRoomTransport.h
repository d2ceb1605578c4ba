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
/// What the link may hold of what the service sent and the game has not yet taken: packets that
/// wait for one still to come, packets begun in pieces (each held whole from its first piece), and
/// what waits for the next look. Past it the link takes nothing more, nor acknowledges it, until
/// the game has taken what is held, so that the service sends it again. The service hands the
/// link at most a window of 64 KiB and one packet at a time, and the game takes what came at
/// each look, so honest traffic holds far less; the network library's own bound was 32 MiB,
/// which a service, or whoever forges its datagrams, could fill with packets after one that never
/// comes, held for good, in up to some 28,000 records of the library's.
inline constexpr size_t MaxRoomHeldBytes = 1 << 20;

/// `address` is HOST:PORT. With one that leads nowhere, every link is reported lost. How long the
/// link was left unserved is told by `passedMs`, by default a clock that counts a machine's sleep.
std::unique_ptr<IRoomTransport> MakeEnetRoomTransport(std::string address,
                                                      std::function<int64_t()> passedMs = nullptr);

}  // namespace Velmora
