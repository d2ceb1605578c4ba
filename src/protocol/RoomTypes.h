// The vocabulary that the room service and its clients share.
#pragma once

#include <tuple>

#include "base/WireValue.h"

namespace Velmora {

/// Every room is for two, and keeps a player's slot until it ends with its last active player.
inline constexpr size_t MaxRoomPlayers = 2;
/// The most that the properties of a room or a player hold, with the room's lobby keys: the
/// description of a whole room stays well inside one packet.
inline constexpr size_t MaxRoomTableEntries = 64;
inline constexpr size_t MaxRoomTableBytes = 8 * 1024;

/// Why a room could not be created or joined.
struct RoomReturnCode {
  static constexpr int16_t InvalidOperation = -2;
  static constexpr int16_t RoomNameTaken = 32766;
  static constexpr int16_t RoomFull = 32765;
  static constexpr int16_t NoRandomMatchFound = 32760;
  static constexpr int16_t RoomDoesNotExist = 32758;
  static constexpr int16_t RefusedByGameServer = 32752;
  /// A plain join by a user whose slot waits for a rejoin.
  static constexpr int16_t SlotIsInactive = 32749;
  static constexpr int16_t NoSlotToRejoin = 32748;
  /// The service still counts this user as an active player of the room.
  static constexpr int16_t UserStillActive = 32746;
};

enum class ELobbyKind : uint8_t { Default, Filtered, Last = Filtered };

/// Where rooms are listed for random joins. Only a filtered lobby takes a filter.
struct RoomLobby {
  std::string Name;
  ELobbyKind Kind = ELobbyKind::Default;

  auto Fields() { return std::tie(Name, Kind); }
  bool operator==(const RoomLobby&) const = default;
};

struct RoomOptions {
  /// An invisible room can be joined only by name.
  bool IsVisible = true;
  WireTable Properties;
  /// The properties that a lobby filter may test.
  std::vector<std::string> LobbyKeys;

  auto Fields() { return std::tie(IsVisible, Properties, LobbyKeys); }
};

struct RoomPlayer {
  /// From 1, and fixed for the room's life.
  int32_t ActorNumber = 0;
  std::string UserId;
  std::string NickName;
  WireTable Properties;

  auto Fields() { return std::tie(ActorNumber, UserId, NickName, Properties); }
};

struct RoomInfo {
  std::string Name;
  bool IsVisible = true;
  WireTable Properties;
  /// The active players, by actor number.
  std::vector<RoomPlayer> Players;
  int32_t MasterActorNumber = 0;

  auto Fields() { return std::tie(Name, IsVisible, Properties, Players, MasterActorNumber); }
};

enum class EReceivers : uint8_t { Others, All, Last = All };

struct RoomEvent {
  uint8_t Code = 0;
  int32_t Sender = 0;
  WireList Payload;

  auto Fields() { return std::tie(Code, Sender, Payload); }
};

}  // namespace Velmora
