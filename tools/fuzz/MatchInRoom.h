// A two-player match in a room whose service this fuzzer plays: room properties and the
// opponent's events reach the game by the real room client, as they would from a hostile peer.
#pragma once

#include <cstdint>
#include <span>

namespace Lumaris::MatchInRoom {

/// The game's own engine and services, for every decoder that needs one. Made on first use.
void Step();
/// Joins a room that holds the table these bytes encode, rebuilds the match there as a returning
/// player does, and then hears the same table again as the opponent's live change.
void FuzzRoomProperties(std::span<const uint8_t> bytes);
/// The match that a returning player rebuilds, then the opponent's event: the first byte picks
/// its code and the rest is its payload.
void FuzzEvent(std::span<const uint8_t> bytes);
/// The match that a returning player rebuilds from the snapshot these bytes encode, whole; or,
/// where they encode none, from the honest snapshot with the text that the first byte picks
/// replaced by the rest.
void FuzzSnapshot(std::span<const uint8_t> bytes);
/// The match that a returning player rebuilds, then whatever the room service says, in order:
/// players who come and go, the master role given to anybody, properties and events from any
/// sender, a member or not. The bytes are messages, each after its length in two bytes.
void FuzzServiceMessages(std::span<const uint8_t> bytes);
/// A new match played for some seconds on a sheet as the server may send it: the first byte picks
/// the sheet and the rest is its text.
void FuzzMatchOnSheet(std::span<const uint8_t> bytes);

}  // namespace Lumaris::MatchInRoom
