// The short summary of an account that the server sends while two are being linked.
#pragma once

#include "game/server/records/MatchRecords.h"
#include "game/server/records/Record.h"
#include "game/server/records/TowerRecords.h"

namespace Lumaris::Models {

// The small structs here each stand for one JSON object on the way to a value, so removing a level
// would break the path to what lies below it.
struct LinkPropertiesAccountProfile : Record {
  std::string Nickname;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct LinkPropertiesAccount : Record {
  LinkPropertiesAccountProfile Profile;

 protected:
  void Fields(FieldVisitor& field) override;
};

// Reuses the full Decks record, so a change to how decks are parsed applies to the summary too.
struct LinkPropertiesTower : Record {
  Models::Decks Decks;

 protected:
  void Fields(FieldVisitor& field) override;
};

// A type apart from Currency, whose every parse raises LobbyCurrencyUpdated; reading a summary
// through this one does not.
struct LinkPropertiesAttrCurrency : Record {
  int Trophy = 0;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct LinkPropertiesAttr : Record {
  LinkPropertiesAttrCurrency Currency;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct LinkPropertiesMatchStatistics : Record {
  PvpStatistics Pvp;

 protected:
  void Fields(FieldVisitor& field) override;
};

struct LinkPropertiesMatch : Record {
  LinkPropertiesMatchStatistics Statistics;

 protected:
  void Fields(FieldVisitor& field) override;
};

// Its four sections are held by value and start out with their defaults.
struct LinkProperties : Record {
  LinkPropertiesAccount Account;
  LinkPropertiesTower Tower;
  LinkPropertiesAttr Attr;
  LinkPropertiesMatch Match;

 protected:
  void Fields(FieldVisitor& field) override;
};

}  // namespace Lumaris::Models
