// The client of the room service: its connection, its copy of the room, and the operations on both.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>

#include "platform/rooms/RoomListener.h"
#include "platform/rooms/RoomTransport.h"

namespace Velmora {

enum class EClientState {
  NotYetConnected,
  Connecting,
  ConnectedToMasterServer,
  Joining,
  Joined,
  Leaving,
  Disconnecting,
  Disconnected,
};

/// Holds back what arrives, in game time and in order, to play over a slow link on purpose.
/// What the client may hold of what the service sent and the game has yet to take, by the weight
/// of its packets. Past it the link is kept alive and nothing more
/// is taken from it: what comes waits in the link, up to the link's own bound, and then in the
/// service, which bounds what waits for each player and lets go a link that takes nothing for
/// longer than its time-out. An honest partner sends at most half a megabyte in a whole match, so
/// a game that only serves its link, as the headless driver does while it waits for a command,
/// holds several matches of it; a partner that floods the room fills no more than this.
inline constexpr size_t MaxRoomInboxBytes = 4 << 20;

struct LinkDelay {
  int DelayMs = 0;
  int JitterMs = 0;

  /// From "MS" or "MS+JITTER".
  static std::optional<LinkDelay> Parse(std::string_view text);
};

class RoomClient {
 public:
  /// Who connects. A change counts from the next `Connect` on.
  RoomMessage::Hello Identity;
  /// When set, the region to connect to. One service address serves every region.
  std::string FixedRegion;

  /// Without a transport every connection fails.
  void SetTransport(std::unique_ptr<IRoomTransport> transport, LinkDelay delay = {});
  void AddListener(IRoomListener* listener);
  void RemoveListener(IRoomListener* listener);

  /// Delivers what has arrived to the listeners. Once a frame, with the game time in seconds.
  void Poll(double now);
  /// Keeps the link alive while no frames run. Delivers nothing.
  void Serve(int waitMs = 0);
  /// Blocks until the service has dealt with all that was sent, and its answers wait for `Poll`,
  /// or until the client holds all that it may, which `Poll` takes first; given `patience`, no
  /// longer than that, and the link stays as it is. False without a link, or when it broke
  /// meanwhile.
  bool RoundTrip(std::optional<std::chrono::milliseconds> patience = std::nullopt);
  /// Whether something sent on the link may not yet have been dealt with by the service: sent
  /// since the last round trip began, or before one that ended without its answer.
  bool IsAwaitingTheService() const {
    return _isLinkOpen && (_hasSentSinceEcho || _echoReturned != _echoSent);
  }

  // An operation that the state does not allow answers false and does nothing.
  bool Connect();
  void Disconnect();
  bool CreateRoom(std::string name, RoomOptions options, RoomLobby lobby);
  bool JoinRandomRoom(RoomLobby lobby, std::string filter);
  bool JoinRoom(std::string name);
  bool RejoinRoom(std::string name);
  /// Leaves as an inactive player, whose slot waits for a rejoin.
  bool LeaveRoom();
  /// Readable here at once; reported to every player, this one too, in the service's order.
  bool SetRoomProperties(WireTable changes);
  bool SetMasterClient(int actorNumber);
  bool RaiseEvent(uint8_t code, WireList payload, EReceivers receivers,
                  bool forwardToGameServer = false);
  /// Has every client of the room, this one too, create the object of that name.
  bool Instantiate(std::string templateName);

  /// How long the link has brought nothing from the service while this side served it; empty
  /// without a link, or where its carrier cannot tell.
  std::optional<double> LinkSilence() const {
    return _transport && _isLinkOpen ? _transport->SilentSeconds() : std::nullopt;
  }

  EClientState State() const { return _state; }
  /// Neither connected nor on the way in or out.
  bool IsOffline() const;
  const std::string& Region() const { return FixedRegion.empty() ? _region : FixedRegion; }
  /// Null outside a room.
  const RoomInfo* CurrentRoom() const { return _room ? &*_room : nullptr; }
  /// 0 outside a room.
  int LocalActorNumber() const { return _room ? _actorNumber : 0; }
  bool IsMasterClient() const { return _room && _room->MasterActorNumber == _actorNumber; }
  /// Null when nobody else is active in the room.
  const RoomPlayer* OtherPlayer() const;

 private:
  /// The entry that the service has yet to answer.
  struct PendingEntry {
    RoomMessage::EEntry Kind = RoomMessage::EEntry::Create;
    /// Empty for a random room.
    std::string RoomName;
  };

  struct Arrival {
    /// A message is kept as it came, which weighs what its packet does; it was read once already.
    std::variant<RoomPacket, EDisconnectCause> Content;
    /// Set by the first poll that sees it.
    std::optional<double> Due;
  };

  void Hold(Arrival arrival);
  Arrival TakeFirst();
  void ForgetArrivals();
  bool IsInboxFull() const { return _inboxBytes >= MaxRoomInboxBytes; }
  void Send(const RoomMessage::ToService& message);
  bool SendInRoom(const RoomMessage::ToService& message);
  bool Enter(const RoomMessage::ToService& request);
  /// Whether the service's answer is one to the entry that this client asked for.
  bool IsAnswerToEntry(const RoomMessage::Joined& message) const;
  void CloseLink();
  /// Reported after what has already arrived.
  void LoseLink(EDisconnectCause cause);
  void ForgetRoom();
  void EndConnection(EDisconnectCause cause);
  double NextDelay();
  const RoomPlayer* FindPlayer(int actorNumber) const;
  template <typename... Parameters, typename... Arguments>
  void Notify(void (IRoomListener::*callback)(Parameters...), const Arguments&... arguments);

  void Handle(const RoomMessage::Echo&) {}
  void Handle(const RoomMessage::Welcome& message);
  void Handle(const RoomMessage::Joined& message);
  void Handle(const RoomMessage::EntryFailed& message);
  void Handle(const RoomMessage::LeaveRoom& message);
  void Handle(const RoomMessage::PlayerEntered& message);
  void Handle(const RoomMessage::PlayerLeft& message);
  void Handle(const RoomMessage::SetMaster& message);
  void Handle(const RoomMessage::SetProperties& message);
  void Handle(const RoomMessage::Instantiate& message);
  void Handle(const RoomMessage::ErrorInfo& message);
  void Handle(const RoomEvent& event);
  void WarnOnce(std::string_view warning);

  std::unique_ptr<IRoomTransport> _transport;
  bool _isLinkOpen = false;
  LinkDelay _delay;
  std::minstd_rand _jitter;
  std::deque<Arrival> _inbox;
  /// What `_inbox` weighs.
  size_t _inboxBytes = 0;
  uint32_t _echoSent = 0;
  uint32_t _echoReturned = 0;
  bool _hasSentSinceEcho = false;
  std::vector<IRoomListener*> _listeners;

  EClientState _state = EClientState::NotYetConnected;
  PendingEntry _entry;
  std::string _region;
  std::optional<RoomInfo> _room;
  int _actorNumber = 0;
  /// By key, how many of this client's writes the service has yet to announce.
  std::map<std::string, int> _pendingWrites;
  /// Whether this room's service has been told of as saying what no room holds, which a flood of
  /// such messages would otherwise tell of once each.
  bool _hasWarned = false;
};

}  // namespace Velmora
