// Towers, their upgrades and the decks.
#include "backend/handlers/Handlers.h"
#include "backend/rules/Accounts.h"
#include "backend/rules/Wallet.h"

namespace Velmora::Backend {
namespace {

// Lets through only the names in `Accounts::DeckNames`. The name becomes a key, or the value of
// `active`, in the object that also keeps `active` and `updated`, so a client must not be free to
// invent one.
std::string DeckName(const Request& request) {
  const std::string name = request.Text("deck_name");
  Require(std::ranges::count(Accounts::DeckNames, name) > 0, Refusals::BadDeck);
  return name;
}

}  // namespace

Json HandleTower(Request& request) { return request.Me().Sections({"tower"}); }

Json HandleTowerBlocks(Request& request) {
  return Json::Object({{"tower", Json::Object({{"blocks", request.Me().Blocks()}})}});
}

Json HandleTowerBlocksLevelup(Request& request) {
  const int64_t id = request.Number("block_id");
  Json tower = request.Me().Tower(id);
  Require(!tower.IsNull(), Refusals::NoSuchItem);
  const std::string_view rareness = request.Sheets.RarenessName(id);
  const Json step = request.Sheets.Row("block_lv", tower.GetLong("lv"));
  const int cards = step.GetInt(rareness);
  // A step without a positive card count for this rareness cannot be taken, however many cards the
  // tower has. If it asks 20 and `exp` is 25, it passes and 5 are left over.
  Require(cards > 0 && tower.GetLong("exp") >= cards, Refusals::CannotUpgrade);

  const int price = step.GetInt(rareness == "legend" ? "legend_price" : "price");
  Wallet::Pay(request, request.Me(), "gold", price);
  Increase(tower, "exp", -cards);
  // The next level is read from the step's row, not counted up by one.
  tower.Set("lv", step.GetInt("next_class"));
  Wallet::MarkChanged(request, tower);
  return {};
}

Json HandleTowerDecks(Request& request) { return Json::Object({{"decks", request.Me().Decks()}}); }

Json HandleTowerDecksUpdate(Request& request) {
  const std::vector<int64_t> deck = request.Body.GetLongList("deck");
  Require(deck.size() == Accounts::DeckSize, Refusals::BadDeck);
  for (const int64_t id : deck) {
    // Each tower must be the player's own and appear once: a deck that lists tower 7 twice counts
    // 2 and is refused.
    Require(request.Me().Tower(id) && std::ranges::count(deck, id) == 1, Refusals::BadDeck);
  }
  // `DeckName` is evaluated before `Set` runs, so an unknown name changes nothing.
  request.Me().Decks().Set(DeckName(request), Json::ArrayOf(deck)).Set("updated", request.Now);
  return HandleTower(request);
}

Json HandleTowerDecksActiveUpdate(Request& request) {
  request.Me().Decks().Set("active", DeckName(request)).Set("updated", request.Now);
  return HandleTower(request);
}

}  // namespace Velmora::Backend
