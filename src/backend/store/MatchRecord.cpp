#include "backend/store/MatchRecord.h"

namespace Velmora::Backend {

std::optional<MatchRecord> MatchRecord::Find(Database& database, std::string_view id) {
  const Json stored = database.Document("SELECT document FROM matches WHERE id = ?", {id});
  if (!stored) return std::nullopt;
  return MatchRecord{.Id = std::string(id),
                     .Number = stored.GetText("number"),
                     .Region = stored.GetText("region"),
                     .Created = stored.GetLong("created"),
                     .Status = static_cast<EStatus>(stored.GetInt("status")),
                     .IsCoop = stored.GetBool("coop"),
                     .IsWithFriend = stored.GetBool("friend"),
                     .IsAgainstAi = stored.GetBool("ai"),
                     .HostId = stored.GetText("host_id"),
                     .Host = stored["host"],
                     .Guest = stored["guest"],
                     .HasBeenPlayed = stored.GetBool("played"),
                     .Wave = stored.GetLong("wave"),
                     .LoserId = stored.GetText("loser_id"),
                     .GoneId = stored.GetText("gone_id"),
                     .IsDrawn = stored.GetBool("drawn"),
                     .Settled = stored.GetStringList("settled")};
}

std::optional<MatchRecord> MatchRecord::FindByNumber(Database& database, std::string_view number) {
  const Json id = database.Value("SELECT id FROM matches WHERE number = ?", {number});
  return id ? Find(database, id.AsString()) : std::nullopt;
}

void MatchRecord::Save(Database& database) const {
  const Json document = Json::Object({{"number", Number},
                                      {"region", Region},
                                      {"created", Created},
                                      {"status", Status},
                                      {"coop", IsCoop},
                                      {"friend", IsWithFriend},
                                      {"ai", IsAgainstAi},
                                      {"host_id", HostId},
                                      {"host", Host},
                                      {"guest", Guest},
                                      {"played", HasBeenPlayed},
                                      {"wave", Wave},
                                      {"loser_id", LoserId},
                                      {"gone_id", GoneId},
                                      {"drawn", IsDrawn},
                                      {"settled", Json::ArrayOf(Settled)}});
  const Json number = Status == EStatus::Waiting && !Number.empty() ? Json(Number) : Json();
  database.Run("REPLACE INTO matches VALUES (?, ?, ?, ?)", {Id, number, Created, document});
}

std::string MatchRecord::Type() const {
  return std::string(IsCoop ? "coop" : "pvp") + (IsWithFriend ? "_friend" : "");
}

bool MatchRecord::HasSettled(std::string_view userId) const {
  return std::ranges::find(Settled, userId) != Settled.end();
}

}  // namespace Velmora::Backend
