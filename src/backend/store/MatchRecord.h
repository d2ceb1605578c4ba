// One versus or co-op match, from its creation to the last claim.
#pragma once

#include <map>
#include <optional>

#include "backend/store/Database.h"

namespace Velmora::Backend {

struct MatchRecord {
  enum class EStatus { Waiting, Started, Cancelled };

  std::string Id;
  /// What a friend types. It is given up when the match stops waiting.
  std::string Number;
  std::string Region;
  int64_t Created = 0;
  EStatus Status = EStatus::Waiting;
  bool IsCoop = false;
  bool IsWithFriend = false;
  bool IsAgainstAi = false;
  /// The first game of the tutorial, which opens without the versus intro.
  bool IsFirstLesson = false;
  std::string HostId;
  /// The two players' cards as they were at the start.
  Json Host;
  Json Guest;
  /// Whether any server check or claim has shown that play began.
  bool HasBeenPlayed = false;
  int64_t Wave = 0;
  /// Unix milliseconds when both were in, or the computer was given; 0 before.
  int64_t Started = 0;
  /// Unix milliseconds when the room service saw both players speak in the match's room, by the
  /// backend's clock as it heard so: the master had dealt the boards and the other loaded them,
  /// and play began no sooner. 0 before, and in records made before this was kept.
  int64_t PlayBegan = 0;
  /// Empty until a surrender, a claim or the room service has told.
  std::string LoserId;
  /// Both links broke at once, so neither lost.
  bool IsDrawn = false;
  /// The player whose goal the other's master said had fallen, which it has not borne out. That
  /// word ends the match in the room's record, so no later master's word joins it; records made
  /// before that rule may hold both players.
  std::vector<std::string> GoalsSaidFallen;
  /// Unix milliseconds when the master said so; 0 in records made before this was kept.
  int64_t GoalSaidFallenAt = 0;
  /// The same on the room service's clock (`RoomHookCall::RoomMs`), by which the word is placed
  /// against that player's going and return; nothing in records made before this was kept.
  std::optional<int64_t> GoalSaidFallenRoomMs;
  /// Whether that player was out of the room when the master said so.
  bool IsGoalSaidFallenInAbsence = false;
  /// Whether the master said so sooner than any enemy of its own can have reached that goal: less
  /// than the fastest walk of the road after it took the role from one that fell silent, or
  /// sooner after play began (`PlayBegan`) than a versus match can end.
  bool IsGoalSaidFallenBeforeItCould = false;
  /// The player who said its own defeat, by its surrender or, as the master, by the word that its
  /// own goal fell, while the other was out of the room (stored under the name it had when it was
  /// kept for the master's goal alone). The other had gone first: the word is that player's defeat
  /// only if the other comes back, or the two went at once; else whoever left decides, as though
  /// the player had played on.
  std::string DefeatAloneId;
  /// For such a word said while the other was still counted in the room but silent for longer
  /// than a link that is up ever is (`Matches::LongestLiveSilenceMs`): when it was said, on the
  /// room service's clock. The other's link may have broken before it, unnoticed until its
  /// time-out: the other went before the word if the service places its going so, and was there
  /// if the service hears it after the word. Nothing once that is known.
  std::optional<int64_t> DefeatAloneRoomMs;
  /// The master whose word that its own goal had fallen ended the match: how the loser lost, where
  /// the match was undecided at it. A loser is named alike by that word and by a give-up, and the
  /// word of the other's goal is `GoalsSaidFallen`. Empty in records made before this was kept.
  std::string OwnGoalFallenId;
  /// The players who have claimed.
  std::vector<std::string> Settled;

  // What the room service saw of the match's room, by the backend's clock.

  /// Since when each player who is out of the room has been out of it: the second of two that
  /// went is placed after the first by how far apart the room service heard them go, on its own
  /// clock, and so is what it heard of the one who stayed meanwhile (`HeardAt`).
  std::map<std::string, int64_t, std::less<>> AwaySince;
  /// The same by the backend's own clock as each departure came, which bounds how much of the
  /// match the player can have played; nothing in records made before this was kept.
  std::map<std::string, int64_t, std::less<>> PlayedUntil;
  /// The co-op wave that the master had reported when each of them went, which is the most they
  /// played of it.
  std::map<std::string, int64_t, std::less<>> WaveWhenAway;
  /// The co-op wave that the master had reported when the room service last saw each player of a
  /// room of two play: the master as it reported one, the other if it had raised an event in the
  /// room a moment before, or as it came back to the room. Nothing in records made before this
  /// was kept, whose waves are paid as the master reported them.
  std::optional<std::map<std::string, int64_t, std::less<>>> WaveWhenSeen;
  /// When the room service last heard, of each player in the room, from its link: told at the
  /// other's departure and while the other is away, since the other's side may rest on it.
  std::map<std::string, int64_t, std::less<>> HeardAt;
  /// The player who came back to the room and was kept out of the match: the other, in the room
  /// and speaking, offered it no snapshot while it waited, and it went. Cleared when it leaves
  /// again after it was offered the match.
  std::string KeptOutId;
  /// The player who came back, waited out a try unoffered and went while the other was silent by
  /// its words, its link not yet let go: kept out once the other is heard, or goes, after it; gone
  /// before it, by a link that broke, the other left first. Cleared once that is known.
  std::string UnofferedId;
  /// The player who came back to the room while the other was away, its link broken, waited out
  /// a try there for the match, raising nothing but checks, and went with the other still away:
  /// kept out (`KeptOutId`) once the other comes back within the keep time, which leaves the match
  /// where the other holds it, as one who stays and offers nothing does; the other left if not.
  std::string AwaitedAloneId;
  /// When each player who came back to the room after it went last came back, on the room
  /// service's clock (`RoomHookCall::RoomMs`) as the master's word of a goal is
  /// (`GoalSaidFallenRoomMs`); a room lives within one run of its service, and so does its clock.
  std::map<std::string, int64_t, std::less<>> ReturnedAt;
  /// Nobody can come back to it.
  bool IsRoomClosed = false;
  /// A player who asked to undo the match before its play while still in its room: it is undone
  /// as that player goes from the room, unless play has been seen by then.
  std::string CancelledBy;
  /// The run of the backend whose room service held the room; no room outlives its run.
  std::string RoomRun;
  /// A claim that what the room service has seen cannot settle yet: a disconnect, or a win that
  /// nothing but the claimer's word bears out, or any claim of a match in which no play of both
  /// has been seen yet, or a co-op wave that the master's report of may still be on its way.
  struct WaitingClaim {
    std::string UserId;
    bool HasWon = false;
    int64_t BossesKilled = 0;
    /// The co-op wave claimed; 0 for none, as of a disconnect.
    int64_t Wave = 0;
    /// When it was claimed, on the backend's clock, once play had been seen: a co-op claim waits
    /// a moment from then for the report of its wave. 0 for one claimed before play was seen,
    /// and in records made before this was kept.
    int64_t ClaimedAt = 0;
  };
  std::vector<WaitingClaim> Waiting;

  static std::optional<MatchRecord> Find(Database& database, std::string_view id);
  static std::optional<MatchRecord> FindByNumber(Database& database, std::string_view number);
  /// Whether the match of `id` is on file with a claim of `userId` that waits: read without the
  /// rest of the record, for a claim that looks again and again.
  static bool HasWaitingClaim(Database& database, std::string_view id, std::string_view userId);
  void Save(Database& database) const;

  /// "pvp", "coop", "pvp_friend" or "coop_friend".
  std::string Type() const;
  std::string GuestId() const { return Guest.GetText("user_id"); }
  bool Has(std::string_view userId) const { return userId == HostId || userId == GuestId(); }
  bool HasSettled(std::string_view userId) const;
  /// Settled, or waiting to be.
  bool HasClaimed(std::string_view userId) const;
  const WaitingClaim* WaitingClaimOf(std::string_view userId) const;
  const Json& CardOf(std::string_view userId) const { return userId == HostId ? Host : Guest; }
  const Json& OtherThan(std::string_view userId) const { return userId == HostId ? Guest : Host; }
};

}  // namespace Velmora::Backend
