// One account. It is kept as a document in the shape that the client reads, so that a section can
// be sent as it stands. The accessors give handles: changing one changes the account.
#pragma once

#include "base/Json.h"

namespace Velmora::Backend {

class Player {
 public:
  Player(std::string id, Json document) : Id(std::move(id)), Document(std::move(document)) {}

  Json Account() const { return Document["account"]; }
  Json Info() const { return Account()["info"]; }
  Json Platform() const { return Info()["platform"]; }
  Json Device() const { return Account()["device"]; }
  Json Profile() const { return Account()["profile"]; }
  Json Currency() const { return Document["attr"]["currency"]; }
  Json CoopTicket() const { return Document["attr"]["coop_ticket"]; }
  Json SeasonPass() const { return Document["attr"]["season_pass"]; }
  Json Ads() const { return Document["attr"]["ads"]; }
  Json Blocks() const { return Document["tower"]["blocks"]; }
  Json Decks() const { return Document["tower"]["decks"]; }
  Json Match() const { return Document["match"]; }
  Json Statistics() const { return Match()["statistics"]; }
  Json DailyShop() const { return Document["daily_shop"]; }
  Json SpecialOffer() const { return Document["special_offer"]; }
  Json Emoticon() const { return Document["emoticon"]; }
  Json Mail() const { return Document["message"]; }
  Json Invite() const { return Document["invite"]; }
  Json Kv() const { return Document["kv"]; }
  /// What only the server needs to know.
  Json Private() const { return Document["private"]; }

  int64_t Trophy() const { return Currency().GetLong("trophy"); }
  /// The owned tower of that id, or null.
  Json Tower(int64_t id) const;
  /// The active deck as {id, lv} pairs.
  Json MatchDeck() const;
  /// How others see the player: user id, nickname, trophies and deck.
  Json Card() const;

  /// The sections that the client routes by a top-level key, under those keys.
  Json Sections() const;
  /// Only the named ones.
  Json Sections(std::initializer_list<std::string_view> keys) const;

  const std::string Id;
  Json Document;
  /// What the current request has granted, in the form of the client's `diff`.
  Json CurrencyGains = Json::Object();
  Json TowerGains = Json::Array();
};

/// Adds to a counter, which stays between 0 and what the client can show. Gives the real change.
int64_t Increase(Json object, std::string_view key, int64_t amount);
/// Raises a counter to `value` if it is lower.
void RaiseTo(Json object, std::string_view key, int64_t value);
/// The first item of an array whose `key` holds `value`, or null.
Json FindItem(const Json& array, std::string_view key, const Json& value);

}  // namespace Velmora::Backend
