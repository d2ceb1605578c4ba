/*
 * Reads the player's balances, tickets, season pass and ad views from the server's JSON, and tells
 * the lobby when some of them have been parsed. Attr is the root, and its sections are records
 * that list their own keys. Currency and CoopTicket also notify observers, while the level and the
 * gem total are worked out on request and not stored.
 */
#include "game/server/records/AttrRecords.h"

#include "base/Numbers.h"
#include "game/data/statics/Statics.h"
#include "game/framework/events/ObserverManager.h"

namespace Lumaris::Models {

void Currency::Fields(FieldVisitor& field) {
  field.Amount("trophy", Trophy);
  field.Amount("coop_key", CoopKey);
  field.Amount("gold", Gold);
  field.Amount("dia_google", DiaGoogle);
  field.Amount("dia_ios", DiaIos);
  field.Amount("dia_free", DiaFree);
  field("updated", Updated);
}

// Old and new balances are not compared, so an observer may be called when nothing has changed.
void Currency::ParseCustomData(const Json& data, EServerApi api) {
  ObserverManager::Instance()->Notify(EObserverKey::LobbyCurrencyUpdated);
}

int Currency::Lv() const {
  return Statics::Instance()->GetUserLevelByTrophy(static_cast<int>(Trophy));
}

// The additions saturate, so a huge balance stays at the limit and does not wrap to a negative
// total. With 30 free, 20 iOS and 50 Google the result is 100.
int64_t Currency::TotalDia() const {
  return SaturatingAdd(SaturatingAdd(DiaFree, DiaIos), DiaGoogle);
}

void CoopTicket::Fields(FieldVisitor& field) {
  field.Amount("count", Count);
  field.Amount("max", Max);
  field("extended", Extended);
  field("refill", Refill);
  field("updated", Updated);
}

void CoopTicket::ParseCustomData(const Json& data, EServerApi api) {
  ObserverManager::Instance()->Notify(EObserverKey::LobbyCoopTicketUpdated);
}

void ClaimedPass::Fields(FieldVisitor& field) {
  field("id", Id);
  field("updated", Updated);
}

void SeasonPass::Fields(FieldVisitor& field) {
  field("season", Season);
  field("enabled", Enabled);
  field("exp", Exp);
  field("claimed_free", ClaimedFree);
  field("claimed_paid", ClaimedPaid);
  field("updated", Updated);
  field("created", Created);
}

void Ad::Fields(FieldVisitor& field) {
  field("daily_count", DailyCount);
  field("updated", Updated);
  field("created", Created);
}

// The CoopTicket here is an Ad, the views of the ad of that name, and not the ticket record that
// Attr holds under the same key.
void Ads::Fields(FieldVisitor& field) {
  field("coop_ticket", CoopTicket);
  field("daily_shop_refresh", DailyShopRefresh);
  field("ad_box", AdBox);
  field("ad_message", AdMessage);
  field("solo_ticket", SoloTicket);
  field("solo_galaxy", SoloGalaxy);
  field("challenge_ticket", ChallengeTicket);
  field("challenge_galaxy", ChallengeGalaxy);
}

void Attr::Fields(FieldVisitor& field) {
  field("currency", Currency);
  field("coop_ticket", CoopTicket);
  field("season_pass", SeasonPass);
  field("ads", Ads);
}

}  // namespace Lumaris::Models
