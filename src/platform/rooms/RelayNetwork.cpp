/*
 * Passes the game's room questions on to one shared client, which the first call of Client()
 * creates.
 */
#include "platform/rooms/RelayNetwork.h"

#include "platform/rooms/RoomClient.h"

namespace Velmora::RelayNetwork {

RoomClient& Client() {
  static RoomClient client;
  return client;
}

bool IsMasterClient() { return Client().IsMasterClient(); }

bool InRoom() { return CurrentRoom() != nullptr; }

const RoomInfo* CurrentRoom() { return Client().CurrentRoom(); }

std::span<const RoomPlayer> PlayerList() {
  // CurrentRoom() is null outside a room, so this check must precede the dereference.
  if (!InRoom()) return {};
  return CurrentRoom()->Players;
}

void Instantiate(std::string templateName) { Client().Instantiate(std::move(templateName)); }

}  // namespace Velmora::RelayNetwork
