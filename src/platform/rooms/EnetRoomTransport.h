// Reaches a room service over ENet, on one reliable ordered channel.
#pragma once

#include <memory>

#include "platform/rooms/RoomTransport.h"

namespace Velmora {

/// `address` is HOST:PORT. With one that leads nowhere, every link is reported lost.
std::unique_ptr<IRoomTransport> MakeEnetRoomTransport(std::string address);

}  // namespace Velmora
