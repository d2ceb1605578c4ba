// The game server's side of the room service's web hooks. Each answers a `RoomHookResult`.
#pragma once

#include "backend/Context.h"
#include "backend/rooms/RoomHooks.h"

namespace Velmora::Backend {

int HandleRoomCreated(Context& context, const RoomHookCall& call);
int HandleRoomJoined(Context& context, const RoomHookCall& call, bool isRejoin);
int HandleRoomLeft(Context& context, const RoomHookCall& call);
int HandleRoomEvent(Context& context, const RoomHookCall& call, uint8_t code,
                    const WireList& payload);
int HandleRoomClosed(Context& context, const std::string& matchId);

}  // namespace Velmora::Backend
