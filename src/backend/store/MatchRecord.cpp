/*
 * Turns a match record into one JSON document and back, and keeps it as a row of the `matches`
 * table. `Save` writes each field under a fixed key and `Find` reads it by the same key, so a
 * field added or renamed has to change in both. The small helpers in pairs, one reading and one
 * writing, handle the maps, the times that may be unknown and the waiting claims. The claim
 * queries at the end look only at the loaded record and never reach the database.
 */
#include "backend/store/MatchRecord.h"

namespace Velmora::Backend {
namespace {

/// By player: times, or waves.
using Times = std::map<std::string, int64_t, std::less<>>;

Times ReadTimes(const Json& object) {
  Times times;
  for (const auto& [key, value] : object.Members()) times[key] = value.AsLong();
  return times;
}

Json WriteTimes(const Times& times) {
  Json object = Json::Object();
  for (const auto& [key, value] : times) object.Set(key, value);
  return object;
}

/// A time that may not be known: null then.
std::optional<int64_t> ReadTime(const Json& value) {
  // Zero is a number and so stays a known time; a null, or a value of another type, reads as
  // nothing. That keeps "said at 0" apart from "never noted".
  return value.IsNumber() ? std::optional(value.AsLong()) : std::nullopt;
}

Json WriteTime(std::optional<int64_t> time) { return time ? Json(*time) : Json(); }

/// Records made before wins could wait list the disconnects alone, by their players' ids.
std::vector<MatchRecord::WaitingClaim> ReadWaiting(const Json& stored) {
  // An id from `given_up` becomes a claim with only `UserId` set: not won, and zero for bosses,
  // wave and time, which is the form of a disconnect. `Save` writes no `given_up`, so once such a
  // record is saved again its claims stand under `waiting` alone and are not read twice.
  std::vector<MatchRecord::WaitingClaim> claims;
  for (const std::string& id : stored.GetStringList("given_up")) claims.push_back({id});
  for (const Json& claim : stored["waiting"].Items()) {
    // Filled by position, so the order must follow the members of `WaitingClaim`. The last three
    // are all integers, and a swap among them would compile unnoticed.
    claims.push_back({claim.GetText("user_id"), claim.GetBool("won"), claim.GetLong("boss_killed"),
                      claim.GetLong("wave"), claim.GetLong("at")});
  }
  return claims;
}

Json WriteWaiting(const std::vector<MatchRecord::WaitingClaim>& claims) {
  Json list = Json::Array();
  for (const auto& claim : claims) {
    list.Add(Json::Object({{"user_id", claim.UserId},
                           {"won", claim.HasWon},
                           {"boss_killed", claim.BossesKilled},
                           {"wave", claim.Wave},
                           {"at", claim.ClaimedAt}}));
  }
  return list;
}

}  // namespace

std::optional<MatchRecord> MatchRecord::Find(Database& database, std::string_view id) {
  const Json stored = database.Document("SELECT document FROM matches WHERE id = ?", {id});
  // No row with this id gives no record, rather than one full of defaults.
  if (!stored) return std::nullopt;
  // The id comes from the argument because the document does not hold it. `Status` is stored as
  // its number, so reordering `EStatus` would change what saved matches mean. `WaveWhenSeen` is
  // nothing unless an object was stored: an empty object reads as an empty map, which is not the
  // same as nothing kept.
  return MatchRecord{
      .Id = std::string(id),
      .Number = stored.GetText("number"),
      .Region = stored.GetText("region"),
      .Created = stored.GetLong("created"),
      .Status = static_cast<EStatus>(stored.GetInt("status")),
      .IsCoop = stored.GetBool("coop"),
      .IsWithFriend = stored.GetBool("friend"),
      .IsAgainstAi = stored.GetBool("ai"),
      .IsFirstLesson = stored.GetBool("first_lesson"),
      .HostId = stored.GetText("host_id"),
      .Host = stored["host"],
      .Guest = stored["guest"],
      .HasBeenPlayed = stored.GetBool("played"),
      .Wave = stored.GetLong("wave"),
      .Started = stored.GetLong("started"),
      .PlayBegan = stored.GetLong("play_began"),
      .LoserId = stored.GetText("loser_id"),
      .IsDrawn = stored.GetBool("drawn"),
      .GoalsSaidFallen = stored.GetStringList("goals_said_fallen"),
      .GoalSaidFallenAt = stored.GetLong("goal_said_fallen_at"),
      .GoalSaidFallenRoomMs = ReadTime(stored["goal_said_fallen_room"]),
      .IsGoalSaidFallenInAbsence = stored.GetBool("goal_said_fallen_in_absence"),
      .IsGoalSaidFallenBeforeItCould = stored.GetBool("goal_said_fallen_by_new_master"),
      .DefeatAloneId = stored.GetText("own_goal_fallen_alone"),
      .DefeatAloneRoomMs = ReadTime(stored["defeat_alone_room"]),
      .OwnGoalFallenId = stored.GetText("own_goal_fallen"),
      .Settled = stored.GetStringList("settled"),
      .AwaySince = ReadTimes(stored["away"]),
      .PlayedUntil = ReadTimes(stored["played_until"]),
      .WaveWhenAway = ReadTimes(stored["away_wave"]),
      .WaveWhenSeen = stored["seen_wave"].IsObject() ? std::optional(ReadTimes(stored["seen_wave"]))
                                                     : std::nullopt,
      .HeardAt = ReadTimes(stored["heard"]),
      .KeptOutId = stored.GetText("kept_out"),
      .UnofferedId = stored.GetText("unoffered"),
      .AwaitedAloneId = stored.GetText("awaited_alone"),
      .ReturnedAt = ReadTimes(stored["returned"]),
      .IsRoomClosed = stored.GetBool("room_closed"),
      .CancelledBy = stored.GetText("cancelled_by"),
      .RoomRun = stored.GetText("room_run"),
      .Waiting = ReadWaiting(stored)};
}

bool MatchRecord::HasWaitingClaim(Database& database, std::string_view id,
                                  std::string_view userId) {
  // SQLite picks out the two lists and wraps them under the names they have in the document, so
  // `ReadWaiting` takes the result as it would a whole record. A list that is missing comes out as
  // null, and the row still gives an object.
  const Json stored = database.Document(
      "SELECT json_object('given_up', json_extract(document, '$.given_up'), 'waiting', "
      "json_extract(document, '$.waiting')) FROM matches WHERE id = ?",
      {id});
  if (!stored) return false;
  const std::vector<WaitingClaim> waiting = ReadWaiting(stored);
  return std::ranges::find(waiting, userId, &WaitingClaim::UserId) != waiting.end();
}

std::optional<MatchRecord> MatchRecord::FindByNumber(Database& database, std::string_view number) {
  // Looks at the column, not at the number inside the document. `Save` sets the column to null
  // once the match stops waiting, and null equals nothing in SQL, so a started or cancelled match
  // is not found by its number.
  const Json id = database.Value("SELECT id FROM matches WHERE number = ?", {number});
  return id ? Find(database, id.AsString()) : std::nullopt;
}

// Writes the whole record, not just what changed, so a copy loaded earlier also puts back its old
// values over anything saved since.
void MatchRecord::Save(Database& database) const {
  const Json document =
      Json::Object({{"number", Number},
                    {"region", Region},
                    {"created", Created},
                    {"status", Status},
                    {"coop", IsCoop},
                    {"friend", IsWithFriend},
                    {"ai", IsAgainstAi},
                    {"first_lesson", IsFirstLesson},
                    {"host_id", HostId},
                    {"host", Host},
                    {"guest", Guest},
                    {"played", HasBeenPlayed},
                    {"wave", Wave},
                    {"started", Started},
                    {"play_began", PlayBegan},
                    {"loser_id", LoserId},
                    {"drawn", IsDrawn},
                    {"goals_said_fallen", Json::ArrayOf(GoalsSaidFallen)},
                    {"goal_said_fallen_at", GoalSaidFallenAt},
                    {"goal_said_fallen_room", WriteTime(GoalSaidFallenRoomMs)},
                    {"goal_said_fallen_in_absence", IsGoalSaidFallenInAbsence},
                    {"goal_said_fallen_by_new_master", IsGoalSaidFallenBeforeItCould},
                    {"own_goal_fallen_alone", DefeatAloneId},
                    {"defeat_alone_room", WriteTime(DefeatAloneRoomMs)},
                    {"own_goal_fallen", OwnGoalFallenId},
                    {"settled", Json::ArrayOf(Settled)},
                    {"away", WriteTimes(AwaySince)},
                    {"played_until", WriteTimes(PlayedUntil)},
                    {"away_wave", WriteTimes(WaveWhenAway)},
                    {"seen_wave", WaveWhenSeen ? WriteTimes(*WaveWhenSeen) : Json()},
                    {"heard", WriteTimes(HeardAt)},
                    {"kept_out", KeptOutId},
                    {"unoffered", UnofferedId},
                    {"awaited_alone", AwaitedAloneId},
                    {"returned", WriteTimes(ReturnedAt)},
                    {"room_closed", IsRoomClosed},
                    {"cancelled_by", CancelledBy},
                    {"room_run", RoomRun},
                    {"waiting", WriteWaiting(Waiting)}});
  // A waiting match numbered "4821" has "4821" in the column; once started it has null there,
  // while its document still says "4821". An empty number is stored as null too, so searching for
  // an empty text finds no match.
  const Json number = Status == EStatus::Waiting && !Number.empty() ? Json(Number) : Json();
  // The statement names no columns, so the four values must keep the count and order of the
  // table's own. An existing row with this id is replaced.
  database.Run("REPLACE INTO matches VALUES (?, ?, ?, ?)", {Id, number, Created, document});
}

// A match against the computer gets no name of its own: with `IsCoop` and `IsWithFriend` both
// false it is "pvp".
std::string MatchRecord::Type() const {
  return std::string(IsCoop ? "coop" : "pvp") + (IsWithFriend ? "_friend" : "");
}

bool MatchRecord::HasSettled(std::string_view userId) const {
  return std::ranges::find(Settled, userId) != Settled.end();
}

bool MatchRecord::HasClaimed(std::string_view userId) const {
  // The pointer counts as true when a waiting claim was found.
  return HasSettled(userId) || WaitingClaimOf(userId);
}

// Gives the player's first waiting claim, or null. The pointer leads into `Waiting`, so it must
// not be used after that list is changed or the record is gone.
const MatchRecord::WaitingClaim* MatchRecord::WaitingClaimOf(std::string_view userId) const {
  const auto found = std::ranges::find(Waiting, userId, &WaitingClaim::UserId);
  return found == Waiting.end() ? nullptr : &*found;
}

}  // namespace Velmora::Backend
