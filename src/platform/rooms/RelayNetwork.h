// The process's one room client, and the questions that the game asks of it most.
#pragma once

#include <span>

#include "protocol/RoomTypes.h"

namespace Velmora {

class RoomClient;

namespace RelayNetwork {

/// Include "platform/rooms/RoomClient.h" to use it.
RoomClient& Client();

bool IsMasterClient();
bool InRoom();
/// Null outside a room.
const RoomInfo* CurrentRoom();
/// The active players; empty outside a room.
std::span<const RoomPlayer> PlayerList();
/// Has every client of the room, this one too, create the object of that name.
void Instantiate(std::string templateName);

}  // namespace RelayNetwork
}  // namespace Velmora
