// Everything that travels between a client and the room service, one message a packet, reliably
// and in order. A message's position in its variant is its tag on the wire: add at the end.
#pragma once

#include <optional>
#include <span>

#include "protocol/RoomTypes.h"

namespace Velmora {

using RoomPacket = std::vector<uint8_t>;

inline constexpr size_t MaxRoomPacketSize = 64 * 1024;
/// Either end gives up on a link that has been silent for this long.
inline constexpr uint32_t RoomLinkTimeoutMs = 5000;
/// Sent with a link's closing, so that the service can tell a player who left from one whose link
/// broke.
inline constexpr uint32_t RoomGoodbyeCode = 1;

namespace RoomMessage {

/// Sent by a client, and returned once all that it sent before has been dealt with.
struct Echo {
  uint32_t Serial = 0;
  auto Fields() { return std::tie(Serial); }
};

/// The next three are requests, which the service then announces to everyone in the room.
struct SetProperties {
  WireTable Changes;
  int32_t Sender = 0;  ///< Filled in by the service.
  auto Fields() { return std::tie(Changes, Sender); }
};

struct SetMaster {
  int32_t ActorNumber = 0;
  auto Fields() { return std::tie(ActorNumber); }
};

struct Instantiate {
  std::string TemplateName;
  auto Fields() { return std::tie(TemplateName); }
};

/// A client's first message.
struct Hello {
  std::string GameVersion;
  std::string UserId;
  std::string Token;
  std::string NickName;
  WireTable Properties;
  auto Fields() { return std::tie(GameVersion, UserId, Token, NickName, Properties); }
};

struct CreateRoom {
  std::string Name;
  RoomOptions Options;
  RoomLobby Lobby;
  auto Fields() { return std::tie(Name, Options, Lobby); }
};

struct JoinRandomRoom {
  RoomLobby Lobby;
  std::string Filter;
  auto Fields() { return std::tie(Lobby, Filter); }
};

struct JoinRoom {
  std::string Name;
  bool IsRejoin = false;
  auto Fields() { return std::tie(Name, IsRejoin); }
};

/// Returned when it is done.
struct LeaveRoom {
  auto Fields() { return std::tie(); }
};

struct RaiseEvent {
  uint8_t Code = 0;
  WireList Payload;
  EReceivers Receivers = EReceivers::Others;
  bool ForwardToGameServer = false;
  auto Fields() { return std::tie(Code, Payload, Receivers, ForwardToGameServer); }
};

/// The answer to `Hello`.
struct Welcome {
  bool IsAuthenticated = false;
  std::string Region;
  auto Fields() { return std::tie(IsAuthenticated, Region); }
};

struct Joined {
  RoomInfo Room;
  int32_t ActorNumber = 0;
  bool HasCreated = false;
  auto Fields() { return std::tie(Room, ActorNumber, HasCreated); }
};

enum class EEntry : uint8_t { Create, Join, JoinRandom, Last = JoinRandom };

struct EntryFailed {
  EEntry Entry = EEntry::Create;
  int16_t Code = 0;
  std::string Message;
  auto Fields() { return std::tie(Entry, Code, Message); }
};

struct PlayerEntered {
  RoomPlayer Player;
  auto Fields() { return std::tie(Player); }
};

struct PlayerLeft {
  int32_t ActorNumber = 0;
  auto Fields() { return std::tie(ActorNumber); }
};

/// A web hook's refusal, with ResultCode='N' in its text.
struct ErrorInfo {
  std::string Text;
  auto Fields() { return std::tie(Text); }
};

using ToService = std::variant<Echo, SetProperties, SetMaster, Instantiate, LeaveRoom, Hello,
                               CreateRoom, JoinRandomRoom, JoinRoom, RaiseEvent>;
using ToClient = std::variant<Echo, SetProperties, SetMaster, Instantiate, LeaveRoom, Welcome,
                              Joined, EntryFailed, PlayerEntered, PlayerLeft, ErrorInfo, RoomEvent>;

RoomPacket EncodeToService(const ToService& message);
RoomPacket EncodeToClient(const ToClient& message);

/// Nothing for a malformed or oversized packet.
std::optional<ToService> DecodeToService(std::span<const uint8_t> packet);
std::optional<ToClient> DecodeToClient(std::span<const uint8_t> packet);

}  // namespace RoomMessage
}  // namespace Velmora
