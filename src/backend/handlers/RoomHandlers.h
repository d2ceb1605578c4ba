// The game server's side of the room service's web hooks. Each answers a `RoomHookResult`.
#pragma once

#include "backend/Context.h"
#include "backend/rooms/RoomHooks.h"

namespace Velmora::Backend {

/// Answers 0; leaves both as they are for a user with no account.
int HandleVouch(Context& context, const std::string& userId, std::string& nickName,
                WireTable& properties);
int HandleRoomCreated(Context& context, const RoomHookCall& call);
int HandleRoomJoined(Context& context, const RoomHookCall& call, bool isRejoin);
int HandleRoomLeft(Context& context, const RoomHookCall& call);
/// Answers 0.
int HandleStayingHeard(Context& context, const RoomHookCall& call);
int HandleRoomEvent(Context& context, const RoomHookCall& call, uint8_t code,
                    const WireList& payload);
/// Whether a server check moves what the match pays: a new wave, whose word the master alone is
/// taken at, or a surrender. The room service passed it on to the other player, whose screen
/// follows it, so it is news that a failing store keeps, as a departure is.
bool IsCountedCheck(uint8_t code, const WireList& payload);
int HandleRoomClosed(Context& context, const std::string& matchId);
/// The backend's clock has come to when a claim of the match stops waiting on its room
/// (`Context::WaitsUntil`). Answers 0.
int HandleWaitOver(Context& context, const std::string& matchId);

/// Whether an event passed on between the players, or properties that one set, tell the game
/// server anything: it asks without a transaction, since most tell nothing.
bool IsTelling(uint8_t code, const WireList& payload);
bool IsTelling(const WireTable& changes);
/// Answers 0.
int HandleRoomGiveUp(Context& context, const RoomHookCall& call);
/// Answers 0.
int HandleRoomEveryoneSpoken(Context& context, const RoomHookCall& call);
int HandleRoomPlaying(Context& context, const RoomHookCall& call);
/// False once the room's events can tell nothing more.
bool HandleRoomRelayed(Context& context, const RoomHookCall& call);
/// False refuses a goal's hearts from anyone but the room's master.
bool HandleRoomPropertiesSet(Context& context, const RoomHookCall& call, const WireTable& changes);

}  // namespace Velmora::Backend
