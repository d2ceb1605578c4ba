// What the room service asks of the game server: who a client is, and its web hooks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/rooms/RoomSilences.h"
#include "base/WireValue.h"
#include "protocol/RoomHookResult.h"

namespace Velmora::Backend {

struct RoomHookCall {
  std::string MatchId;  ///< The room's name.
  std::string UserId;   ///< Who acts; already authenticated.
  /// "Pvp" or "CoOp" for a quick match; the match type for a friend's or a temporary room.
  std::string Lobby;
  /// For a link that broke: how long it had been silent before the service noticed, which a
  /// broken link's time-out can stretch to many seconds. Zero for a leave that was said.
  int64_t SilentMs = 0;
  /// For a departure: how long the player who stays in the room had been silent, its last word
  /// to the service; nothing when nobody stays. A link that broke unnoticed is silent so.
  std::optional<int64_t> StayingSilentMs;
  /// While the room's other player is away from it: how long after that player went, as it was
  /// last heard, the one who acts went (for a departure) or was heard (for anything else), on the
  /// room service's one clock. Two links that broke together are noticed at different moments, and
  /// what each notice costs delays the next: the game server's own clock, read as each hook comes,
  /// cannot tell how far apart they went.
  std::optional<int64_t> SinceOtherWentMs;
  /// While the room's other player is in it: how long that player had been silent, its last word
  /// to the service (any packet, an echo too), when the one who acts acted. A link that broke is
  /// silent so until its time-out is noticed, 5 to 30 s later, and then counts as gone from its
  /// last word: a word said meanwhile may come after that going, which only the service can tell.
  std::optional<int64_t> OtherSilentMs;
  /// While the room's other player is in it: how long since that player last raised an event
  /// there, its own word (an echo is none, nor is a silence past the master's wait counted as
  /// having spoken); nothing if it has raised none. A game in play raises events every second or
  /// so whatever its player does, so a player that raises none plays no part of the match.
  std::optional<int64_t> OtherSinceRaisedMs;
  /// When, on the room service's one clock in milliseconds, the one who acts went (for a
  /// departure: as it was last heard) or acted (for anything else). What orders the news of one
  /// hook against another's within the room's life, such as a master's word of a goal against the
  /// going and the return of that goal's player: the game server's own clock, read as each hook
  /// comes, takes in how long each waited for the work before it, and any move of that clock.
  int64_t RoomMs = 0;
  /// For the departure of a player who came back to the room while the other stayed in it, and
  /// was not offered the match since: how long it waited for that, to its last word.
  std::optional<int64_t> UnofferedMs;
  /// Meanwhile: the longest that the one who stayed was silent, and how long the returner had
  /// held the match before it came back, by its pauses and returns, at the most that the one who
  /// stayed can have counted.
  int64_t AnswererSilentMs = 0;
  int64_t HeldBeforeMs = 0;
  /// The wait was for a match that nobody could offer: the other was away as the player went, its
  /// link broken, and had not come back since the player did (`UnofferedMs` counts from the
  /// return, or from the start of the wait for the other's offer if its link broke meanwhile),
  /// and the player raised nothing meanwhile but checks for the game server.
  bool IsUnofferedAlone = false;
  /// Whether the one who acts is the room's master, who decides the match's enemies, hits and
  /// hearts.
  bool IsMaster = false;
  /// For a master that took the role from one that fell silent, had it as the one who held it
  /// went, or leads as the first back to a match that everyone dropped out of, the other having
  /// held it: how long ago it came to it. Nothing for one that holds it from the start, or was
  /// handed it.
  std::optional<int64_t> SinceTookRoleMs;
  /// Whether each of the room's two players has raised an event in it since the second first
  /// came in, or stayed silent in it with its link up past the master's wait for its load: what
  /// one player says alone shows no match between them.
  bool HasEveryoneSpoken = false;
  /// How long ago the master last dealt the boards since the second came in, before the other
  /// had spoken since its deal before; nothing if it has not. A game that has built the match waits
  /// for the other's word of it only so long, and then plays on without it: one that spoke late, or
  /// never, cannot put the start of play off past that.
  std::optional<int64_t> SinceDealtMs;
  /// For a join: whether the room was found by a search of its lobby, rather than named.
  bool IsRandomJoin = false;
  /// For such a join of a room that the search finds by its host's trophies: those it lists, which
  /// the service wrote as it was told them at the host's sign-in.
  std::optional<int64_t> ListedTrophy;
  /// The properties that the one who acts published when it connected, among them its card.
  const WireTable* Published = nullptr;
  /// For a room's making: the properties that its maker gives it, the kind of match among them.
  const WireTable* RoomProperties = nullptr;
};

/// A player that the game server has seen go to another match, and so counts out of every room but
/// that match's: a player plays one match at a time.
struct RoomWithdrawal {
  std::string UserId;
  /// The match that it went to, whose room it may be in; empty for one against the computer,
  /// which is played in no room.
  std::string MatchId;
  /// When set, the one room that it is taken out of: that match went on without it, as when its
  /// host turned it into one against the computer just as this player came in.
  std::string FromMatchId;
  /// The game server counts it as having given up the match of `FromMatchId`, which it was
  /// still playing: whoever stays in that room is told so, by the match's own surrender event in
  /// its name, before it is seen to go.
  bool HasGivenUp = false;
};

/// Called on whichever thread serves the rooms. The hooks answer a `RoomHookResult`.
class IRoomHooks {
 public:
  virtual ~IRoomHooks() = default;

  /// Whether `token` is a live session of that user.
  virtual bool Authenticate(const std::string& userId, const std::string& token) = 0;
  /// Puts the account's own word in place of its client's, for what the room passes on of an
  /// authenticated user to the other player, who is shown it: the nickname, and the user id, the
  /// emoticons and the standing among the published properties. Left as the client said it when
  /// there is no such account.
  virtual void Vouch(const std::string& userId, std::string& nickName, WireTable& properties) {}
  /// Whether the user, let in before, still has an account: one deleted since is refused every
  /// entry, which is its own refusal and not the room's.
  virtual bool HasAccount(const std::string& userId) { return true; }

  /// A refused room is not made.
  virtual int OnRoomCreated(const RoomHookCall& call) = 0;
  /// A second player is coming in, or either is coming back. A refused player is not let in: the
  /// room, its players and what they hear stay as they were, and only the refused one is told.
  virtual int OnRoomJoined(const RoomHookCall& call, bool isRejoin) = 0;
  /// A player has gone from the room: their link broke, or they left it. What the game server
  /// believes of who left a match rests on this and on `OnRoomJoined`, never on a client's word.
  virtual int OnRoomLeft(const RoomHookCall& call) = 0;
  /// The player, still in a room that the other has gone from, was heard from over its link: it
  /// plays on. Told at most every `RoomService::HeardReportSeconds`.
  virtual void OnStayingHeard(const RoomHookCall& call) {}
  /// An event raised with the forward flag: a server check, its id first.
  virtual int OnEvent(const RoomHookCall& call, uint8_t code, const WireList& payload) = 0;
  /// Any event that the service passed on between the players, forward flag or not, for as long
  /// as the game server wants them: false asks for no more of that room's.
  virtual bool OnRelayed(const RoomHookCall& call, uint8_t code, const WireList& payload) {
    return false;
  }
  /// The player passed the match's own surrender event on to the other, whose screen ends the
  /// match as its win there: told whatever the room's other events still tell, and whatever check
  /// of it the player sends or leaves out.
  virtual void OnGiveUp(const RoomHookCall& call) {}
  /// The player, in a room of two, raised its first event since the master last sent a check, or
  /// since it came back to the room: it plays the match on. Told once for each such check or
  /// return, whatever the player asked before.
  virtual void OnPlaying(const RoomHookCall& call) {}
  /// Each of the room's two players has now raised an event since the second first came in, the
  /// one who acts last, or has stayed in it silent with its link up past the master's wait for its
  /// load: play begins no sooner than the master's deal of the boards. Told once a room, however
  /// much either has asked before, and again, with the master acting, at each deal of the master's
  /// before the other has spoken since its last: that is the deal which the other's game builds,
  /// having dropped boards that it could not, and play begins no sooner than it.
  virtual void OnEveryoneSpoken(const RoomHookCall& call) {}
  /// Properties of the room that a player sets: what both screens show of the match, such as the
  /// hearts left in each goal. False refuses them, and nobody hears of them.
  virtual bool OnPropertiesSet(const RoomHookCall& call, const WireTable& changes) { return true; }
  /// Whether `OnRelayed` would weigh the event, and `OnPropertiesSet` the changes, rather than
  /// answer at once: only those cost the game server a transaction, and count against what the
  /// service may ask for one peer.
  virtual bool Weighs(uint8_t code, const WireList& payload) const { return true; }
  virtual bool Weighs(const WireTable& changes) const { return true; }
  /// The players that the game server has seen go to another match since it was last asked, each
  /// once: the service takes each out of every other room at once, as one that left it, so that
  /// nobody plays on with the other a match that the game server has undone or settled as given up.
  /// Asked on every turn of the service, so it must be quick.
  virtual std::vector<RoomWithdrawal> TakeWithdrawals() { return {}; }
  /// A turn of the service, on which the game server settles what waited on a room for a while
  /// and waits no longer by its own clock, whatever the room tells or does not: a co-op claim of a
  /// wave beyond the master's last report. Asked on every turn of the service, so it must be quick.
  virtual void OnTurn() {}
  /// Who in a room of two, with both in it, has been silent for a while, or is no longer, since
  /// the service last told (`RoomService::SilenceToldSeconds`), and its clock now. Told on every
  /// turn of the service, with none of its questions open, so it must be quick: it is what the
  /// game server knows, between the hooks, of a link that may have broken unnoticed.
  virtual void TellSilences(const std::vector<RoomSilence>& news, int64_t roomMs) {}
  /// The last active player has gone. The match may well live on: a game against the computer is
  /// played under the id of a closed room, and claims come later.
  virtual int OnRoomClosed(const std::string& matchId) = 0;
};

}  // namespace Velmora::Backend
