/*
 * Binds the shop, offer and emoticon records to their JSON keys and looks up slots by id. Items
 * and List are keyed by number, so an id that an answer repeats is kept once.
 */
#include "game/server/records/ShopRecords.h"

namespace Lumaris::Models {

void Slot::Fields(FieldVisitor& field) {
  field("slot_id", SlotId);
  field("price", Price);
  field("reward", Reward);
  field("enabled", Enabled);
  field("updated", Updated);
  field("_is_welcome_box", IsWelcomeBox);
}

void DailyShop::Fields(FieldVisitor& field) {
  field("items", Items);
  field("created", Created);
  field("shop_id", ShopId);
}

// A copy: the next answer with `items` rebuilds the list under any reference held across a wait.
std::optional<Slot> DailyShop::GetSlotById(int slotId) const {
  // The ids are unique after a parse, so the first match is the only one.
  const auto found = std::ranges::find(Items, slotId, &Slot::SlotId);
  return found == Items.end() ? std::nullopt : std::optional(*found);
}

void SpecialOffer::Fields(FieldVisitor& field) {
  field("offer_name", OfferName);
  field("enabled", Enabled);
  field("created", Created);
  field("purchased_at", PurchasedAt);
}

void EmoticonItem::Fields(FieldVisitor& field) {
  field("id", Id);
  field("created", Created);
}

void Emoticon::Fields(FieldVisitor& field) {
  field("updated", Updated);
  // Here a list of ids, not a flag as in Slot and SpecialOffer; repeated numbers are kept.
  field("enabled", Enabled);
  field("list", List);
}

}  // namespace Lumaris::Models
