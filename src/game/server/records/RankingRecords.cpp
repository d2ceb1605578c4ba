/*
 * Binds the leader boards to their JSON keys. Ranking holds one list for each mode; a versus entry
 * is itself a player, whereas a co-op entry holds two players as child records.
 */
#include "game/server/records/RankingRecords.h"

namespace Lumaris::Models {

void RankedPlayer::Fields(FieldVisitor& field) {
  field("match_deck", MatchDeck);
  field("user_id", UserId);
  field("nickname", Nickname);
  field("trophy", Trophy);
}

void PvpRankingItem::Fields(FieldVisitor& field) {
  // The player's keys lie beside updated in one object.
  RankedPlayer::Fields(field);
  field("updated", Updated);
}

void CoopRankingItem::Fields(FieldVisitor& field) {
  field("max_wave", MaxWave);
  field("match_id", MatchId);
  field("updated", Updated);
  field("host", Host);
  field("guest", Guest);
}

void Ranking::Fields(FieldVisitor& field) {
  field("pvp_ranking", PvpRanking);
  field("coop_ranking", CoopRanking);
}

}  // namespace Lumaris::Models
