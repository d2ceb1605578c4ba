// What the game server answers when the room service asks it about a room operation.
#pragma once

namespace Velmora {

struct RoomHookResult {
  static constexpr int Accepted = 0;

  // Creating a room.
  static constexpr int MatchTypeOrIDOrUserIDError = 11;
  static constexpr int LobbyIdError = 12;
  static constexpr int CreateRoomFailByMatchId = 13;
  static constexpr int NotMatchWithServer = 14;
  static constexpr int NotDefinedErrorOnCreate = 15;

  // Joining one.
  static constexpr int JoinMatchTypeOrIDOrUserIDError = 21;
  static constexpr int JoinRoomFailByMatchId = 22;
  static constexpr int NotDefinedErrorOnJoin = 24;
  static constexpr int NotEnoughTicketByHost = 25;
  static constexpr int NotEnoughTicketByGuest = 26;

  // Forwarded events and closing. Two of the numbers serve twice.
  static constexpr int NotExistMatchIdUserId = 31;
  static constexpr int EventCodeError = 32;
  static constexpr int EventFailByMatchId = 32;
  static constexpr int NotParamOnEventData = 33;
  static constexpr int CloseFailByMatchId = 33;
};

}  // namespace Velmora
