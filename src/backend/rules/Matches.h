// What a match costs, who won it and what it pays. The caller saves the record.
#pragma once

#include "backend/Context.h"
#include "backend/store/MatchRecord.h"

namespace Velmora::Backend::Matches {

/// What one player says of a finished match. The default is that of a player who dropped out.
struct Claim {
  /// Nothing when the player does not know.
  std::optional<bool> HasWon;
  int64_t Wave = 0;
  int64_t BossesKilled = 0;
};

/// Beyond what any match reaches.
inline constexpr int64_t MaxWave = 999;

/// Whether the player has what it takes to start: a ticket, for co-op.
bool CanAfford(const MatchRecord& match, const Player& player);
void TakeTicket(Context& context, const MatchRecord& match, Player& player);
/// Whether the versus was lost by the loser's goal, as the master said it fell, rather than given
/// up: by a surrender, a walk-out, or an account that went to another match or away.
bool IsLostByItsGoal(const MatchRecord& match, const std::string& loserId);
/// Tells whoever is in the room of a versus between two people, and has not yet heard, that the
/// other lost it: one that gave up is heard in its own name, by the match's own surrender event,
/// as one who stays hears an honest give-up. A goal's fall is no give-up: told as one, the other
/// read that its opponent had surrendered where nobody had. Its match is over as a co-op
/// partner's is, and the room service takes it out of the room, so that its game claims the win
/// and tells the player that the match has already ended, and with what.
void TellOfTheDefeat(Context& context, MatchRecord& match, const std::string& loserId);
/// A tutorial match is free once for each step of the tutorial, however long the player stays at
/// it. False if this step's free match has been played.
bool TakeFreeTutorialMatch(Player& player);

/// A player waits for an opponent in one match at a time, its own that it made last, unless that is
/// `keptId`: the other, if nobody has come to it, is given up, and its number with it.
void GiveUpWaiting(Context& context, Player& player, std::string_view keptId = {});
/// Starts a match of two people, which both must then claim, with both in its room, and in no
/// other: the room service takes them out of any other as ones that left it when they were last
/// heard. A match that the guest was waiting in meanwhile is given up: a room that its link left
/// behind still waits for it, and another's entry would start that match, and settle this one as
/// dropped.
void Start(Context& context, MatchRecord& match, Player& host, Player& guest);
/// Settles the player's unclaimed match as dropped: starting another is no way around claiming it.
void SettleLeftover(Context& context, Player& player);
/// Undoes `Start` if play never began, so that nobody loses a match that did not take place.
void CallOffUnplayed(Context& context, MatchRecord& match);
/// Lists the match among the player's latest that their rooms undid, the latest first, or takes it
/// off the list as it starts again. A claim of one that waited on the room service is answered by
/// nothing else, and the game waited for its record as long as its result was up; one listed has
/// no record to come, so any start of it takes it off, its host's against the computer too.
void NoteUndone(const MatchRecord& match, Player& player, bool isUndone);
/// The player withdraws the match, or undoes it before its play: at once, or, while the room
/// service counts it in the match's room, as it goes from there. Staying, it could play on with
/// the other a whole match that counted for neither. False if play has been seen: it stands.
bool CallOff(Context& context, MatchRecord& match, const std::string& userId);

/// When a player said something in the room, as the room service placed it: `RoomMs` on its own
/// clock; `SinceOtherWentMs` after the other went, if the other is away; if the other is in the
/// room, how long the other had been silent then (`OtherSilentMs`); and, before play began, how
/// long after the master last dealt the boards (`SinceDealtMs`).
struct Said {
  int64_t RoomMs = 0;
  std::optional<int64_t> SinceOtherWentMs;
  std::optional<int64_t> OtherSilentMs;
  std::optional<int64_t> SinceDealtMs;
  /// If the other is in the room: how long since it last raised an event there, if it ever did.
  std::optional<int64_t> OtherSinceRaisedMs;
};

/// The longest that the room service goes without a word (any packet, an echo too) from a link
/// that is up: past it, a player still counted in the room may have a link that broke unnoticed.
/// A link that is up echoes every half second, and the other player's master role is taken from
/// one silent this long (`RoomService::MasterTakeOverSilenceSeconds`).
inline constexpr int64_t LongestLiveSilenceMs = 1'500;

/// The longest that a co-op player in play goes without raising an event in the room: its game
/// tells the other its board's points every second and its blocks every three seconds, whatever
/// its player does, and a game that stands still longer than its link's time-out (5 s) is cut
/// from the room. A player silent longer when the master reports a wave is not paid that wave.
inline constexpr int64_t LongestPlaySilenceMs = 10'000;

/// The longest that a co-op claim of a wave beyond the master's last report waits for that report,
/// on the backend's clock, while its claimer stays in the room: the master's game sends its word
/// of a wave through the room before it claims over HTTP, and the two race. A link that carries
/// nothing for its time-out (5 s) is let go, which the claimer's going from the room settles at
/// once, and an honest game goes from the room as its result shows. Past it the claim is paid as
/// the master reported by then, at the first turn of the room service on the backend's clock
/// (`NoteTime`), whatever the room tells after: a claimer that stays waits on nobody's next move.
inline constexpr int64_t LongestReportLagMs = 5'000;

/// Takes note of a server check from one of the players. False if it is malformed. Only a
/// surrender and the waves that the master began count; who left is for the room service to tell.
/// `isPlayedByBoth`: each player has spoken in the match, so that a check of play shows that it
/// took place; one player's word alone makes no match.
bool NoteCheck(Context& context, MatchRecord& match, const std::string& senderId, const Json& check,
               bool isFromMaster, bool isPlayedByBoth = true, const Said& said = {});

// What the room service saw of the match's room. Each settles who gave up, once it can.

/// The co-op player raised an event in the room, its first since the master's last check or since
/// it came back: it plays the wave that the master reported last.
void NotePlaying(Context& context, MatchRecord& match, const std::string& userId);
/// The backend's clock has come to a time when a claim of the match stops waiting
/// (`Context::WaitsUntil`): it is paid as the match stands, whatever the room service tells after.
void NoteTime(Context& context, MatchRecord& match);
/// Both players have spoken in the match's room: play begins now, on the backend's clock, or
/// where the master dealt the boards `sinceDealtMs` ago, as long after the deal as its game waits
/// for the other's word of it at the most. Told again where the master dealt them again before
/// the other spoke since its last deal, play begins no sooner than that deal.
void NoteEveryoneSpoken(Context& context, MatchRecord& match,
                        std::optional<int64_t> sinceDealtMs = std::nullopt);
/// An event of play passed between the players: the match took place.
void NotePlay(Context& context, MatchRecord& match, const std::string& userId = {},
              const Said& said = {});
/// The player told the other, through the room service, that it gives up the match: its defeat,
/// whether its check of it comes or not, unless the other had gone before it (see
/// `MatchRecord::DefeatAloneId`). `isPlayedByBoth` as for a check.
void NoteGiveUp(Context& context, MatchRecord& match, const std::string& userId,
                bool isPlayedByBoth, const Said& said = {});
/// The room's master, `masterId`, set the hearts of the player's goal to none. A master's own goal
/// has fallen by its own word, said with the other in the room; the other's only once that player
/// bears it out. The match took
/// place only if each player has spoken in it (`isPlayedByBoth`).
/// `said`: when, as the room service placed the master's word. `isByNewMaster`: the master came to
/// the role, from one that fell silent or went, less than the fastest walk of the road before.
void NoteGoalFallen(Context& context, MatchRecord& match, const std::string& userId,
                    const std::string& masterId, bool isPlayedByBoth, const Said& said,
                    bool isByNewMaster = false);
/// The player came into the room, or back to it, at `roomMs` on the room service's clock, and
/// `sinceOtherWentMs` after the other went, if the other is away.
void NoteArrival(Context& context, MatchRecord& match, const std::string& userId, int64_t roomMs,
                 std::optional<int64_t> sinceOtherWentMs = std::nullopt);
/// What the room service saw of a player who came back to the room, while the other stayed in it
/// or while the other was away, and went before it was offered the match.
struct UnofferedWait {
  /// From its return to its last word.
  int64_t WaitedMs = 0;
  /// The longest that the one who stayed was silent meanwhile.
  int64_t AnswererSilentMs = 0;
  /// How long the player had held the match before, at the most that the other can have counted.
  int64_t HeldBeforeMs = 0;
  /// The other was away, its link broken, and had not come back since the player's return.
  bool IsOtherAway = false;
};

/// What the room service measured of a departure, on its own clock.
struct Departure {
  /// How long the player's link had been silent before its break was noticed; 0 for a leave.
  int64_t SilentMs = 0;
  /// How long the other, if still in the room, had been silent.
  std::optional<int64_t> StayingSilentMs;
  /// How long after the other went this player went, if the other was away.
  std::optional<int64_t> SinceOtherWentMs;
  /// When the player went, as it was last heard, on the room service's clock.
  int64_t WentRoomMs = 0;
};

/// The player's link broke, or they left the room.
void NoteDeparture(Context& context, MatchRecord& match, const std::string& userId,
                   const Departure& departure = {},
                   std::optional<UnofferedWait> unoffered = std::nullopt);
/// The player, in the room while the other is away, was heard from over its link, at `roomMs` on
/// the room service's clock, `sinceOtherWentMs` after the other went.
void NoteHeard(Context& context, MatchRecord& match, const std::string& userId, int64_t roomMs,
               std::optional<int64_t> sinceOtherWentMs = std::nullopt);
/// Nobody can come back to the room.
void NoteRoomClosed(Context& context, MatchRecord& match);
/// Settles the claims that waited on the rooms of an earlier run of the backend, which ended with
/// it and whose players nobody may be left to touch again.
void SettleRoomsOfEarlierRuns(Context& context);

/// Settles, as dropped, the side of each player who never claimed the match and never started
/// another, as the player's game would at its next start: the match is about to be forgotten,
/// and nobody comes back to its room after so long.
void SettleForgotten(Context& context, MatchRecord& match);

/// Pays one player's side of the match, once. In a versus match between two people, a win or a
/// disconnect that what the room service saw cannot bear out yet waits for it. Refuses what the
/// time that the match has run cannot have brought.
void Settle(Context& context, MatchRecord& match, Player& player, const Claim& claim);

void GrantSeasonExp(Context& context, Player& player, int64_t amount);

}  // namespace Velmora::Backend::Matches
