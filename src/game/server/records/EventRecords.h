// The state of the two solo events and their ranking groups.
#pragma once

#include "game/server/records/Record.h"
#include "game/server/records/TowerRecords.h"

namespace Lumaris::Models {

struct EventRankReward : Record {
  bool Claimed = false;
  int64_t Rank = 0;
  int64_t Updated = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

/// The player's standing in one solo event.
struct EventStanding : Record {
  int64_t Score = 0;
  /// 0 while the player has no score.
  int64_t ScoreUpdated = 0;
  EventRankReward Reward;
  /// The id of the match in progress.
  std::string Unclaimed;

 protected:
  void Fields(FieldVisitor& field) override;
};

/// The support-tower event. Raises LobbySoloTicketUpdated on every parse.
struct Solomode : EventStanding {
  int64_t SoloTicket = 0;

 protected:
  void Fields(FieldVisitor& field) override;
  void ParseCustomData(const Json& data, EServerApi api) override;
};

/// Raises LobbyChallengeTicketUpdated on every parse.
struct Challenge : EventStanding {
  int64_t ChallengeTicket = 0;

 protected:
  void Fields(FieldVisitor& field) override;
  void ParseCustomData(const Json& data, EServerApi api) override;
};

struct EventGroupUserInfo : Record {
  std::string UserId;
  std::string Nickname;
  int64_t Trophy = 0;
  std::vector<SimpleBlock> MatchDeck;
  int64_t Score = 0;
  int64_t Updated = 0;

  const std::string& Key() const { return UserId; }

 protected:
  void Fields(FieldVisitor& field) override;
};

/// The players that one is ranked against.
struct EventGroupModel : Record {
  int64_t Updated = 0;
  int64_t Created = 0;
  std::vector<EventGroupUserInfo> Info;

  /// In rank order; rebuilt by every parse.
  std::vector<EventGroupUserInfo> InfoSorted;

  /// From 1; -1 when the player is not in the group.
  int GetUserRank() const;

 protected:
  void Fields(FieldVisitor& field) override;
  void ParseCustomData(const Json& data, EServerApi api) override;
};

}  // namespace Lumaris::Models
