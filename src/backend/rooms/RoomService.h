// The room service: rooms of two with properties, a master and events, whatever carries its
// packets. Packets are dealt with one at a time, which gives each room its one order.
#pragma once

#include <algorithm>
#include <functional>
#include <list>
#include <map>

#include "backend/Bucket.h"
#include "backend/ThrottledLog.h"
#include "backend/rooms/LobbyFilter.h"
#include "backend/rooms/RoomHooks.h"
#include "protocol/MatchRules.h"
#include "protocol/RoomMessages.h"

namespace Velmora::Backend {

class RoomService {
 public:
  using PeerId = uint64_t;

  /// The way back to one client. Neither function may call into the service.
  struct Link {
    std::function<void(RoomPacket)> Send;
    /// The service has dropped the peer; what it sent before should still arrive.
    std::function<void()> Close;
    /// How long, in seconds, the link has shown no sign of any kind, its carrier's own
    /// acknowledgements among them; empty where the carrier cannot tell.
    std::function<double()> SilentFor;
  };

  static constexpr const char* Region = "local";
  /// How long a match waits, once nobody is in its room, for a player whose link broke, as in an
  /// outage of the network: though the other walked out meanwhile, it may still come back.
  static constexpr double DroppedMatchSeconds = 300;
  /// The matches that wait so, in all and for any one account. A player plays one match at a time,
  /// so a second is slack. Past the account's bound, the room that has waited longest for it waits
  /// for it no more, and ends unless it waits for the other player too, whose link broke: a player
  /// of a match can leave other rooms behind, but not so end the room that the other needs to come
  /// back. Past the bound in all, the room of whoever holds the most of them ends, by the networks
  /// and accounts of the players whom each waits for, so that a flood of rooms left behind ends its
  /// own first.
  static constexpr size_t MaxKeptRooms = 256;
  static constexpr size_t MaxKeptRoomsPerAccount = 2;
  /// The longest silence that a broken link is taken to have had before it was noticed: a link's
  /// time-out is at most half a minute.
  static constexpr int64_t MaxSilentMs = 30'000;
  /// How long the master must have sent the service nothing but echoes before another player may
  /// take the role from it. A master announces itself every 0.5 s, and the other client asks for
  /// the role every second that it has not heard it; on a link of 300 ms and more, one way, that
  /// loses a datagram in twenty, an honest master's word has been seen to pause for 0.85 s, which
  /// this clears by 0.65 s, so that a request timed to such a pause takes nothing.
  static constexpr double MasterTakeOverSilenceSeconds = 1.5;
  /// The same before the master's first announcement since the other player came in: a master
  /// announces itself only once its match is built, so its silence counts from the other's entry
  /// or its own last word, whichever is later, and must outlast the honest client's loading. A
  /// master that dies while loading thus still hands the role over.
  static constexpr double MasterLoadingSilenceSeconds = 10;
  /// How long a master that announces itself may move no enemy of its match before another
  /// player may take the role from it.
  static constexpr double MasterIdleSeconds = MatchRules::MasterIdleSeconds;
  /// The offers of a snapshot that the service unpacks in one wait of a returner: an honest
  /// player who stayed sends one.
  static constexpr int OfferChecksPerWait = 2;
  /// How often the service tells the game server that a player whose match's other player has
  /// gone from the room still speaks over its link.
  static constexpr double HeardReportSeconds = 0.5;
  /// How often at the most the service tells the game server of a master's deal that puts the
  /// start of play back: a master that dealt in a flood would otherwise ask it for each deal.
  /// A deal is told by the next turn past it, no sooner after it than that.
  static constexpr double DealReportSeconds = 1;
  /// How long a player in a room of two, with both in it, is silent before the game server is told
  /// (`IRoomHooks::TellSilences`): less than any link that is up is ever silent
  /// (`MasterTakeOverSilenceSeconds`), so that the game server weighs the silence by its own bound.
  static constexpr double SilenceToldSeconds = 1;
  /// The rooms that one random join asks the game server about before it answers that none fits.
  /// A room that the game server has refused because its match is over counts for none, and is
  /// passed over from then on.
  static constexpr int MaxRandomJoinTries = 8;
  /// How long a random join that found nothing marks its player as about to make a room of its
  /// own, and the longest that another's random join waits for that room: the game asks the game
  /// server for a match between the two, which a busy one answers within a second or so. Well
  /// within the ten seconds that a game waits for its entry's answer.
  static constexpr double RoomToComeSeconds = 3;

  /// What the service may ask the game server for one player, across its links: a burst of
  /// questions, then a rate a second. Each question is a transaction of the game server's, made on
  /// the one thread that serves every room, so a peer that asked without end would hold all rooms
  /// up. An honest client asks when it enters a room and for a check, a few times a minute. A
  /// random join's search of every room counts as one too. Past it nothing is asked for the peer
  /// until it has questions again: an entry is refused, a check still reaches the other player but
  /// not the game server, and properties that need its word are not taken. The allowance outlasts
  /// the player's links, or coming back on a new link straight away would bring a fresh burst each
  /// time. A link of no named origin, the client in the backend's own process, is not bounded.
  static constexpr double QuestionBurst = 64;
  static constexpr double QuestionsPerSecond = 8;
  /// The log tells at most once in this long of what a stranger can bring about as often as it
  /// likes, with how many went untold.
  static constexpr double WarningLogSeconds = 10;

  /// `droppedMatchSeconds` shortens the wait, for tests of a match that nobody comes back to.
  explicit RoomService(IRoomHooks& hooks, double droppedMatchSeconds = DroppedMatchSeconds)
      : _hooks(hooks), _droppedMatchSeconds(droppedMatchSeconds) {}

  /// `origin` names the party that the link comes from, its network: rooms left behind are
  /// counted by it. Links of no named origin are counted by account alone.
  PeerId Attach(Link link, std::string origin = {});
  /// A malformed or oversized packet drops its sender, and nobody else.
  void OnPacket(PeerId id, std::span<const uint8_t> packet);
  /// The link is gone. Its player keeps the slot for as long as the room lasts. A match whose
  /// players' links have all broken (`isDropped`) waits for them a while, rather than ending.
  /// `silentMs` is how long a dropped link had been silent before that was noticed.
  void Detach(PeerId id, bool isDropped = false, int64_t silentMs = 0);
  /// Ends the matches that have waited too long for their players. `now` only moves forward.
  void Expire(double now);
  /// Moves the service's clock on to `now` and nothing else, as a carrier that notices a broken
  /// link in the middle of its turn does before it tells of it, so that the link's silence counts
  /// back from the same instant as the service's clock: the turn's earlier work, the hooks of
  /// other links among it, may have taken seconds. `now` only moves forward.
  void Advance(double now) { _now = std::max(_now, now); }

  /// It has been let in. A peer unknown to the service has not.
  bool HasSaidHello(PeerId id) const;
  /// The user that it was let in as; empty before.
  std::string UserOf(PeerId id) const;
  bool IsInRoom(PeerId id) const;
  /// It is in a room that no second player has entered yet: nobody's match depends on it.
  bool IsWaitingAlone(PeerId id) const;
  /// When a player in the peer's room last said anything but an echo; nothing for a peer in no
  /// room.
  std::optional<double> RoomLastHeard(PeerId id) const;

  /// The questions that the game server has been asked so far, sign-ins among them: what the
  /// carrier weighs a packet's work by.
  uint64_t QuestionsAsked() const { return _questionsAsked; }
  /// The offers of a snapshot that the service has unpacked so far, to weigh them: each may
  /// unpack to `RejoinSnapshot::MaxSize` from a few bytes.
  uint64_t OffersUnpacked() const { return _offersUnpacked; }

  size_t RoomCount() const { return _rooms.size(); }
  /// The bytes of names, properties and keys that its rooms and peers hold.
  size_t HeldBytes() const;

 private:
  struct Room;

  struct Peer {
    Link Connection;
    std::string Origin;
    /// Set once it is authenticated.
    std::optional<RoomMessage::Hello> Identity;
    Room* CurrentRoom = nullptr;
    int ActorNumber = 0;
    /// It broke the protocol, and goes once its packet has been dealt with.
    bool IsCondemned = false;
    /// When the service last had a message from it other than an echo.
    double LastHeard = 0;
    /// When the service last had anything from it, an echo too: its link was alive then.
    double LastWord = 0;
    /// The game server has been told that it has been silent in its room since `LastWord`.
    bool IsToldSilent = false;
    /// When the game server was last told that it plays on in a room that the other has gone from.
    std::optional<double> LastReportedHeard;
    /// Its last random join found nothing then, in that lobby: a room of its own is to come.
    std::optional<double> FoundNoRoomAt;
    RoomLobby FoundNoRoomIn;
    /// It left a room of that lobby then, by its own choice: its next search is a search again.
    std::optional<double> LeftRoomAt;
    RoomLobby LeftRoomIn;
    /// A random join of its that waits for the room that another is about to make.
    struct WaitingSearch {
      RoomLobby Lobby;
      LobbyFilter Filter;
      double Since = 0;
    };
    std::optional<WaitingSearch> Search;
  };

  struct Slot {
    std::string UserId;
    /// Null while the player is inactive.
    Peer* Occupant = nullptr;
    /// The player's last departure was their own, not a broken link; or the room no longer waits
    /// for it, as one that has waited for it longer than its others.
    bool HasLeft = false;
    /// Where the player was last seen from.
    std::string Origin;
    /// The player has raised an event since the room's second player first came in, or has
    /// stayed in it silent with its link up past the master's wait for its load.
    bool HasSpoken = false;
    /// The player has raised an event since the master last dealt the boards, the deal itself
    /// for the master.
    bool HasSpokenSinceDeal = false;
    /// When the player last raised an event in the room: its own word, not a silence counted as
    /// one, nor a return; nothing before its first since the second player came in.
    std::optional<double> RaisedAt;
    /// When the player last raised an event of play (`IsPlay`), by the same reckoning.
    std::optional<double> PlayedAt;
    /// The game server is told of the player's next event (`IRoomHooks::OnPlaying`): the master
    /// has sent a check since its last, or the player came back to the room.
    bool IsPlayingUntold = false;

    // What the other player owes this one, and this one the other, once it has come back.

    /// Since when the player, back in the room while the other stayed in it, waits for the other
    /// to offer it the match's snapshot; nothing once a snapshot of its room's boards came.
    std::optional<double> AwaitsOfferSince;
    /// The longest that the other was silent meanwhile.
    double AnswererSilence = 0;
    /// Since when the player, back in the room, has waited there for a match that nobody can
    /// offer it: the other is away, its link broken, and the player has raised nothing since but
    /// checks, as a game with no match of its own does (one that held its match plays on alone).
    /// From its return, or from the start of its wait for the other's offer, if the other's link
    /// broke meanwhile; nothing once it raises an event not for the game server, is offered the
    /// match, or goes. Kept while the other is back, for should that one go again before this
    /// one has its match.
    std::optional<double> AwaitsAloneSince;
    /// Offers that may still be weighed in this wait: each is unpacked for it.
    int OfferChecksLeft = 0;
    /// When the last offer came; nothing before one.
    std::optional<double> OfferedAt;
    /// How long the player has held the match, by its pauses and returns, at the most that the
    /// other can have counted; what it holds now is not yet in it.
    double HeldSeconds = 0;
    std::optional<double> PausedSince;
    std::optional<double> ReturnedSince;
    /// What it had held when it last came back.
    double HeldBeforeReturn = 0;
    /// When the player last went from the room, as it was last heard then; nothing while it is in
    /// the room.
    std::optional<double> WentAt;
    /// The player has given the match up by its surrender event, and the game server was told.
    bool HasGivenUp = false;
    /// The player, on the link that it holds the slot with, has been told of the other's give-up:
    /// by the other's own surrender event or in the other's name. Told once: a give-up that the
    /// game server also heard of by its claim reached the one who stayed a second time.
    bool HasHeardGiveUp = false;

    /// The room waits for the player: its link broke, and it has not come back.
    bool IsAwaited() const { return !Occupant && !HasLeft; }
  };

  struct Room {
    std::string GameVersion;
    std::string Name;
    RoomLobby Lobby;
    RoomOptions Options;
    /// By actor number, less one.
    std::vector<Slot> Slots;
    int MasterActorNumber = 1;
    /// Since when nobody is in a room that waits for a player whose link broke.
    std::optional<double> EmptySince;
    /// The game server still wants to hear of the events passed on in it.
    bool IsWatched = true;
    /// The game server has refused a newcomer because the room's match is over.
    bool IsOverForNewcomers = false;
    /// When the second player last came in, or back.
    double MetAt = 0;
    /// When a player last went from it while another stayed, as it was last heard.
    double LastDepartureAt = 0;
    /// The master has announced itself since then, or since it took the role.
    bool HasMasterAnnounced = false;
    /// When the master last moved the match's enemies, or first announced itself since the other
    /// came in, or took the role.
    double MasterMovedEnemiesAt = 0;
    /// When the master took the role from one that had fallen silent, came to it as the one who
    /// held it went, or came back first to lead a match that everyone dropped out of, the one who
    /// held it among them; nothing if it holds it otherwise.
    std::optional<double> MasterTookRoleAt;
    /// When the master last dealt the boards since the second player first came in, before play
    /// began.
    std::optional<double> DealtAt;
    /// The game server has not yet been told of that deal, which came after everyone had spoken;
    /// and when it was last told that everyone had, or of a deal.
    bool IsDealUntold = false;
    double PlayToldAt = 0;
    /// The first event of play that the game server weighs, raised past the master's wait for
    /// the other's load while the other had not spoken: passed on once that one is counted in.
    std::optional<std::pair<uint8_t, WireList>> PlayBeforeEveryoneSpoke;
    /// Who held the role as the first of the two players went, while the other is alone in the
    /// room or nobody is: the role passes to the one who stays, which may drop out of it too.
    std::optional<int> LedBeforeTheDrops;

    std::vector<Peer*> ActivePeers() const;
    /// The room waits for a player other than `slot`'s (`Slot::IsAwaited`).
    bool IsAnotherAwaited(const Slot& slot) const;
    /// 0 for a user without a slot.
    int ActorOf(const std::string& userId) const;
    /// Each of its two players has raised an event since the second first came in.
    bool HasEveryoneSpoken() const;
    /// Each of its two players has raised an event since the master last dealt the boards: both
    /// games have built the match from that deal, and a later one builds nothing.
    bool HasPlayBegun() const;
    RoomInfo Describe() const;
    void Broadcast(const RoomMessage::ToClient& message, const Peer* except = nullptr) const;
    /// Hands the master role on, at `now`, and tells everyone. `isTaken`: not by the master's own
    /// hand: from one that fell silent, or went.
    void SetMaster(int actorNumber, double now, bool isTaken = false);
  };

  void Handle(Peer& peer, const RoomMessage::Hello& message);
  void Handle(Peer& peer, const RoomMessage::Echo& message);
  void Handle(Peer& peer, const RoomMessage::CreateRoom& message);
  void Handle(Peer& peer, const RoomMessage::JoinRandomRoom& message);
  /// A random join that found no room: it waits for one that another is about to make, if any is,
  /// else it is refused and its player marked as about to make its own.
  void FindNoRoom(Peer& peer, const RoomMessage::JoinRandomRoom& message, LobbyFilter filter);
  void RefuseSearch(Peer& peer);
  /// Seats in a room just made the random joins that wait for it, as far as it fits them.
  void SeatWaitingSearches(Room& room);
  void Handle(Peer& peer, const RoomMessage::JoinRoom& message);
  void Handle(Peer& peer, const RoomMessage::LeaveRoom& message);
  void Handle(Peer& peer, const RoomMessage::SetProperties& message);
  void Handle(Peer& peer, const RoomMessage::SetMaster& message);
  void Handle(Peer& peer, const RoomMessage::Instantiate& message);
  void Handle(Peer& peer, const RoomMessage::RaiseEvent& message);

  /// Spends one of the peer's questions to the game server, if it has one.
  bool MayAsk(Peer& peer);
  Room* FindRoom(const Peer& seeker, const std::string& name);
  /// 0 if the peer may enter.
  static int16_t CheckJoin(const Peer& peer, const Room* room, bool isRejoin);
  void Seat(Peer& peer, Room& room, bool hasCreated);
  /// Whether the room's master has been silent too long to keep the role from another player.
  bool HasMasterFallenSilent(const Room& room) const;
  /// Tells the game server that each player of the room has spoken in it, or that the master
  /// dealt the boards again before play began.
  void TellEveryoneSpoken(Peer& peer, Room& room);
  /// Tells it of a deal after everyone had spoken, not sooner than `DealReportSeconds` after the
  /// last it told unless `isDue`: before a question that the deal may answer otherwise.
  void TellDeal(Room& room, bool isDue = false);
  /// Counts as having spoken a player that came in and said nothing, but stays with its link up
  /// past the master's wait for its load after its last deal.
  /// `going`, whose link goes now, was up until `upUntil`.
  void NoteSilentPresence(Room& room, const Peer* going = nullptr, double upUntil = 0);
  /// Whether the master's game has waited out its wait for the other's load after its last deal.
  bool IsPastLoadWait(const Room& room) const;
  /// Whether the peer's user still has an account, by the game server.
  bool HasAccount(const Peer& peer);
  /// The game server's answer to the peer's entry into the room, before it is seated.
  int AskToJoin(Peer& peer, const Room& room, bool isRejoin, bool isRandom = false);
  static void RefuseJoin(const Peer& peer, RoomMessage::EEntry entry, int result);
  /// What a rejoin and a pause show: whether the returner was offered its match, and how long
  /// each player has held it.
  static void NoteReturn(Room& room, Slot& slot, double now);
  /// Gives how many offers of a snapshot it unpacked.
  static int NoteMatchEvent(Room& room, const Peer& sender, const RoomMessage::RaiseEvent& message,
                            double now);
  static void EndHolds(Slot& slot, double now);
  /// Tells the game server that the peer plays on while the other player of its room is away.
  void ReportHeard(Peer& peer);
  /// `silentMs`: how long before now the player went, as it was last heard.
  void Leave(Peer& peer, bool isDropped = false, int64_t silentMs = 0);
  /// Tells the game server of each player in a room of two, with both in it, who fell silent since
  /// the last turn, and of the clock.
  void TellSilences();
  /// The game server is told, at the end of the turn, that the player is not silent in its room.
  void UntellSilence(Peer& peer, const Room& room);
  /// Takes the player out of every room but that of the match that it went to.
  void Withdraw(const RoomWithdrawal& withdrawal);
  /// `room` waits for its dropped players, and others make way for it.
  void Keep(Room& room);
  /// The kept room that has waited longest of those whose every awaited player holds the most.
  Room* HeaviestKeptRoom();
  void EndKept(Room& room, std::string_view whose);
  void Close(Room& room);

  static RoomPlayer DescribePlayer(const Peer& peer);
  RoomHookCall HookCall(const Peer& peer, const Room& room) const;
  /// For the one who acts at `at`: how long after the room's other player went, while it is away.
  static std::optional<int64_t> SinceOtherWent(const Peer& peer, const Room& room, double at);
  static void Send(const Peer& peer, const RoomMessage::ToClient& message);
  static void Refuse(const Peer& peer, RoomMessage::EEntry entry, int16_t code);

  IRoomHooks& _hooks;
  double _droppedMatchSeconds;
  PeerId _lastPeerId = 0;
  uint64_t _questionsAsked = 0;
  uint64_t _offersUnpacked = 0;
  double _now = 0;
  std::map<PeerId, Peer> _peers;
  /// For the game server at the end of the turn: who fell silent, and who was heard again or went.
  std::vector<RoomSilence> _silenceNews;
  /// Each kind of warning that a stranger can bring about as often as it likes.
  ThrottledLog _dropsForPackets{WarningLogSeconds};
  ThrottledLog _silentDrops{WarningLogSeconds};
  ThrottledLog _keptRoomsEnded{WarningLogSeconds};
  ThrottledLog _askedEnough{WarningLogSeconds};
  /// What may still be asked for a player, and whether that has run out.
  struct Questions {
    Bucket Left;
    bool HasAskedEnough = false;
  };
  /// Of each player whose allowance is not whole again.
  std::map<std::string, Questions, std::less<>> _questions;
  /// Oldest first, the order in which random joins fill them.
  std::list<Room> _rooms;
};

}  // namespace Velmora::Backend
