// Match statistics, recent matches and the computer opponent's card.
#pragma once

#include "game/server/records/Record.h"
#include "game/server/records/TowerRecords.h"

namespace Lumaris::Models {

struct PvpStatistics : Record {
  int64_t Win = 0;
  int64_t Lose = 0;
  int64_t Played = 0;
  int64_t MaxTrophy = 0;
  int64_t MaxWinStreak = 0;
  int64_t CurrentWinStreak = 0;
  int64_t BossKilled = 0;

  /// Per cent.
  int WinningRate() const;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct CoopStatistics : Record {
  int64_t MaxWave = 0;
  int64_t Played = 0;
  int64_t BossKilled = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct Statistics : Record {
  PvpStatistics Pvp;
  CoopStatistics Coop;
  int64_t Updated = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

/// One finished match. "Op" is the opponent or partner.
struct MatchHistory : Record {
  std::string MatchId;
  std::string MatchType;
  std::vector<SimpleBlock> MatchDeck;
  int64_t Trophy = 0;
  std::string OpId;
  std::string OpNickname;
  std::vector<SimpleBlock> OpMatchDeck;
  int64_t OpTrophy = 0;
  std::string MatchResult;
  int64_t TrophyGain = 0;
  int64_t MaxWave = 0;

  const std::string& Key() const { return MatchId; }

 protected:
  void Fields(FieldVisitor& field) override;
};

/// A two-player match that its room undid, nobody having played it: it has no record, and none
/// is to come.
struct UndoneMatch : Record {
  std::string MatchId;

  const std::string& Key() const { return MatchId; }

 protected:
  void Fields(FieldVisitor& field) override;
};

struct Match : Record {
  Models::Statistics Statistics;
  std::vector<MatchHistory> Histories;
  /// The id of a two-player match that the server has not settled.
  std::string Unclaimed;
  /// The player's latest matches that their rooms undid, the latest first.
  std::vector<UndoneMatch> Undone;

 protected:
  void Fields(FieldVisitor& field) override;
};

/// The computer opponent of the current match.
struct Ai : Record {
  std::string UserId;
  std::string Nickname;
  std::vector<SimpleBlock> MatchDeck;
  int64_t Trophy = 0;
  int64_t Critical = 0;
  int64_t WinRate = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

}  // namespace Lumaris::Models
