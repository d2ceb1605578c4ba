/*
 * Builds the views of an account document that its own client and other players see, and holds the
 * helpers that look up and change parts of it. The match deck takes its levels through FindItem,
 * and the public card carries that deck. Increase and RaiseTo write through the handle they are
 * given, so the account itself changes.
 */
#include "backend/store/Player.h"

#include "base/Numbers.h"

namespace Velmora::Backend {
namespace {

constexpr int64_t MaxCount = 999'999'999;

}  // namespace

Json Player::Tower(int64_t id) const { return FindItem(Blocks(), "id", id); }

Json Player::MatchDeck() const {
  Json deck = Json::Array();
  // `active` holds the key under which `decks` keeps the list of tower ids in use.
  for (const int64_t id : Decks().GetLongList(Decks().GetText("active"))) {
    deck.Add(Json::Object({{"id", id}, {"lv", Tower(id)["lv"]}}));
  }
  return deck;
}

Json Player::Card() const {
  return Json::Object({{"user_id", Id},
                       {"nickname", Profile()["nickname"]},
                       {"trophy", Trophy()},
                       {"match_deck", MatchDeck()}});
}

Json Player::Sections() const {
  // Each section is named here by hand, so the private one stays out of the result.
  return Json::Object({{"account", Account()},
                       {"currency", Currency()},
                       {"coop_ticket", CoopTicket()},
                       {"season_pass", SeasonPass()},
                       {"ads", Ads()},
                       {"tower", Document["tower"]},
                       {"match", Match()},
                       {"daily_shop", DailyShop()},
                       {"special_offer", SpecialOffer()}});
}

Json Player::Sections(std::initializer_list<std::string_view> keys) const {
  const Json all = Sections();
  Json chosen = Json::Object();
  for (const std::string_view key : keys) chosen.Set(key, all[key]);
  return chosen;
}

int64_t Increase(Json object, std::string_view key, int64_t amount) {
  const int64_t before = object.GetLong(key);
  // With 999,999,990 held, adding 50 stores 999,999,999 and gives 9; with 30 held, adding -50
  // stores 0 and gives -30.
  const int64_t after = Clamp(SaturatingAdd(before, amount), 0, MaxCount);
  object.Set(key, after);
  return after - before;
}

void RaiseTo(Json object, std::string_view key, int64_t value) {
  object.Set(key, std::max(object.GetLong(key), value));
}

Json FindItem(const Json& array, std::string_view key, const Json& value) {
  for (const Json& item : array.Items()) {
    if (item[key] == value) return item;
  }
  return {};
}

}  // namespace Velmora::Backend
