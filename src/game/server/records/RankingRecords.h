// The versus and co-op leader boards.
#pragma once

#include "game/server/records/Record.h"
#include "game/server/records/TowerRecords.h"

namespace Lumaris::Models {

// Serves as the base of a versus entry and as either player of a co-op entry.
struct RankedPlayer : Record {
  std::vector<SimpleBlock> MatchDeck;
  std::string UserId;
  std::string Nickname;
  int64_t Trophy = 0;

  // A versus entry inherits this key, so a user listed twice keeps only the first entry, the
  // better one in a list that is best first.
  const std::string& Key() const { return UserId; }

 protected:
  void Fields(FieldVisitor& field) override;
};

using CoopRankingItemHost = RankedPlayer;
using CoopRankingItemGuest = RankedPlayer;

struct PvpRankingItem : RankedPlayer {
  int64_t Updated = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

// Keyed by match, so the same pair of players may appear once for each of their matches.
struct CoopRankingItem : Record {
  int64_t MaxWave = 0;
  std::string MatchId;
  int64_t Updated = 0;
  CoopRankingItemHost Host;
  CoopRankingItemGuest Guest;

  const std::string& Key() const { return MatchId; }

 protected:
  void Fields(FieldVisitor& field) override;
};

/// Both lists are best first.
struct Ranking : Record {
  std::vector<PvpRankingItem> PvpRanking;
  std::vector<CoopRankingItem> CoopRanking;

 protected:
  void Fields(FieldVisitor& field) override;
};

}  // namespace Lumaris::Models
