/*
 * Binds each field of the match records to its key in the server's JSON, one list per type for
 * both reading and saving. Match leads down through Statistics to the versus and co-op counters,
 * which are updated in place, while its two lists of matches are replaced whole when their keys
 * arrive.
 */
#include "game/server/records/MatchRecords.h"

#include "base/Numbers.h"
#include "protocol/PlayerCard.h"

namespace Lumaris::Models {

void PvpStatistics::Fields(FieldVisitor& field) {
  field("win", Win);
  field("lose", Lose);
  field("played", Played);
  field("max_trophy", MaxTrophy);
  field("max_win_streak", MaxWinStreak);
  field("current_win_streak", CurrentWinStreak);
  field("boss_killed", BossKilled);
}

// Worked out on each call from Win and Lose alone; Played has no part in it.
int PvpStatistics::WinningRate() const { return PlayerCard::WinningRate(Win, Lose); }

void CoopStatistics::Fields(FieldVisitor& field) {
  field("max_wave", MaxWave);
  field("played", Played);
  field("boss_killed", BossKilled);
}

void Statistics::Fields(FieldVisitor& field) {
  field("pvp", Pvp);
  field("coop", Coop);
  field("updated", Updated);
}

void MatchHistory::Fields(FieldVisitor& field) {
  field("match_id", MatchId);
  field("match_type", MatchType);
  field("match_deck", MatchDeck);
  field("trophy", Trophy);
  field("op_id", OpId);
  field("op_nickname", OpNickname);
  field("op_match_deck", OpMatchDeck);
  field("op_trophy", OpTrophy);
  field("match_result", MatchResult);
  // Read as a plain number, not through Amount, so a negative gain is kept.
  field("trophy_gain", TrophyGain);
  field("max_wave", MaxWave);
}

void UndoneMatch::Fields(FieldVisitor& field) { field("match_id", MatchId); }

void Match::Fields(FieldVisitor& field) {
  field("statistics", Statistics);
  // Items are keyed by MatchId, so a match that an answer repeats is kept once.
  field("histories", Histories);
  field("unclaimed", Unclaimed);
  field("undone", Undone);
}

void Ai::Fields(FieldVisitor& field) {
  field("user_id", UserId);
  field("nickname", Nickname);
  field("match_deck", MatchDeck);
  field("trophy", Trophy);
  field("critical", Critical);
  field("win_rate", WinRate);
}

}  // namespace Lumaris::Models
