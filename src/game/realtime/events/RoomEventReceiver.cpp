/*
 * Ties a receiver to the room client's listener list, and gives its subclasses the checks that
 * they run on an event before acting on it: who sent it, whether that sender may decide it, and
 * which kind it is.
 */
#include "game/realtime/events/RoomEventReceiver.h"

#include "base/Log.h"
#include "game/realtime/RelayServer.h"
#include "game/server/Server.h"
#include "platform/rooms/RelayNetwork.h"
#include "platform/rooms/RoomClient.h"

namespace Lumaris {

void RoomEventReceiver::Initialize() { RelayNetwork::Client().AddListener(this); }

void RoomEventReceiver::Dispose() { RelayNetwork::Client().RemoveListener(this); }

bool RoomEventReceiver::IsFromOtherPlayer(const RoomEvent& event) {
  const RoomPlayer* other = RelayNetwork::Client().OtherPlayer();
  return other && other->ActorNumber == event.Sender;
}

std::optional<uint8_t> RoomEventReceiver::KindOf(const RoomEvent& event) {
  // The first value has to hold a `uint8_t` exactly: an empty payload or a value of another type
  // gives nullopt, not a converted number.
  const uint8_t* kind = event.Payload.empty() ? nullptr : std::get_if<uint8_t>(&event.Payload[0]);
  return kind ? std::optional(*kind) : std::nullopt;
}

void RoomEventReceiver::LogMalformed(const RoomEvent& event) {
  // A logged kind of 0 can also mean that the payload had no readable kind.
  Log::Error("[Relay] Dropping a malformed event {}/{}", event.Code, KindOf(event).value_or(0));
}

bool RoomEventReceiver::IsFromMaster(const RoomEvent& event) {
  if (Server::Instance()->Relay->SpeaksAsMaster(event.Sender)) return true;
  Log::Warning("[Relay] Ignoring an event {}/{} that only the master sends, from the other player",
               event.Code, KindOf(event).value_or(0));
  return false;
}

}  // namespace Lumaris
