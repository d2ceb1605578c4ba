#include "backend/rooms/RoomService.h"

#include <algorithm>
#include <limits>
#include <set>

#include "backend/FairShare.h"
#include "backend/rooms/LobbyFilter.h"
#include "base/Log.h"
#include "base/Numbers.h"
#include "base/WireCodec.h"
#include "protocol/MatchRules.h"
#include "protocol/MatchingRange.h"
#include "protocol/PlayerCard.h"
#include "protocol/RejoinSnapshot.h"

namespace Velmora::Backend {
namespace {

using namespace RoomMessage;

constexpr size_t MaxNameLength = 256;

constexpr double LongestHoldSeconds = MatchRules::LongestHoldMs / 1000.0;

size_t SizeOf(const std::vector<std::string>& texts) {
  size_t size = 0;
  for (const std::string& text : texts) size += text.size();
  return size;
}

/// No player can make the service send another a packet that is too large. The lobby keys count,
/// since the room holds them too.
bool Fits(const WireTable& table, const std::vector<std::string>& lobbyKeys = {}) {
  return table.size() + lobbyKeys.size() <= MaxRoomTableEntries &&
         WireCodec::Encode(table).size() + SizeOf(lobbyKeys) <= MaxRoomTableBytes;
}

bool IsName(const std::string& text) { return !text.empty() && text.size() <= MaxNameLength; }

bool ListsTrophies(const RoomOptions& options) {
  return std::ranges::find(options.LobbyKeys, TrophyLobbyKey) != options.LobbyKeys.end();
}

/// A versus quick room is searched by its host's trophies: the account's, which the service was
/// told at the host's sign-in, in place of what its client lists. A client that listed others
/// had every search of those trophies ask its room, and be turned away by the game server, which
/// holds a match to the accounts' own.
RoomOptions WithOwnTrophies(RoomOptions options, const WireTable& published) {
  const int32_t* trophy = published.FindAs<int32_t>(PlayerCard::TrophyKey);
  if (trophy && ListsTrophies(options) && options.Properties.Find(TrophyLobbyKey)) {
    options.Properties.Set(TrophyLobbyKey, *trophy);
  }
  return options;
}

/// Nor does anyone in the room change them once it is made.
WireTable WithoutTrophies(const WireTable& changes, const RoomOptions& options) {
  if (!ListsTrophies(options) || !changes.Find(TrophyLobbyKey)) return changes;
  WireTable kept;
  for (const auto& [key, value] : changes) {
    if (key != TrophyLobbyKey) kept.Set(key, value);
  }
  return kept;
}

const char* Explain(int16_t code) {
  switch (code) {
    case RoomReturnCode::RoomNameTaken: return "a room of that name exists";
    case RoomReturnCode::RoomFull: return "the room is full";
    case RoomReturnCode::NoRandomMatchFound: return "no room matches";
    case RoomReturnCode::RoomDoesNotExist: return "the room does not exist";
    case RoomReturnCode::RefusedByGameServer: return "the game server refused";
    case RoomReturnCode::SlotIsInactive: return "the user's slot waits for a rejoin";
    case RoomReturnCode::NoSlotToRejoin: return "the user has no slot in the room";
    case RoomReturnCode::UserStillActive: return "the user is still active in the room";
    default: return "the request is not valid";
  }
}

/// The kind of a match event; nothing for any other event.
const uint8_t* MatchEventKind(const RaiseEvent& message) {
  if (message.Code != MatchRules::MatchEventCode || message.Payload.empty()) return nullptr;
  return std::get_if<uint8_t>(&message.Payload[0]);
}

/// The match's own surrender event.
bool IsGiveUp(const RaiseEvent& message) {
  const uint8_t* kind = MatchEventKind(message);
  return kind && *kind == MatchRules::SurrenderEventKind;
}

/// A word by which the master moves the match's enemies.
bool IsEnemyWord(const RaiseEvent& message) {
  const uint8_t* kind = MatchEventKind(message);
  return kind && MatchRules::IsEnemyEventKind(*kind);
}

/// An event of a match that the sender plays: anything but a check for the game server, which a
/// game with no match of its own makes too (its report of the other's going). Whether a returner
/// still waits for a match rests on this alone, at its events and at the other's going alike.
bool IsPlay(const RaiseEvent& message) { return !message.ForwardToGameServer; }

/// The master's deal of the boards, from which each game builds the match.
bool IsDeal(const RaiseEvent& message) {
  const uint8_t* kind = MatchEventKind(message);
  return kind && *kind == MatchRules::DealEventKind;
}

/// A hook that throws has refused, with the code `onFailure`.
template <typename Hook>
int Ask(int onFailure, Hook hook) {
  try {
    return hook();
  } catch (const std::exception& error) {
    Log::Error("[RoomService] A hook failed: {}", error.what());
    return onFailure;
  }
}

/// A join refused for what no newcomer can change while the room's host waits in it: its match is
/// gone or no longer waits for a second player, or the host has no ticket for it, which only a
/// match, and so leaving the room, could have taken.
bool IsOverForNewcomers(int result) {
  return result == RoomHookResult::JoinRoomFailByMatchId ||
         result == RoomHookResult::JoinMatchTypeOrIDOrUserIDError ||
         result == RoomHookResult::NotEnoughTicketByHost;
}

ErrorInfo HookError(std::string_view hook, int result) {
  return {fmt::format("The game server refused the {} hook. ResultCode='{}'", hook, result)};
}

}  // namespace

RoomService::PeerId RoomService::Attach(Link link, std::string origin) {
  const PeerId id = ++_lastPeerId;
  _peers.emplace(
      id, Peer{.Connection = std::move(link), .Origin = std::move(origin), .LastWord = _now});
  return id;
}

void RoomService::OnPacket(PeerId id, std::span<const uint8_t> packet) {
  const auto found = _peers.find(id);
  if (found == _peers.end()) return;
  Peer& peer = found->second;

  // Whoever owes a returner its match is judged by how long it was silent meanwhile.
  if (peer.CurrentRoom) {
    for (Slot& slot : peer.CurrentRoom->Slots) {
      if (slot.Occupant == &peer || !slot.AwaitsOfferSince) continue;
      slot.AnswererSilence =
          std::max(slot.AnswererSilence, _now - std::max(peer.LastWord, *slot.AwaitsOfferSince));
    }
  }
  peer.LastWord = _now;
  if (peer.CurrentRoom) UntellSilence(peer, *peer.CurrentRoom);
  const std::optional<ToService> message = DecodeToService(packet);
  // An echo only measures the link; a master that sends nothing else has stopped leading.
  if (!message || !std::holds_alternative<Echo>(*message)) peer.LastHeard = _now;
  // What the packet says comes after what its arrival shows: that the peer was still there.
  if (message && peer.Identity) ReportHeard(peer);
  // And that its link was up: one that said nothing past the master's wait for its load, heard
  // now, is in the match before its word is dealt with. Weighed only as links expire, a guest
  // that echoed until just before the wait ended and then fell silent, its link kept up, was not
  // counted for half a minute more, and walking out of the room meanwhile undid the match.
  if (peer.CurrentRoom) NoteSilentPresence(*peer.CurrentRoom);
  // A hello comes first, and only once.
  if (message && std::holds_alternative<Hello>(*message) != peer.Identity.has_value()) {
    std::visit([&](const auto& request) { Handle(peer, request); }, *message);
  } else {
    peer.IsCondemned = true;
  }
  if (!peer.IsCondemned) return;

  // Told of once in a while: told of each, links that each said one thing out of turn wrote 131
  // lines a second from 64 peers.
  _dropsForPackets.Tell("[RoomService] Dropping peers for a packet that they may not send", _now);
  peer.Connection.Close();
  Detach(id);
}

bool RoomService::HasSaidHello(PeerId id) const {
  const auto found = _peers.find(id);
  return found != _peers.end() && found->second.Identity.has_value();
}

std::string RoomService::UserOf(PeerId id) const {
  const auto found = _peers.find(id);
  return found != _peers.end() && found->second.Identity ? found->second.Identity->UserId : "";
}

bool RoomService::IsInRoom(PeerId id) const {
  const auto found = _peers.find(id);
  return found != _peers.end() && found->second.CurrentRoom;
}

bool RoomService::IsWaitingAlone(PeerId id) const {
  const auto found = _peers.find(id);
  return found != _peers.end() && found->second.CurrentRoom &&
         found->second.CurrentRoom->Slots.size() == 1;
}

std::optional<double> RoomService::RoomLastHeard(PeerId id) const {
  const auto found = _peers.find(id);
  if (found == _peers.end() || !found->second.CurrentRoom) return std::nullopt;
  double heard = 0;
  for (const Peer* peer : found->second.CurrentRoom->ActivePeers())
    heard = std::max(heard, peer->LastHeard);
  return heard;
}

void RoomService::Detach(PeerId id, bool isDropped, int64_t silentMs) {
  const auto found = _peers.find(id);
  if (found == _peers.end()) return;
  // A link that goes was up until it broke, as its last sign of any kind tells (`silentMs`), or
  // until now: one that said nothing past the wait for its load, with its link up meanwhile, is
  // in the match that it leaves. Weighed only by its silence in the room, a guest that kept its
  // link up without a word from just before the wait ended, and let it break as its goal fell,
  // seemed to have crashed before play, and had the match undone.
  if (Room* room = found->second.CurrentRoom) {
    NoteSilentPresence(*room, &found->second,
                       _now - (isDropped ? static_cast<double>(silentMs) / 1000 : 0));
  }
  // A link let go in good order went when it did.
  Leave(found->second, isDropped, isDropped ? silentMs : 0);
  _peers.erase(found);
}

void RoomService::Expire(double now) {
  _now = std::max(_now, now);
  _hooks.OnTurn();
  for (const RoomWithdrawal& withdrawal : _hooks.TakeWithdrawals()) Withdraw(withdrawal);
  // A player left alone in the room of a match, who has said nothing but echoes there for the
  // keep time since the other went, plays no match: an honest one is its master then, and
  // announces itself every half second while its match goes on, and leaves once it is over.
  // Kept in the room, it would keep the room and the match's result open for as long as it
  // liked, and an honest winner unpaid: it goes, as one that left. The keep time counts from the
  // other's going as it was last heard: counted from when a broken link's time-out was noticed,
  // up to half a minute later, it kept the silent one in the room when the other came back just
  // past it, to be offered nothing, and so made a draw of the match the silent one had left.
  std::vector<PeerId> silent;
  for (const auto& [id, peer] : _peers) {
    const Room* room = peer.CurrentRoom;
    if (room && room->Slots.size() == MaxRoomPlayers && room->ActivePeers().size() == 1 &&
        _now - std::max(peer.LastHeard, room->LastDepartureAt) >= _droppedMatchSeconds) {
      silent.push_back(id);
    }
  }
  for (const PeerId id : silent) {
    _silentDrops.Tell("[RoomService] Dropping peers silent alone in the room of a match", _now);
    Peer& peer = _peers.at(id);
    peer.Connection.Close();
    // It goes as it was last heard, echoes too: a link that broke unnoticed, as in an outage that
    // broke the other's with it, went with its last word.
    Leave(peer, false, RoundToLong((_now - peer.LastWord) * 1000));
    Detach(id);
  }
  for (Room& room : _rooms) {
    TellDeal(room);
    NoteSilentPresence(room);
  }
  // A room that was to come and has not: whoever waited for it makes its own.
  for (auto& [id, peer] : _peers) {
    if (peer.Search && _now - peer.Search->Since >= RoomToComeSeconds) RefuseSearch(peer);
  }
  std::vector<Room*> expired;
  for (Room& room : _rooms) {
    if (room.EmptySince && _now - *room.EmptySince >= _droppedMatchSeconds)
      expired.push_back(&room);
  }
  for (Room* room : expired) Close(*room);
  // A player whose allowance is whole again is as a newcomer.
  std::erase_if(_questions, [this](const auto& each) {
    return each.second.Left.IsWhole(QuestionBurst, QuestionsPerSecond, _now);
  });
  TellSilences();
}

void RoomService::TellSilences() {
  // Of one alone in the room the game server knows when the other went, and needs nothing more.
  for (Room& room : _rooms) {
    if (room.Slots.size() < MaxRoomPlayers ||
        !std::ranges::all_of(room.Slots, [](const Slot& slot) { return slot.Occupant; })) {
      continue;
    }
    for (const Slot& slot : room.Slots) {
      Peer& peer = *slot.Occupant;
      if (peer.IsToldSilent || _now - peer.LastWord <= SilenceToldSeconds) continue;
      peer.IsToldSilent = true;
      _silenceNews.push_back({room.Name, slot.UserId, RoundToLong(peer.LastWord * 1000)});
    }
  }
  _hooks.TellSilences(_silenceNews, RoundToLong(_now * 1000));
  _silenceNews.clear();
}

void RoomService::UntellSilence(Peer& peer, const Room& room) {
  if (!std::exchange(peer.IsToldSilent, false)) return;
  _silenceNews.push_back({room.Name, peer.Identity->UserId, std::nullopt});
}

void RoomService::Handle(Peer& peer, const Hello& message) {
  ++_questionsAsked;
  const bool isAuthenticated =
      IsName(message.UserId) && message.NickName.size() <= MaxNameLength &&
      message.GameVersion.size() <= MaxNameLength && Fits(message.Properties) &&
      Ask(false, [&] { return _hooks.Authenticate(message.UserId, message.Token); });
  Send(peer, Welcome{isAuthenticated, Region});
  peer.IsCondemned = !isAuthenticated;
  if (!isAuthenticated) return;
  peer.Identity = message;
  peer.Identity->Token.clear();
  // The other player is shown this one's name and standing, which the account holds: a client
  // could otherwise go by another's nickname, or by a class and trophies it never reached.
  ++_questionsAsked;
  Ask(0, [&] {
    _hooks.Vouch(peer.Identity->UserId, peer.Identity->NickName, peer.Identity->Properties);
    return 0;
  });
}

void RoomService::Handle(Peer& peer, const Echo& message) { Send(peer, message); }

void RoomService::Handle(Peer& peer, const CreateRoom& message) {
  // A client asks one entry at a time: a search that waits is over once it asks another.
  peer.Search.reset();
  const RoomOptions& options = message.Options;
  if (peer.CurrentRoom || !IsName(message.Name) || message.Lobby.Name.size() > MaxNameLength ||
      !Fits(options.Properties, options.LobbyKeys)) {
    return Refuse(peer, EEntry::Create, RoomReturnCode::InvalidOperation);
  }
  // A room is named for its match, so a client of another game version cannot open a second room
  // for a match either: its closing would end the match for the players of the first.
  if (std::ranges::find(_rooms, message.Name, &Room::Name) != _rooms.end()) {
    return Refuse(peer, EEntry::Create, RoomReturnCode::RoomNameTaken);
  }
  if (!MayAsk(peer)) return Refuse(peer, EEntry::Create, RoomReturnCode::InvalidOperation);
  const int result = Ask(RoomHookResult::NotDefinedErrorOnCreate, [&] {
    return _hooks.OnRoomCreated({.MatchId = message.Name,
                                 .UserId = peer.Identity->UserId,
                                 .Lobby = message.Lobby.Name,
                                 .Published = &peer.Identity->Properties,
                                 .RoomProperties = &options.Properties});
  });
  if (result != RoomHookResult::Accepted) {
    Send(peer, HookError("create", result));
    return Refuse(peer, EEntry::Create, RoomReturnCode::RefusedByGameServer);
  }
  _rooms.push_back({peer.Identity->GameVersion, message.Name, message.Lobby,
                    WithOwnTrophies(options, peer.Identity->Properties)});
  Seat(peer, _rooms.back(), true);
  SeatWaitingSearches(_rooms.back());
}

void RoomService::Handle(Peer& peer, const JoinRandomRoom& message) {
  peer.Search.reset();
  const std::optional<LobbyFilter> filter = LobbyFilter::Parse(message.Filter);
  const bool mayFilter = message.Filter.empty() || message.Lobby.Kind == ELobbyKind::Filtered;
  if (peer.CurrentRoom || !filter || !mayFilter) {
    return Refuse(peer, EEntry::JoinRandom, RoomReturnCode::InvalidOperation);
  }
  // The search weighs every room, which counts as a question too.
  if (!MayAsk(peer)) return Refuse(peer, EEntry::JoinRandom, RoomReturnCode::NoRandomMatchFound);
  int tries = 0;
  for (Room& room : _rooms) {
    if (!room.Options.IsVisible || room.IsOverForNewcomers || room.Lobby != message.Lobby ||
        room.GameVersion != peer.Identity->GameVersion || CheckJoin(peer, &room, false) != 0 ||
        !filter->Matches(room.Options.Properties, room.Options.LobbyKeys)) {
      continue;
    }
    if (!MayAsk(peer)) break;
    const int result = AskToJoin(peer, room, false, true);
    if (result == RoomHookResult::Accepted) return Seat(peer, room, false);
    // The joiner has what no room will take; any other refusal is the room's, and the next may
    // do. A room whose match is over thus keeps nobody from one that waits. The game server
    // words a joiner whose account is gone as it does a match that is gone, and a room marked
    // for it would be hidden from everyone else.
    if (result == RoomHookResult::NotEnoughTicketByGuest ||
        (result == RoomHookResult::JoinMatchTypeOrIDOrUserIDError && !HasAccount(peer))) {
      return RefuseJoin(peer, EEntry::JoinRandom, result);
    }
    // Nobody will ever be let into that one, so no random join asks about it again, and it counts
    // for none: else a few such rooms, older than every room that waits, would turn every random
    // join away.
    if (IsOverForNewcomers(result)) {
      room.IsOverForNewcomers = true;
      continue;
    }
    if (++tries == MaxRandomJoinTries) break;
  }
  FindNoRoom(peer, message, *filter);
}

void RoomService::FindNoRoom(Peer& peer, const JoinRandomRoom& message, LobbyFilter filter) {
  // Two players who search at once each find nothing while the other is between its search and
  // its own room, and each make one; the first whose wait runs out leaves its room, searches again
  // and finds the other's. But two games whose waits run out together (they drew them alike, or a
  // slow link evens them out) leave together and miss each other again, until both get the
  // computer; and one whose wait runs out just as the other comes in leaves the other alone in
  // the room, to search again while it searches too. So a search made on leaving a room of the
  // lobby, that finds nothing while another is about to make a room there, waits for that room
  // instead, and the two meet in it. A first search is answered at once, as it always was.
  const bool isSearchingAgain = peer.LeftRoomAt && _now - *peer.LeftRoomAt < RoomToComeSeconds &&
                                peer.LeftRoomIn == message.Lobby;
  const bool isRoomToCome = isSearchingAgain && std::ranges::any_of(_peers, [&](const auto& entry) {
                              const Peer& other = entry.second;
                              return &other != &peer && other.Identity && !other.CurrentRoom &&
                                     !other.Search && other.FoundNoRoomAt &&
                                     _now - *other.FoundNoRoomAt < RoomToComeSeconds &&
                                     other.FoundNoRoomIn == message.Lobby &&
                                     other.Identity->GameVersion == peer.Identity->GameVersion &&
                                     other.Identity->UserId != peer.Identity->UserId;
                            });
  if (isRoomToCome) {
    peer.Search = Peer::WaitingSearch{message.Lobby, std::move(filter), _now};
    return;
  }
  peer.FoundNoRoomAt = _now;
  peer.FoundNoRoomIn = message.Lobby;
  Refuse(peer, EEntry::JoinRandom, RoomReturnCode::NoRandomMatchFound);
}

void RoomService::RefuseSearch(Peer& peer) {
  // Its own room is to come now.
  peer.FoundNoRoomAt = _now;
  peer.FoundNoRoomIn = std::move(peer.Search->Lobby);
  peer.Search.reset();
  Refuse(peer, EEntry::JoinRandom, RoomReturnCode::NoRandomMatchFound);
}

void RoomService::SeatWaitingSearches(Room& room) {
  if (!room.Options.IsVisible) return;
  std::vector<Peer*> waiting;
  for (auto& [id, peer] : _peers) {
    if (peer.Search && peer.Search->Lobby == room.Lobby &&
        peer.Identity->GameVersion == room.GameVersion) {
      waiting.push_back(&peer);
    }
  }
  // The longest waiting first, as a random join fills the oldest room first.
  std::ranges::sort(waiting, {}, [](const Peer* peer) { return peer->Search->Since; });
  for (Peer* peer : waiting) {
    // One that this room does not fit waits on for another's, as long as a room is to come.
    if (CheckJoin(*peer, &room, false) != 0 ||
        !peer->Search->Filter.Matches(room.Options.Properties, room.Options.LobbyKeys)) {
      continue;
    }
    if (!MayAsk(*peer)) {
      RefuseSearch(*peer);
      continue;
    }
    const int result = AskToJoin(*peer, room, false, true);
    if (result != RoomHookResult::Accepted) {
      RefuseSearch(*peer);
      continue;
    }
    peer->Search.reset();
    Seat(*peer, room, false);
  }
}

void RoomService::Handle(Peer& peer, const JoinRoom& message) {
  peer.Search.reset();
  Room* room = FindRoom(peer, message.Name);
  if (const int16_t code = CheckJoin(peer, room, message.IsRejoin)) {
    return Refuse(peer, EEntry::Join, code);
  }
  if (!MayAsk(peer)) return Refuse(peer, EEntry::Join, RoomReturnCode::InvalidOperation);
  const int result = AskToJoin(peer, *room, message.IsRejoin);
  if (result != RoomHookResult::Accepted) return RefuseJoin(peer, EEntry::Join, result);
  Seat(peer, *room, false);
}

void RoomService::Handle(Peer& peer, const LeaveRoom& message) {
  peer.Search.reset();
  Leave(peer);
  Send(peer, message);
}

void RoomService::Handle(Peer& peer, const SetProperties& message) {
  Room* room = peer.CurrentRoom;
  if (!room) return;
  WireTable merged = room->Options.Properties;
  merged.Merge(message.Changes);
  peer.IsCondemned = !Fits(merged, room->Options.LobbyKeys);
  if (peer.IsCondemned) return;
  const WireTable changes = WithoutTrophies(message.Changes, room->Options);
  // The master's word of a goal, said while the other is away, is placed after that one's going.
  RoomHookCall call = HookCall(peer, *room);
  call.SinceOtherWentMs = SinceOtherWent(peer, *room, _now);
  bool isTaken = true;
  if (_hooks.Weighs(changes)) {
    isTaken = MayAsk(peer);
    // The master's word of a goal is judged by when play began, which a deal that waits to be
    // told puts back: judged before it, a master that dealt again a moment after its first deal
    // was told said the word as if play had begun at that first one.
    if (isTaken) TellDeal(*room, true);
    isTaken = isTaken && Ask(true, [&] { return _hooks.OnPropertiesSet(call, changes); });
  }
  if (!isTaken) return;
  room->Options.Properties.Merge(changes);
  room->Broadcast(SetProperties{changes, peer.ActorNumber});
}

void RoomService::Handle(Peer& peer, const SetMaster& message) {
  Room* room = peer.CurrentRoom;
  if (!room || room->MasterActorNumber == message.ActorNumber) return;
  const std::vector<Peer*> active = room->ActivePeers();
  if (std::ranges::find(active, message.ActorNumber, &Peer::ActorNumber) == active.end()) return;
  // The master hands its role on at will; anyone else takes it only from a master that has fallen
  // silent, since the master decides the match, its goals' hearts among it.
  const bool isTaken = peer.ActorNumber != room->MasterActorNumber;
  if (isTaken && !HasMasterFallenSilent(*room)) return;
  room->SetMaster(message.ActorNumber, _now, isTaken);
}

bool RoomService::HasMasterFallenSilent(const Room& room) const {
  const Peer* master = room.Slots[room.MasterActorNumber - 1].Occupant;
  if (!master) return true;
  // Before its first announcement the master may still be loading its match, which it does in
  // silence; the other may be done sooner, and would otherwise take the role on arrival.
  if (!room.HasMasterAnnounced) {
    return _now - std::max(master->LastHeard, room.MetAt) >= MasterLoadingSilenceSeconds;
  }
  // One that announces itself and moves no enemy holds the match as surely as a silent one.
  return _now - master->LastHeard >= MasterTakeOverSilenceSeconds ||
         _now - room.MasterMovedEnemiesAt >= MasterIdleSeconds;
}

void RoomService::TellEveryoneSpoken(Peer& peer, Room& room) {
  // The moment that play can begin, on the game server's own clock: a master that made the room
  // and dealt the boards late said that the other's goal fell with almost no play, past a bound
  // counted from the match's start.
  room.IsDealUntold = false;
  room.PlayToldAt = _now;
  ++_questionsAsked;
  Ask(0, [&] {
    _hooks.OnEveryoneSpoken(HookCall(peer, room));
    return 0;
  });
}

void RoomService::TellDeal(Room& room, bool isDue) {
  // Told whatever the master asked before: a master that spent its questions on a flood would
  // otherwise have its late deal, the one that the other's game builds, go untold.
  Peer* master = room.Slots.size() == MaxRoomPlayers
                     ? room.Slots[room.MasterActorNumber - 1].Occupant
                     : nullptr;
  if (room.IsDealUntold && master && (isDue || _now - room.PlayToldAt >= DealReportSeconds)) {
    TellEveryoneSpoken(*master, room);
  }
}

void RoomService::NoteSilentPresence(Room& room, const Peer* going, double upUntil) {
  if (room.HasEveryoneSpoken() || room.ActivePeers().size() < MaxRoomPlayers ||
      !IsPastLoadWait(room)) {
    return;
  }
  // An honest client speaks as it comes in, with its check of the match's start, before it builds
  // the match; one that crashes before that leaves a link that breaks, and goes silent. So one
  // still in the room past the master's wait for its load, whose link is up (heard just now, or
  // silent longer than any broken link is before it is let go), has chosen to say nothing, while
  // the master's game plays on without it: it is in the match. Before, it could watch the match
  // to its goal's fall and walk out, and the match was undone, a loss avoided. The wait counts
  // from the master's last deal: boards dealt first that the other's game could not build leave
  // it waiting, silent, for boards that it can, and a later deal puts play back again.
  const bool isEachUp = std::ranges::all_of(room.Slots, [&](const Slot& slot) {
    // By any sign of its link, the carrier's acknowledgements too. Weighed by its words alone, a
    // guest that echoed until just before the wait ended and then let only its link answer was
    // unheard at every weighing while both were in the room, and once the master, having said its
    // goal fell, claimed and went first, nothing weighed it again: the match was undone.
    const Link& link = slot.Occupant->Connection;
    const double silence =
        std::min(_now - slot.Occupant->LastWord,
                 link.SilentFor ? link.SilentFor() : std::numeric_limits<double>::infinity());
    // One whose link goes now was up until it broke, or went in good order.
    const bool wasUpPastTheWait =
        slot.Occupant == going &&
        upUntil - *room.DealtAt >= static_cast<double>(MatchRules::OpponentLoadWaitMs) / 1000;
    return slot.HasSpoken || wasUpPastTheWait || silence <= MasterTakeOverSilenceSeconds ||
           silence >= static_cast<double>(MaxSilentMs) / 1000;
  });
  if (!isEachUp) return;
  for (Slot& slot : room.Slots) slot.HasSpoken = true;
  Peer& master = *room.Slots[room.MasterActorNumber - 1].Occupant;
  TellEveryoneSpoken(master, room);
  // Counted once heard again, its link was up since its last word, from before the wait ended:
  // the master's play since then was play of both. Else a guest heard only as it walked out had
  // the match undone, the master's play and word before it unweighed.
  if (const auto play = std::exchange(room.PlayBeforeEveryoneSpoke, std::nullopt);
      play && room.IsWatched) {
    room.IsWatched = Ask(
        false, [&] { return _hooks.OnRelayed(HookCall(master, room), play->first, play->second); });
  }
}

bool RoomService::IsPastLoadWait(const Room& room) const {
  return room.DealtAt &&
         _now - *room.DealtAt >= static_cast<double>(MatchRules::OpponentLoadWaitMs) / 1000;
}

void RoomService::Handle(Peer& peer, const Instantiate& message) {
  if (peer.CurrentRoom) peer.CurrentRoom->Broadcast(message);
}

void RoomService::Handle(Peer& peer, const RaiseEvent& message) {
  if (!peer.CurrentRoom) return;
  Room& room = *peer.CurrentRoom;
  const bool hadEveryoneSpoken = room.HasEveryoneSpoken();
  // Play begins once both games have built the match from the master's last deal. An honest
  // client speaks as it comes in, before the deal, so that both have spoken at the first deal:
  // one dealt again before the other said a word since is the one that its game builds (it
  // drops boards that it cannot play), and a master that dealt those first, and the real ones a
  // minute later, said that the other's goal fell as if play had begun at the first.
  if (room.Slots.size() == MaxRoomPlayers && peer.ActorNumber == room.MasterActorNumber &&
      IsDeal(message) && !room.HasPlayBegun()) {
    room.DealtAt = _now;
    room.PlayBeforeEveryoneSpoke.reset();
    for (Slot& each : room.Slots) each.HasSpokenSinceDeal = false;
    room.IsDealUntold = hadEveryoneSpoken;
  }
  Slot& speaker = room.Slots[peer.ActorNumber - 1];
  speaker.HasSpoken = true;
  speaker.HasSpokenSinceDeal = true;
  speaker.RaisedAt = _now;
  // A returner that plays on a match of its own is not waiting for one.
  if (IsPlay(message)) {
    speaker.PlayedAt = _now;
    speaker.AwaitsAloneSince.reset();
  }
  if (!hadEveryoneSpoken && room.HasEveryoneSpoken()) TellEveryoneSpoken(peer, room);
  // Its first event since the master's last check, or since it came back: it plays on. Weighed
  // at the check alone, a game held up a moment longer than the bound there lost that wave until
  // the next; told at once, each event would be a question. Once for each check or return.
  if (std::exchange(speaker.IsPlayingUntold, false) && room.Slots.size() == MaxRoomPlayers) {
    ++_questionsAsked;
    Ask(0, [&] {
      _hooks.OnPlaying(HookCall(peer, room));
      return 0;
    });
  }
  TellDeal(room);
  _offersUnpacked += NoteMatchEvent(room, peer, message, _now);
  if (peer.ActorNumber == room.MasterActorNumber) {
    if (message.Code == MatchRules::MasterStatusEventCode &&
        !std::exchange(room.HasMasterAnnounced, true)) {
      room.MasterMovedEnemiesAt = _now;
    }
    if (IsEnemyWord(message)) room.MasterMovedEnemiesAt = _now;
  }
  room.Broadcast(RoomEvent{message.Code, peer.ActorNumber, message.Payload},
                 message.Receivers == EReceivers::All ? nullptr : &peer);
  if (IsGiveUp(message)) {
    for (Slot& each : room.Slots) {
      if (each.Occupant && each.Occupant != &peer) each.HasHeardGiveUp = true;
    }
  }
  // The other's screen ends the match at it as its own win, whatever else the sender says. Told
  // once a match, and whatever the sender has asked before: a peer that spent its questions on
  // a flood would otherwise give up where the game server never heard it, and stay to win.
  if (IsGiveUp(message) && room.Slots.size() == MaxRoomPlayers &&
      !std::exchange(speaker.HasGivenUp, true)) {
    ++_questionsAsked;
    Ask(0, [&] {
      _hooks.OnGiveUp(HookCall(peer, room));
      return 0;
    });
  }
  // Play that only one player has spoken in shows no match, and the game server waits for both
  // to have spoken: asking it for each such event would spend the sender's questions, and with
  // them the master's word that a goal fell, on a match against an opponent that says nothing.
  if (room.IsWatched && !room.HasEveryoneSpoken() && !room.PlayBeforeEveryoneSpoke &&
      IsPastLoadWait(room) && _hooks.Weighs(message.Code, message.Payload)) {
    room.PlayBeforeEveryoneSpoke.emplace(message.Code, message.Payload);
  }
  if (room.IsWatched && room.HasEveryoneSpoken() && _hooks.Weighs(message.Code, message.Payload) &&
      MayAsk(peer)) {
    room.IsWatched = Ask(false, [&] {
      return _hooks.OnRelayed(HookCall(peer, room), message.Code, message.Payload);
    });
  }
  if (!message.ForwardToGameServer) return;
  const bool mayAsk = MayAsk(peer);
  // Only a check that the game server hears brings a wave for the other to play in. Marked at
  // every check, asked or not, the other's next event was a question that no allowance bounded:
  // a pair could have the game server write once for every two packets.
  if (mayAsk && peer.ActorNumber == room.MasterActorNumber) {
    for (Slot& each : room.Slots) {
      if (&each != &speaker && each.Occupant) each.IsPlayingUntold = true;
    }
  }
  const int result =
      mayAsk
          ? Ask(RoomHookResult::EventFailByMatchId,
                [&] { return _hooks.OnEvent(HookCall(peer, room), message.Code, message.Payload); })
          : RoomHookResult::EventFailByMatchId;
  if (result != RoomHookResult::Accepted) Send(peer, HookError("event", result));
}

bool RoomService::MayAsk(Peer& peer) {
  // A link of no named origin is a client in the backend's own process, not a stranger; nor is
  // that service told the time.
  if (peer.Origin.empty()) {
    ++_questionsAsked;
    return true;
  }
  // Only a peer that has said hello asks anything.
  Questions& questions =
      _questions.try_emplace(peer.Identity->UserId, Questions{{QuestionBurst, _now}}).first->second;
  // Told of once until its questions have all come back, so that its flood does not fill the log
  // either. Told of whenever it ran out, a player that went on asking as fast as they came back
  // was told of eight times a second, and 256 such peers wrote 186 KB of log a second. Many
  // players that each ran out once, as accounts that take turns do, are told of once in a while.
  if (questions.Left.IsWhole(QuestionBurst, QuestionsPerSecond, _now)) {
    questions.HasAskedEnough = false;
  }
  const bool mayAsk = questions.Left.Take(1, QuestionBurst, QuestionsPerSecond, _now);
  _questionsAsked += mayAsk;
  if (!mayAsk && !std::exchange(questions.HasAskedEnough, true)) {
    _askedEnough.Tell(
        "[RoomService] Asking the game server nothing more for a while for a player "
        "that has asked enough",
        _now);
  }
  return mayAsk;
}

RoomService::Room* RoomService::FindRoom(const Peer& seeker, const std::string& name) {
  const auto room = std::ranges::find_if(_rooms, [&](const Room& candidate) {
    return candidate.Name == name && candidate.GameVersion == seeker.Identity->GameVersion;
  });
  return room == _rooms.end() ? nullptr : &*room;
}

int16_t RoomService::CheckJoin(const Peer& peer, const Room* room, bool isRejoin) {
  if (peer.CurrentRoom) return RoomReturnCode::InvalidOperation;
  if (!room) return RoomReturnCode::RoomDoesNotExist;
  if (const int actor = room->ActorOf(peer.Identity->UserId)) {
    if (room->Slots[actor - 1].Occupant) return RoomReturnCode::UserStillActive;
    return isRejoin ? 0 : RoomReturnCode::SlotIsInactive;
  }
  if (isRejoin) return RoomReturnCode::NoSlotToRejoin;
  return room->Slots.size() < MaxRoomPlayers ? 0 : RoomReturnCode::RoomFull;
}

void RoomService::Seat(Peer& peer, Room& room, bool hasCreated) {
  const std::string& userId = peer.Identity->UserId;
  const bool isNewcomer = room.ActorOf(userId) == 0;
  if (isNewcomer) room.Slots.push_back({userId});
  peer.CurrentRoom = &room;
  peer.FoundNoRoomAt.reset();
  peer.LeftRoomAt.reset();
  peer.Search.reset();
  peer.ActorNumber = room.ActorOf(userId);
  Slot& slot = room.Slots[peer.ActorNumber - 1];
  slot.Occupant = &peer;
  slot.HasLeft = false;
  slot.Origin = peer.Origin;
  slot.WentAt.reset();
  // A returner may have missed what was said while its link was down, or rebuilt its match since.
  slot.HasHeardGiveUp = false;
  // A return is no event of play: the game server hears of the returner's next (`OnPlaying`),
  // which an honest game raises once it has rebuilt the match. Counted as one, it paid a peer
  // that dropped and came back, silent but for its link, the wave in progress each time.
  if (!isNewcomer) slot.IsPlayingUntold = true;
  // The match begins as the second player first comes in: what was said before is no part of it.
  if (isNewcomer && room.Slots.size() == MaxRoomPlayers) {
    for (Slot& each : room.Slots) each = {each.UserId, each.Occupant, each.HasLeft, each.Origin};
    room.DealtAt.reset();
    room.IsDealUntold = false;
  }
  // One who comes back to a match that the other plays on is owed its snapshot; one who comes
  // back while the other is away can only wait for it.
  if (!isNewcomer && room.ActivePeers().size() == MaxRoomPlayers) {
    // One that waited alone for the match keeps the mark, should the one back go again before
    // it has the match: its wait goes on from when it began. Cleared here, a rogue that came back
    // for a moment and went again made the waiting one's going after a try its walk-out, and won
    // where staying away drew.
    slot.AwaitsAloneSince.reset();
    NoteReturn(room, slot, _now);
  } else if (!isNewcomer && room.Slots.size() == MaxRoomPlayers && room.IsAnotherAwaited(slot)) {
    slot.AwaitsAloneSince = _now;
    slot.OfferChecksLeft = OfferChecksPerWait;
  }
  room.EmptySince.reset();
  // The first back to a match that everyone dropped out of leads it. One that did not hold the
  // role before plays the other's board from what the other had put on the road, as one that
  // takes the role from a master that stalled does: before, its word that the other's goal fell
  // as soon as the other was back, and its leaving, were the other's defeat.
  const bool doesLead = !room.Slots[room.MasterActorNumber - 1].Occupant;
  if (doesLead) {
    const bool isNewToIt =
        room.LedBeforeTheDrops.value_or(room.MasterActorNumber) != peer.ActorNumber;
    room.MasterTookRoleAt = isNewToIt ? std::optional(_now) : std::nullopt;
    room.MasterActorNumber = peer.ActorNumber;
  }
  if (room.ActivePeers().size() == MaxRoomPlayers) room.LedBeforeTheDrops.reset();
  // The master's match goes on from the moment that a player comes in or back: it is owed the
  // match first, and the master moves no enemy while it builds or sends it.
  room.MasterMovedEnemiesAt = _now;
  // A master builds its match when the second player first comes in, or when it comes back to
  // lead a match that everyone dropped out of, and says nothing meanwhile. A master that plays on
  // while the other comes back goes on announcing itself.
  if ((isNewcomer || doesLead) && room.ActivePeers().size() > 1) {
    room.MetAt = _now;
    room.HasMasterAnnounced = false;
  }
  Send(peer, Joined{room.Describe(), peer.ActorNumber, hasCreated});
  room.Broadcast(PlayerEntered{DescribePlayer(peer)}, &peer);
}

bool RoomService::HasAccount(const Peer& peer) {
  // A failure marks no room. Asked only where a room would be marked, and so once a room.
  ++_questionsAsked;
  return Ask(false, [&] { return _hooks.HasAccount(peer.Identity->UserId); });
}

int RoomService::AskToJoin(Peer& peer, const Room& room, bool isRejoin, bool isRandom) {
  RoomHookCall call = HookCall(peer, room);
  call.IsRandomJoin = isRandom;
  call.SinceOtherWentMs = SinceOtherWent(peer, room, _now);
  if (const int32_t* listed = room.Options.Properties.FindAs<int32_t>(TrophyLobbyKey);
      isRandom && listed && ListsTrophies(room.Options)) {
    call.ListedTrophy = *listed;
  }
  return Ask(RoomHookResult::NotDefinedErrorOnJoin,
             [&] { return _hooks.OnRoomJoined(call, isRejoin); });
}

void RoomService::RefuseJoin(const Peer& peer, EEntry entry, int result) {
  // The refused player never sits in the room: whoever is in it hears nothing of them, and they
  // hear nothing of it.
  Send(peer, HookError("join", result));
  Refuse(peer, entry, RoomReturnCode::RefusedByGameServer);
}

void RoomService::NoteReturn(Room& room, Slot& slot, double now) {
  slot.HeldBeforeReturn = slot.HeldSeconds;
  slot.ReturnedSince = now;
  slot.AwaitsOfferSince = now;
  slot.AnswererSilence = 0;
  slot.OfferChecksLeft = OfferChecksPerWait;
  slot.OfferedAt.reset();
}

int RoomService::NoteMatchEvent(Room& room, const Peer& sender, const RaiseEvent& message,
                                double now) {
  const WireList& payload = message.Payload;
  const uint8_t* kind = payload.empty() ? nullptr : std::get_if<uint8_t>(&payload[0]);
  if (message.Code != MatchRules::MatchEventCode || !kind) return 0;
  int unpacked = 0;
  Slot& own = room.Slots[sender.ActorNumber - 1];
  if (*kind == MatchRules::PauseEventKind) {
    const bool* pause = payload.size() > 1 ? std::get_if<bool>(&payload[1]) : nullptr;
    if (!pause) return 0;
    // A pause ends by itself after its longest, and a later one holds the match anew.
    if (own.PausedSince && (!*pause || now - *own.PausedSince >= LongestHoldSeconds)) {
      own.HeldSeconds +=
          std::min(now - *std::exchange(own.PausedSince, std::nullopt), LongestHoldSeconds);
    }
    if (*pause && !own.PausedSince) own.PausedSince = now;
  } else if (*kind == MatchRules::RejoinCompleteEventKind) {
    // The one who stayed resumes at this word, and holds the match no longer; and the returner
    // says that it has its match.
    own.AwaitsOfferSince.reset();
    if (own.ReturnedSince) {
      own.HeldSeconds += now - *std::exchange(own.ReturnedSince, std::nullopt);
    }
  } else if (*kind == MatchRules::RejoinSnapshotEventKind) {
    for (Slot& other : room.Slots) {
      const bool isWaiting = other.AwaitsOfferSince || other.AwaitsAloneSince;
      if (&other == &own || !isWaiting || other.OfferChecksLeft <= 0) continue;
      --other.OfferChecksLeft;
      ++unpacked;
      const int otherActor = room.ActorOf(other.UserId);
      if (!RejoinSnapshot::IsOfferFor(payload, sender.ActorNumber, otherActor)) continue;
      // Offered, it waits for nothing, whoever was away before: one back while the other was
      // away that let the offer of the one back after it pass kept its wait alone, and should
      // that one's link break then, its going after a try drew where it walked out of a match
      // that it had been given.
      other.AwaitsOfferSince.reset();
      other.AwaitsAloneSince.reset();
      other.OfferedAt = now;
    }
  }
  return unpacked;
}

void RoomService::EndHolds(Slot& slot, double now) {
  if (slot.PausedSince) {
    slot.HeldSeconds +=
        std::min(now - *std::exchange(slot.PausedSince, std::nullopt), LongestHoldSeconds);
  }
  if (slot.ReturnedSince) {
    // The one who stayed resumes alone the longest hold after its offer, if not before.
    const double end = slot.OfferedAt ? std::min(now, *slot.OfferedAt + LongestHoldSeconds) : now;
    slot.HeldSeconds += std::max(0.0, end - *std::exchange(slot.ReturnedSince, std::nullopt));
  }
}

void RoomService::ReportHeard(Peer& peer) {
  const Room* room = peer.CurrentRoom;
  if (!room || room->Slots.size() < MaxRoomPlayers || room->ActivePeers().size() > 1) return;
  if (peer.LastReportedHeard && _now - *peer.LastReportedHeard < HeardReportSeconds) return;
  peer.LastReportedHeard = _now;
  // Nothing waits on the answer.
  Ask(0, [&] {
    RoomHookCall call = HookCall(peer, *room);
    call.SinceOtherWentMs = SinceOtherWent(peer, *room, _now);
    _hooks.OnStayingHeard(call);
    return 0;
  });
}

void RoomService::Leave(Peer& peer, bool isDropped, int64_t silentMs) {
  Room* room = std::exchange(peer.CurrentRoom, nullptr);
  if (!room) return;
  UntellSilence(peer, *room);
  Slot& slot = room->Slots[peer.ActorNumber - 1];
  slot.Occupant = nullptr;
  slot.HasLeft = !isDropped;
  if (!isDropped && room->Options.IsVisible) {
    peer.LeftRoomAt = _now;
    peer.LeftRoomIn = room->Lobby;
  }
  const std::vector<Peer*> staying = room->ActivePeers();
  if (staying.size() == 1) room->LedBeforeTheDrops = room->MasterActorNumber;
  const int64_t silence = std::clamp<int64_t>(silentMs, 0, MaxSilentMs);
  // Nobody is left to hear of a refusal, and the player is gone either way.
  Ask(RoomHookResult::CloseFailByMatchId, [&] {
    RoomHookCall call = HookCall(peer, *room);
    call.SilentMs = silence;
    const double wentAt = _now - static_cast<double>(silence) / 1000;
    call.SinceOtherWentMs = SinceOtherWent(peer, *room, wentAt);
    call.RoomMs = RoundToLong(wentAt * 1000);
    // Whoever stays may have a link that broke unnoticed, or be leaving in the same instant: what
    // the other's departure makes of them rests on when they were last heard.
    if (!staying.empty()) {
      call.StayingSilentMs = RoundToLong((_now - staying.front()->LastWord) * 1000);
    }
    // A returner who goes while still waiting for its match may have been kept out of it.
    if (!staying.empty() && slot.AwaitsOfferSince) {
      const double lastWord = _now - static_cast<double>(call.SilentMs) / 1000;
      call.UnofferedMs = RoundToLong(std::max(0.0, lastWord - *slot.AwaitsOfferSince) * 1000);
      call.AnswererSilentMs =
          RoundToLong(std::max(slot.AnswererSilence, _now - staying.front()->LastWord) * 1000);
      call.HeldBeforeMs = RoundToLong(slot.HeldBeforeReturn * 1000);
    }
    // So may one who waited for it alone, with the other away throughout the rest of its wait.
    if (staying.empty() && slot.AwaitsAloneSince && room->IsAnotherAwaited(slot)) {
      const double lastWord = _now - static_cast<double>(call.SilentMs) / 1000;
      call.UnofferedMs = RoundToLong(std::max(0.0, lastWord - *slot.AwaitsAloneSince) * 1000);
      call.IsUnofferedAlone = true;
    }
    return _hooks.OnRoomLeft(call);
  });
  slot.WentAt = _now - static_cast<double>(silence) / 1000;
  slot.AwaitsAloneSince.reset();
  EndHolds(slot, _now);
  // Nobody is left in the room to offer the other its match: a returner that waited for it waits
  // on alone, if the one who went is to be waited for.
  for (Slot& each : room->Slots) {
    // By the same rule as at its events: counting its checks here, a returner that had reported
    // a shuffle or the like while it waited lost its mark at the other's break, and its going
    // after a try alone was its walk-out, where one that waited the same without it drew.
    const bool hasPlayedSince =
        each.PlayedAt && each.AwaitsOfferSince && *each.PlayedAt > *each.AwaitsOfferSince;
    if (isDropped && each.AwaitsOfferSince && !hasPlayedSince)
      each.AwaitsAloneSince = each.AwaitsOfferSince;
    each.AwaitsOfferSince.reset();
  }

  if (staying.empty()) {
    // A match that a player dropped out of has someone to come back to it, though the other
    // left it: closing it then would let whoever stayed walk out while the other's link was down
    // and leave the other no way back, which decides who left. A room that still waits for its
    // second player has no match, and one that both players left is over.
    const bool isAnyDropped =
        std::ranges::any_of(room->Slots, [](const Slot& each) { return !each.HasLeft; });
    if (isAnyDropped && room->Slots.size() == MaxRoomPlayers) return Keep(*room);
    return Close(*room);
  }
  // As the player was last heard: one who stays is silent alone from then on, however late the
  // break was noticed.
  room->LastDepartureAt = *slot.WentAt;
  // The one who stays plays on the departed's board from what the departed had put on its road,
  // as one that takes the role from a master that stalled does.
  if (room->MasterActorNumber == peer.ActorNumber)
    room->SetMaster(staying.front()->ActorNumber, _now, true);
  room->Broadcast(PlayerLeft{peer.ActorNumber});
}

void RoomService::Withdraw(const RoomWithdrawal& withdrawal) {
  if (withdrawal.HasGivenUp) {
    // As an honest client's give-up reaches the other before it goes; told too where it is gone
    // already, by a broken link or its own leaving, and whoever stays waits for a return that
    // would change nothing.
    // Only to whoever has not heard it on its link: the giver's own word may have reached it.
    for (Room& each : _rooms) {
      const int actor = each.ActorOf(withdrawal.UserId);
      if (each.Name != withdrawal.FromMatchId || !actor) continue;
      const RoomEvent surrender{static_cast<uint8_t>(MatchRules::MatchEventCode),
                                actor,
                                {WireValue(static_cast<uint8_t>(MatchRules::SurrenderEventKind))}};
      for (Slot& other : each.Slots) {
        if (!other.Occupant || other.UserId == withdrawal.UserId) continue;
        if (!std::exchange(other.HasHeardGiveUp, true)) Send(*other.Occupant, surrender);
      }
    }
  }
  // Looked for afresh after each, since leaving a room may end others by the bounds of kept rooms.
  for (;;) {
    Slot* slot = nullptr;
    Room* room = nullptr;
    for (Room& each : _rooms) {
      const int actor = each.ActorOf(withdrawal.UserId);
      if (each.Name == withdrawal.MatchId || !actor) continue;
      if (!withdrawal.FromMatchId.empty() && each.Name != withdrawal.FromMatchId) continue;
      Slot& found = each.Slots[actor - 1];
      if (found.Occupant || !found.HasLeft) {
        slot = &found;
        room = &each;
        break;
      }
    }
    if (!slot) return;
    if (Peer* peer = slot->Occupant) {
      // It went when it was last heard: a link that broke unnoticed, as when the player came back
      // on another, went with its last word.
      Leave(*peer, false, RoundToLong((_now - peer->LastWord) * 1000));
      // Told as one whose leaving is done: an honest client that asked to leave meanwhile takes
      // it for the answer to that, and one that stayed learns that it is out.
      Send(*peer, LeaveRoom{});
    } else {
      // A room kept for the player's return waits for it no more.
      slot->HasLeft = true;
      if (room->EmptySince && std::ranges::none_of(room->Slots, &Slot::IsAwaited)) Close(*room);
    }
  }
}

void RoomService::Keep(Room& room) {
  // Its keep time counts from when the last of its players went, as it was last heard: a broken
  // link's time-out is noticed up to half a minute later, which would have lent a returner as
  // much more, and so made a player who came back past the keep time of an outage that broke both
  // links together the stayer, and the other the one who left, rather than a draw.
  double lastWent = 0;
  for (const Slot& slot : room.Slots) lastWent = std::max(lastWent, slot.WentAt.value_or(_now));
  room.EmptySince = lastWent;
  // Rooms wait for an account only so many at a time. The one that has waited longest for it waits
  // for it no more, and ends if it waits for nobody else; one that waits for the other player too,
  // whose link broke, is that player's way back, and is counted as theirs. Ended whole, the room of
  // a player whose link had broken was ended by the other leaving two more behind, which turned
  // away its return and made it the one who left.
  for (const Slot& slot : std::vector(room.Slots)) {
    for (;;) {
      Slot* oldest = nullptr;
      Room* oldestRoom = nullptr;
      size_t count = 0;
      for (Room& other : _rooms) {
        const int actor = other.ActorOf(slot.UserId);
        if (!other.EmptySince || !actor || !other.Slots[actor - 1].IsAwaited()) continue;
        ++count;
        if (!oldestRoom || *other.EmptySince < *oldestRoom->EmptySince) {
          oldestRoom = &other;
          oldest = &other.Slots[actor - 1];
        }
      }
      if (count <= MaxKeptRoomsPerAccount) break;
      oldest->HasLeft = true;
      if (std::ranges::none_of(oldestRoom->Slots, &Slot::IsAwaited)) {
        EndKept(*oldestRoom, "an account's kept rooms");
      }
    }
  }
  for (;;) {
    const auto kept =
        std::ranges::count_if(_rooms, [](const Room& each) { return each.EmptySince.has_value(); });
    if (static_cast<size_t>(kept) <= MaxKeptRooms) return;
    EndKept(*HeaviestKeptRoom(), "the kept rooms of whoever keeps the most");
  }
}

RoomService::Room* RoomService::HeaviestKeptRoom() {
  // Each room counts once for each network and each account of the players whom it waits for. A
  // player who walked out is not waited for, and its flood of rooms left behind does not weigh on
  // the room of the other, whose link broke.
  const auto partiesOf = [](const Slot& slot) {
    std::vector<std::string> parties{"user " + slot.UserId};
    if (!slot.Origin.empty()) parties.push_back("from " + slot.Origin);
    return parties;
  };
  Holdings<std::string> holdings;
  for (const Room& room : _rooms) {
    if (!room.EmptySince) continue;
    std::set<std::string> counted;
    for (const Slot& slot : room.Slots) {
      if (slot.IsAwaited())
        std::ranges::copy(partiesOf(slot), std::inserter(counted, counted.end()));
    }
    for (const std::string& party : counted) holdings.Add(party);
  }
  Room* heaviest = nullptr;
  std::pair<size_t, double> heaviestRank;
  for (Room& room : _rooms) {
    if (!room.EmptySince) continue;
    // A room weighs as the lightest of those it waits for: ending it takes the way back of each.
    std::optional<size_t> lightest;
    for (const Slot& slot : room.Slots) {
      if (!slot.IsAwaited()) continue;
      size_t own = 0;
      for (const std::string& party : partiesOf(slot)) own = std::max(own, holdings.Of(party));
      lightest = std::min(lightest.value_or(own), own);
    }
    const size_t weight = lightest.value_or(0);
    // The most held first, and of that the longest waiting.
    const std::pair rank{weight, -*room.EmptySince};
    if (heaviest && rank <= heaviestRank) continue;
    heaviest = &room;
    heaviestRank = rank;
  }
  return heaviest;
}

void RoomService::EndKept(Room& room, std::string_view whose) {
  _keptRoomsEnded.Tell(
      fmt::format("[RoomService] Ending rooms kept for dropped players, the longest waiting of {}",
                  whose),
      _now);
  Close(room);
}

void RoomService::Close(Room& room) {
  // Nobody is left to hear of a refusal.
  Ask(RoomHookResult::CloseFailByMatchId, [&] { return _hooks.OnRoomClosed(room.Name); });
  _rooms.remove_if([&room](const Room& other) { return &other == &room; });
}

size_t RoomService::HeldBytes() const {
  size_t bytes = 0;
  for (const Room& room : _rooms) {
    bytes += room.GameVersion.size() + room.Name.size() + room.Lobby.Name.size() +
             WireCodec::Encode(room.Options.Properties).size() + SizeOf(room.Options.LobbyKeys);
    for (const Slot& slot : room.Slots) bytes += slot.UserId.size();
  }
  for (const auto& [id, peer] : _peers) {
    if (!peer.Identity) continue;
    const Hello& identity = *peer.Identity;
    bytes += identity.GameVersion.size() + identity.UserId.size() + identity.NickName.size() +
             WireCodec::Encode(identity.Properties).size() + peer.FoundNoRoomIn.Name.size() +
             peer.LeftRoomIn.Name.size();
    if (peer.Search) bytes += peer.Search->Lobby.Name.size();
  }
  return bytes;
}

RoomPlayer RoomService::DescribePlayer(const Peer& peer) {
  const Hello& identity = *peer.Identity;
  return {peer.ActorNumber, identity.UserId, identity.NickName, identity.Properties};
}

RoomHookCall RoomService::HookCall(const Peer& peer, const Room& room) const {
  const bool isMaster = peer.ActorNumber == room.MasterActorNumber;
  std::optional<int64_t> sinceTookRole;
  if (isMaster && room.MasterTookRoleAt) {
    sinceTookRole = RoundToLong((_now - *room.MasterTookRoleAt) * 1000);
  }
  std::optional<int64_t> otherSilent, otherSinceRaised;
  for (const Slot& each : room.Slots) {
    if (each.Occupant && each.Occupant != &peer) {
      otherSilent = RoundToLong(std::max(0.0, _now - each.Occupant->LastWord) * 1000);
      if (each.RaisedAt)
        otherSinceRaised = RoundToLong(std::max(0.0, _now - *each.RaisedAt) * 1000);
    }
  }
  return {.MatchId = room.Name,
          .UserId = peer.Identity->UserId,
          .Lobby = room.Lobby.Name,
          .OtherSilentMs = otherSilent,
          .OtherSinceRaisedMs = otherSinceRaised,
          .RoomMs = RoundToLong(_now * 1000),
          .IsMaster = isMaster,
          .SinceTookRoleMs = sinceTookRole,
          .HasEveryoneSpoken = room.HasEveryoneSpoken(),
          .SinceDealtMs = room.DealtAt ? std::optional(RoundToLong((_now - *room.DealtAt) * 1000))
                                       : std::nullopt,
          .Published = &peer.Identity->Properties};
}

std::optional<int64_t> RoomService::SinceOtherWent(const Peer& peer, const Room& room, double at) {
  // By the user, whose actor number a peer that is coming back does not hold yet.
  for (const Slot& each : room.Slots) {
    if (each.UserId != peer.Identity->UserId && !each.Occupant && each.WentAt) {
      return RoundToLong((at - *each.WentAt) * 1000);
    }
  }
  return std::nullopt;
}

void RoomService::Send(const Peer& peer, const ToClient& message) {
  peer.Connection.Send(EncodeToClient(message));
}

void RoomService::Refuse(const Peer& peer, EEntry entry, int16_t code) {
  Send(peer, EntryFailed{entry, code, Explain(code)});
}

std::vector<RoomService::Peer*> RoomService::Room::ActivePeers() const {
  std::vector<Peer*> peers;
  for (const Slot& slot : Slots) {
    if (slot.Occupant) peers.push_back(slot.Occupant);
  }
  return peers;
}

bool RoomService::Room::IsAnotherAwaited(const Slot& slot) const {
  return std::ranges::any_of(Slots,
                             [&](const Slot& each) { return &each != &slot && each.IsAwaited(); });
}

bool RoomService::Room::HasEveryoneSpoken() const {
  return Slots.size() == MaxRoomPlayers &&
         std::ranges::all_of(Slots, [](const Slot& each) { return each.HasSpoken; });
}

bool RoomService::Room::HasPlayBegun() const {
  return DealtAt && Slots.size() == MaxRoomPlayers &&
         std::ranges::all_of(Slots, [](const Slot& each) { return each.HasSpokenSinceDeal; });
}

int RoomService::Room::ActorOf(const std::string& userId) const {
  const auto slot = std::ranges::find(Slots, userId, &Slot::UserId);
  return slot == Slots.end() ? 0 : static_cast<int>(slot - Slots.begin()) + 1;
}

RoomInfo RoomService::Room::Describe() const {
  RoomInfo info{Name, Options.IsVisible, Options.Properties, {}, MasterActorNumber};
  for (const Peer* peer : ActivePeers()) info.Players.push_back(DescribePlayer(*peer));
  return info;
}

void RoomService::Room::SetMaster(int actorNumber, double now, bool isTaken) {
  MasterActorNumber = actorNumber;
  MasterTookRoleAt = isTaken ? std::optional(now) : std::nullopt;
  // A master that takes the role from one that stalled has its match built and announces itself
  // within half a second; one that got it by the other's departure too.
  HasMasterAnnounced = true;
  MasterMovedEnemiesAt = now;
  Broadcast(RoomMessage::SetMaster{actorNumber});
}

void RoomService::Room::Broadcast(const ToClient& message, const Peer* except) const {
  for (const Peer* peer : ActivePeers()) {
    if (peer != except) Send(*peer, message);
  }
}

}  // namespace Velmora::Backend
