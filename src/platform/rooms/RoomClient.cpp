/*
 * Keeps the link to the room service and a local copy of the room, and turns what arrives into
 * listener calls. Requests check the state or the room, send a message and return at once. Serve
 * takes packets from the transport into the inbox, and Poll later decodes them in order and gives
 * each to its Handle overload, which updates the state before it notifies. A lost link goes
 * through the same inbox, so it is told after what came before it. Listeners are called from Poll
 * alone, and may call the client's operations from there.
 */
#include "platform/rooms/RoomClient.h"

#include <algorithm>
#include <chrono>

#include "base/Log.h"
#include "base/Text.h"

namespace Velmora {
namespace {

using namespace RoomMessage;

// Bounds delay and jitter each, so that together they hold a message back for 120 seconds at most.
constexpr int MaxLinkDelayMs = 60'000;
// The longest single wait inside RoundTrip, which looks at its deadline again between waits.
constexpr int RoundTripStepMs = 20;
/// Longer than a link takes to be reported lost, so only a service that hangs runs into it.
constexpr std::chrono::milliseconds RoundTripLimit{3 * RoomLinkTimeoutMs};

/// A room that no service holds: more players than a room has, or one of them listed twice.
bool IsRoomOfNoService(const RoomInfo& room) {
  // Checked first, so that an oversized list is never copied and sorted.
  if (room.Players.size() > MaxRoomPlayers) return true;
  std::vector<int> actors;
  for (const RoomPlayer& player : room.Players) actors.push_back(player.ActorNumber);
  // Sorting puts equal numbers side by side, where adjacent_find sees them: 3, 1, 3 becomes 1, 3,
  // 3. The room's own list keeps its order.
  std::ranges::sort(actors);
  return std::ranges::adjacent_find(actors) != actors.end();
}

}  // namespace

// "100+20" gives a delay of 100 and a jitter of 20; "100" has no plus, so the whole text is the
// delay and the jitter is 0. A part that ParseInt cannot read becomes -1, which the range check
// refuses together with real negatives.
std::optional<LinkDelay> LinkDelay::Parse(std::string_view text) {
  const size_t plus = text.find('+');
  const int delay = ParseInt(text.substr(0, plus)).value_or(-1);
  const int jitter = plus == text.npos ? 0 : ParseInt(text.substr(plus + 1)).value_or(-1);
  if (std::min(delay, jitter) < 0 || std::max(delay, jitter) > MaxLinkDelayMs) return std::nullopt;
  return LinkDelay{delay, jitter};
}

// Listeners are not told of a connection that this ends. The link must be closed before the old
// transport is replaced, since CloseLink calls the transport that is still in place.
void RoomClient::SetTransport(std::unique_ptr<IRoomTransport> transport, LinkDelay delay) {
  CloseLink();
  ForgetArrivals();
  ForgetRoom();
  _state = EClientState::NotYetConnected;
  _transport = std::move(transport);
  _delay = delay;
}

// Adding a listener twice leaves it in the list once, now at the end. The pointer is not owned, so
// a listener must be removed before it is destroyed.
void RoomClient::AddListener(IRoomListener* listener) {
  RemoveListener(listener);
  _listeners.push_back(listener);
}

void RoomClient::RemoveListener(IRoomListener* listener) { std::erase(_listeners, listener); }

void RoomClient::Poll(double now) {
  Serve();
  // Gives a due time to what came in since the last poll, also through Serve or RoundTrip. Only
  // the front is compared with the clock below, so a later arrival that drew a shorter delay still
  // waits its turn.
  for (Arrival& arrival : _inbox) {
    if (!arrival.Due) arrival.Due = now + NextDelay();
  }
  // What the listeners cause from here on has no due time yet, and so waits for the next poll.
  while (!_inbox.empty() && _inbox.front().Due && *_inbox.front().Due <= now) {
    // Taken out of the inbox before it is handled, since a handler may clear the inbox or add to
    // it.
    const Arrival arrival = TakeFirst();
    if (const auto* cause = std::get_if<EDisconnectCause>(&arrival.Content)) {
      EndConnection(*cause);
    } else if (const std::optional<ToClient> message =
                   DecodeToClient(std::get<RoomPacket>(arrival.Content))) {
      std::visit([this](const auto& each) { Handle(each); }, *message);
    }
  }
}

void RoomClient::Serve(int waitMs) {
  if (!_transport) return;
  // The min keeps the unsigned subtraction from wrapping: an inbox that has run past its limit
  // leaves room for 0 bytes, not for a huge number.
  const size_t room = MaxRoomInboxBytes - std::min(_inboxBytes, MaxRoomInboxBytes);
  IRoomTransport::Arrivals arrivals = _transport->Receive(waitMs, room);
  for (RoomPacket& packet : arrivals.Packets) {
    const std::optional<ToClient> message = DecodeToClient(packet);
    // Packets after an unreadable one are dropped with the link, while those before it are already
    // held and still reach the listeners.
    if (!message) return LoseLink(EDisconnectCause::ProtocolError);
    if (const Echo* echo = std::get_if<Echo>(&*message)) {
      // An echo is noted here and not held, so RoundTrip sees it without a poll, and the
      // artificial delay does not slow it.
      _echoReturned = echo->Serial;
    } else {
      Hold({std::move(packet)});
    }
  }
  // Comes after the loop, so that the packets received together with the loss are delivered before
  // it.
  if (arrivals.IsLost) LoseLink(EDisconnectCause::ConnectionLost);
}

// Only packets add weight. A disconnect cause weighs nothing and is held even when the inbox is
// full.
void RoomClient::Hold(Arrival arrival) {
  if (const auto* packet = std::get_if<RoomPacket>(&arrival.Content)) {
    _inboxBytes += RoomPacketWeight(*packet);
  }
  _inbox.push_back(std::move(arrival));
}

RoomClient::Arrival RoomClient::TakeFirst() {
  // Needs a non-empty inbox. The weight is taken from the moved-out arrival, because the packet
  // left in the queue no longer has its content.
  Arrival arrival = std::move(_inbox.front());
  _inbox.pop_front();
  if (const auto* packet = std::get_if<RoomPacket>(&arrival.Content)) {
    _inboxBytes -= RoomPacketWeight(*packet);
  }
  return arrival;
}

void RoomClient::ForgetArrivals() {
  _inbox.clear();
  _inboxBytes = 0;
}

// Sends a numbered echo behind everything sent so far and serves the link until that number
// returns. A late answer to an earlier echo does not match and so does not end the wait. When
// patience runs out or the inbox is full the result is still true, and IsAwaitingTheService goes
// on answering true until the echo is back.
bool RoomClient::RoundTrip(std::optional<std::chrono::milliseconds> patience) {
  using std::chrono::steady_clock;
  if (!_isLinkOpen) return false;
  Send(Echo{++_echoSent});
  // Must follow the Send, which sets the flag for the echo itself.
  _hasSentSinceEcho = false;
  const auto start = steady_clock::now();
  const auto deadline = start + RoundTripLimit;
  while (_isLinkOpen && _echoReturned != _echoSent && !IsInboxFull()) {
    const auto now = steady_clock::now();
    if (now > deadline) LoseLink(EDisconnectCause::ConnectionLost);
    if (!patience) {
      Serve(RoundTripStepMs);
      continue;
    }
    // Served once at least, so that a service that answers at once is always heard.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(start + *patience - now);
    // With 50 ms left this waits 20, with 5 left it waits 5, and with none left it looks once
    // without waiting. Rounding up keeps a remaining fraction of a millisecond from counting as
    // none.
    Serve(std::clamp(static_cast<int>(left.count()), 0, RoundTripStepMs));
    if (left.count() <= 0) break;
  }
  return _isLinkOpen;
}

// True means that an attempt has begun, not that it succeeded: the outcome reaches the listeners
// through a later Poll, even when there is no transport.
bool RoomClient::Connect() {
  if (!IsOffline()) return false;
  _state = EClientState::Connecting;
  if (!_transport) {
    LoseLink(EDisconnectCause::ConnectionLost);
    return true;
  }
  _transport->Open();
  _isLinkOpen = true;
  Send(Identity);
  return true;
}

void RoomClient::Disconnect() {
  if (IsOffline() || _state == EClientState::Disconnecting) return;
  CloseLink();
  ForgetRoom();
  _state = EClientState::Disconnecting;
  // Clears the inbox before the cause is held, so that OnDisconnected is the next thing the
  // listeners hear. Until that poll the state stays Disconnecting, and Connect is refused.
  ForgetArrivals();
  Hold({EDisconnectCause::ByClientLogic});
}

bool RoomClient::CreateRoom(std::string name, RoomOptions options, RoomLobby lobby) {
  // The qualified name is needed, as a plain CreateRoom here would mean this method and not the
  // message. The same holds for the other messages that share a method's name.
  return Enter(RoomMessage::CreateRoom{std::move(name), std::move(options), std::move(lobby)});
}

bool RoomClient::JoinRandomRoom(RoomLobby lobby, std::string filter) {
  return Enter(RoomMessage::JoinRandomRoom{std::move(lobby), std::move(filter)});
}

bool RoomClient::JoinRoom(std::string name) {
  return Enter(RoomMessage::JoinRoom{std::move(name), false});
}

bool RoomClient::RejoinRoom(std::string name) {
  return Enter(RoomMessage::JoinRoom{std::move(name), true});
}

bool RoomClient::LeaveRoom() {
  // Sent while the room is still there, since SendInRoom refuses without one. Once the room is
  // forgotten, the handlers drop whatever still arrives for it, and the service's LeaveRoom answer
  // ends the Leaving state.
  if (!SendInRoom(RoomMessage::LeaveRoom{})) return false;
  ForgetRoom();
  _state = EClientState::Leaving;
  return true;
}

bool RoomClient::SetRoomProperties(WireTable changes) {
  if (!_room) return false;
  _room->Properties.Merge(changes);
  // Counts each written key until the service announces the write, so that older announcements do
  // not undo the value merged above. It must run before the changes are moved into the message.
  for (const auto& [key, value] : changes) ++_pendingWrites[key];
  return SendInRoom(SetProperties{std::move(changes)});
}

// Changes nothing here yet: the local master number moves only when the service's own SetMaster
// message is handled.
bool RoomClient::SetMasterClient(int actorNumber) { return SendInRoom(SetMaster{actorNumber}); }

bool RoomClient::RaiseEvent(uint8_t code, WireList payload, EReceivers receivers,
                            bool forwardToGameServer) {
  return SendInRoom(
      RoomMessage::RaiseEvent{code, std::move(payload), receivers, forwardToGameServer});
}

bool RoomClient::Instantiate(std::string templateName) {
  return SendInRoom(RoomMessage::Instantiate{std::move(templateName)});
}

bool RoomClient::IsOffline() const {
  return _state == EClientState::NotYetConnected || _state == EClientState::Disconnected;
}

const RoomPlayer* RoomClient::OtherPlayer() const {
  if (!_room) return nullptr;
  for (const RoomPlayer& player : _room->Players) {
    if (player.ActorNumber != _actorNumber) return &player;
  }
  return nullptr;
}

void RoomClient::Send(const ToService& message) {
  if (!_isLinkOpen) return;
  _transport->Send(EncodeToService(message));
  _hasSentSinceEcho = true;
}

// True says that there is a room, not that the message went out. After a link breaks, the room
// stays until Poll reaches the loss, and Send drops messages meanwhile.
bool RoomClient::SendInRoom(const ToService& message) {
  if (!_room) return false;
  Send(message);
  return true;
}

// Remembers what was asked for, so that the answer can be checked against it. Only one entry can
// be pending, because Joining refuses the next. A rejoin counts as a Join.
bool RoomClient::Enter(const ToService& request) {
  if (_state != EClientState::ConnectedToMasterServer) return false;
  if (const auto* create = std::get_if<RoomMessage::CreateRoom>(&request)) {
    _entry = {EEntry::Create, create->Name};
  } else if (const auto* join = std::get_if<RoomMessage::JoinRoom>(&request)) {
    _entry = {EEntry::Join, join->Name};
  } else {
    _entry = {EEntry::JoinRandom, ""};
  }
  _state = EClientState::Joining;
  Send(request);
  return true;
}

void RoomClient::CloseLink() {
  // The exchange makes a second call do nothing, and spares the transport pointer when no link was
  // ever opened.
  if (std::exchange(_isLinkOpen, false)) _transport->Close();
}

// Leaves the state and the room as they are; EndConnection changes them when Poll reaches the held
// cause.
void RoomClient::LoseLink(EDisconnectCause cause) {
  CloseLink();
  Hold({cause});
}

void RoomClient::ForgetRoom() {
  _room.reset();
  _pendingWrites.clear();
  // Allows one warning again for the next room.
  _hasWarned = false;
}

void RoomClient::WarnOnce(std::string_view warning) {
  if (!std::exchange(_hasWarned, true)) Log::Warning("{}", warning);
}

void RoomClient::EndConnection(EDisconnectCause cause) {
  CloseLink();
  ForgetRoom();
  ForgetArrivals();
  _state = EClientState::Disconnected;
  // Notified last, so that a listener may call Connect at once: the state is already offline, and
  // the inbox is cleared before anything new can enter it.
  Notify(&IRoomListener::OnDisconnected, cause);
}

double RoomClient::NextDelay() {
  // The client's own disconnect does not come over the link.
  if (_state == EClientState::Disconnecting) return 0;
  // With a delay of 100 and a jitter of 20, the remainder is 0 to 20 and the result 0.1 to 0.12
  // seconds. The added 1 makes the full jitter reachable and avoids a division by zero when it is
  // 0.
  return (_delay.DelayMs + _jitter() % (_delay.JitterMs + 1)) / 1000.0;
}

const RoomPlayer* RoomClient::FindPlayer(int actorNumber) const {
  if (!_room) return nullptr;
  const auto player = std::ranges::find(_room->Players, actorNumber, &RoomPlayer::ActorNumber);
  return player == _room->Players.end() ? nullptr : &*player;
}

template <typename... Parameters, typename... Arguments>
void RoomClient::Notify(void (IRoomListener::*callback)(Parameters...),
                        const Arguments&... arguments) {
  // Walks a copy, so that callbacks may add or remove listeners. One removed meanwhile is skipped,
  // as it may no longer exist, and one added meanwhile is first called for the next notification.
  for (IRoomListener* listener : std::vector(_listeners)) {
    if (std::ranges::find(_listeners, listener) == _listeners.end()) continue;
    // One listener's exception does not keep the others from hearing the message.
    try {
      (listener->*callback)(arguments...);
    } catch (const std::exception& error) {
      Log::Error("[RoomClient] A listener failed: {}", error.what());
    }
  }
}

void RoomClient::Handle(const Welcome& message) {
  if (_state != EClientState::Connecting) return;
  if (!message.IsAuthenticated) return EndConnection(EDisconnectCause::AuthenticationFailed);
  _region = message.Region;
  _state = EClientState::ConnectedToMasterServer;
  Notify(&IRoomListener::OnConnectedToMaster);
}

bool RoomClient::IsAnswerToEntry(const Joined& message) const {
  if (message.HasCreated != (_entry.Kind == EEntry::Create)) return false;
  if (IsRoomOfNoService(message.Room)) return false;
  // A random entry has no name to compare, so a room of any name will do.
  if (!_entry.RoomName.empty() && message.Room.Name != _entry.RoomName) return false;
  // This client must be among the players, or its own actor number would match nobody in the room.
  return std::ranges::find(message.Room.Players, message.ActorNumber, &RoomPlayer::ActorNumber) !=
         message.Room.Players.end();
}

// What the service answers must be what this client asked for. A room that it did not ask to
// enter, or a refusal of another kind of entry, would leave the game waiting for an answer that
// has already come, or seated where it does not know it is: the link is dropped, as for a packet
// that cannot be read, and the game deals with that as with any link that broke.
void RoomClient::Handle(const Joined& message) {
  if (_state != EClientState::Joining) return;
  if (!IsAnswerToEntry(message)) {
    Log::Warning("[RoomClient] The service seated this client in a room it did not ask for: '{}'",
                 message.Room.Name);
    return LoseLink(EDisconnectCause::ProtocolError);
  }
  _room = message.Room;
  _actorNumber = message.ActorNumber;
  _state = EClientState::Joined;
  if (message.HasCreated) Notify(&IRoomListener::OnCreatedRoom);
  // A listener may have left the room during OnCreatedRoom, and then there is nothing joined to
  // report.
  if (_room) Notify(&IRoomListener::OnJoinedRoom);
}

void RoomClient::Handle(const EntryFailed& message) {
  if (_state != EClientState::Joining) return;
  if (message.Entry != _entry.Kind) {
    Log::Warning("[RoomClient] The service refused an entry that this client did not ask for");
    return LoseLink(EDisconnectCause::ProtocolError);
  }
  // Set before the callback, so that a listener can try another room from within it.
  _state = EClientState::ConnectedToMasterServer;
  // Indexed by the entry's number, so the order here must follow that of EEntry.
  static constexpr std::array CallbackByEntry{&IRoomListener::OnCreateRoomFailed,
                                              &IRoomListener::OnJoinRoomFailed,
                                              &IRoomListener::OnJoinRandomFailed};
  Notify(CallbackByEntry[ToInt(message.Entry)], message.Code, message.Message);
}

void RoomClient::Handle(const RoomMessage::LeaveRoom&) {
  // The same message either answers this client's own LeaveRoom or, while it is Joined, removes it
  // unasked. In other states it is ignored.
  if (_state == EClientState::Leaving) {
    _state = EClientState::ConnectedToMasterServer;
    Notify(&IRoomListener::OnLeftRoom);
  } else if (_state == EClientState::Joined) {
    Log::Warning("[RoomClient] The service took this client out of its room");
    ForgetRoom();
    _state = EClientState::ConnectedToMasterServer;
    Notify(&IRoomListener::OnTakenOutOfRoom);
  }
}

// The room holds no more than the service lets in: a newcomer past them would be taken for the
// opponent in the middle of a match, and a flood of them would grow the room without end.
void RoomClient::Handle(const PlayerEntered& message) {
  // A player already listed is not added or reported again.
  if (!_room || FindPlayer(message.Player.ActorNumber)) return;
  if (_room->Players.size() >= MaxRoomPlayers) {
    return WarnOnce("[RoomClient] The service seated a player in a room that is full");
  }
  _room->Players.push_back(message.Player);
  std::ranges::sort(_room->Players, {}, &RoomPlayer::ActorNumber);
  Notify(&IRoomListener::OnPlayerEnteredRoom, message.Player);
}

void RoomClient::Handle(const PlayerLeft& message) {
  const RoomPlayer* found = FindPlayer(message.ActorNumber);
  if (!found) return;
  // Copied before the erase, which invalidates the pointer, because the listeners still need the
  // player who left.
  const RoomPlayer player = *found;
  _room->Players.erase(_room->Players.begin() + (found - _room->Players.data()));
  Notify(&IRoomListener::OnPlayerLeftRoom, player);
}

void RoomClient::Handle(const SetMaster& message) {
  const RoomPlayer* master = FindPlayer(message.ActorNumber);
  // A master who is not among the players is ignored, and the previous one stays.
  if (!master) return;
  _room->MasterActorNumber = message.ActorNumber;
  // A copy, since a listener may leave the room.
  Notify(&IRoomListener::OnMasterClientSwitched, RoomPlayer(*master));
}

void RoomClient::Handle(const SetProperties& message) {
  if (!_room) return;
  for (const auto& [key, value] : message.Changes) {
    const auto pending = _pendingWrites.find(key);
    if (pending != _pendingWrites.end()) {
      // After two writes of one key the count is 2. The first announcement of them lowers it to 1
      // and is skipped; the second lowers it to 0 and is applied. Another player's write that
      // arrives in between is skipped too, since this client's later one replaces it.
      if (message.Sender == _actorNumber && pending->second > 0) --pending->second;
      // A write of this client's that is still under way comes later in the service's order.
      if (pending->second > 0) continue;
      _pendingWrites.erase(pending);
    }
    // The service holds no more keys than this in a room, so that more are none of its own.
    if (!_room->Properties.Find(key) && _room->Properties.size() >= MaxRoomTableEntries) {
      WarnOnce("[RoomClient] The service set more room properties than a room holds");
      continue;
    }
    _room->Properties.Set(key, value);
  }
  // Reports the message's changes in full, also the keys skipped above, so a listener that wants
  // the current value must read it from the room.
  Notify(&IRoomListener::OnRoomPropertiesUpdate, message.Changes, message.Sender);
}

void RoomClient::Handle(const RoomMessage::Instantiate& message) {
  if (_room) Notify(&IRoomListener::OnInstantiated, message.TemplateName);
}

void RoomClient::Handle(const ErrorInfo& message) {
  // Errors that arrive while this client is leaving are not reported.
  if (_state != EClientState::Leaving) Notify(&IRoomListener::OnErrorInfo, message.Text);
}

void RoomClient::Handle(const RoomEvent& event) {
  // Events still in the inbox when the client leaves its room end here unreported.
  if (_room) Notify(&IRoomListener::OnEvent, event);
}

}  // namespace Velmora
