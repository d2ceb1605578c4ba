/*
 * Maps the summary of an account onto small records that follow the nesting of the JSON. Each
 * method names only the keys of its own level, so the trophies are reached through attr, currency
 * and trophy in turn.
 */
#include "game/server/records/LinkRecords.h"

namespace Lumaris::Models {

void LinkPropertiesAccountProfile::Fields(FieldVisitor& field) { field("nickname", Nickname); }

void LinkPropertiesAccount::Fields(FieldVisitor& field) { field("profile", Profile); }

void LinkPropertiesTower::Fields(FieldVisitor& field) { field("decks", Decks); }

void LinkPropertiesAttrCurrency::Fields(FieldVisitor& field) { field("trophy", Trophy); }

void LinkPropertiesAttr::Fields(FieldVisitor& field) { field("currency", Currency); }

// Only the pvp statistics are listed.
void LinkPropertiesMatchStatistics::Fields(FieldVisitor& field) { field("pvp", Pvp); }

void LinkPropertiesMatch::Fields(FieldVisitor& field) { field("statistics", Statistics); }

void LinkProperties::Fields(FieldVisitor& field) {
  field("account", Account);
  field("tower", Tower);
  field("attr", Attr);
  field("match", Match);
}

}  // namespace Lumaris::Models
