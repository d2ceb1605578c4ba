// What the player owns and has used up: currencies, tickets, the season pass and ad views.
#pragma once

#include "game/server/records/Record.h"
#include "protocol/AdType.h"

namespace Lumaris::Models {

/// Raises LobbyCurrencyUpdated on every parse.
struct Currency : Record {
  int64_t Trophy = 0;
  int64_t CoopKey = 0;
  int64_t Gold = 0;
  int64_t DiaGoogle = 0;
  int64_t DiaIos = 0;
  int64_t DiaFree = 0;
  int64_t Updated = 0;

  /// The player's level, by trophies.
  int Lv() const;
  int64_t TotalDia() const;

 protected:
  void Fields(FieldVisitor& field) override;
  void ParseCustomData(const Json& data, EServerApi api) override;
};

/// Raises LobbyCoopTicketUpdated on every parse.
struct CoopTicket : Record {
  int64_t Count = 0;
  int64_t Max = 0;
  /// Above 0 while the premium co-op pass is owned.
  int64_t Extended = 0;
  /// Tickets bought today.
  int64_t Refill = 0;
  int64_t Updated = 0;

 protected:
  void Fields(FieldVisitor& field) override;
  void ParseCustomData(const Json& data, EServerApi api) override;
};

struct ClaimedPass : Record {
  int64_t Id = 0;
  int64_t Updated = 0;

  int64_t Key() const { return Id; }

 protected:
  void Fields(FieldVisitor& field) override;
};

struct SeasonPass : Record {
  int64_t Season = 0;
  /// Whether the paid track is unlocked.
  bool Enabled = false;
  int64_t Exp = 0;
  std::vector<ClaimedPass> ClaimedFree;
  std::vector<ClaimedPass> ClaimedPaid;
  int64_t Updated = 0;
  int64_t Created = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

/// One kind of rewarded ad.
struct Ad : Record {
  /// Views left today.
  int64_t DailyCount = 0;
  /// The last view; 0 before the first.
  int64_t Updated = 0;
  int64_t Created = 0;

  using Type = EAdType;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct Ads : Record {
  Ad CoopTicket;
  Ad DailyShopRefresh;
  Ad AdBox;
  Ad AdMessage;
  Ad SoloTicket;
  Ad SoloGalaxy;
  Ad ChallengeTicket;
  Ad ChallengeGalaxy;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct Attr : Record {
  Models::Currency Currency;
  Models::CoopTicket CoopTicket;
  Models::SeasonPass SeasonPass;
  Models::Ads Ads;

 protected:
  void Fields(FieldVisitor& field) override;
};

}  // namespace Lumaris::Models
