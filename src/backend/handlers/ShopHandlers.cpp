// Everything that is bought with the game's own currencies.
#include "backend/handlers/Handlers.h"
#include "backend/rules/Wallet.h"
#include "base/Numbers.h"

namespace Velmora::Backend {
namespace {

/// The client shows this price without asking.
constexpr int CoopTicketDiamonds = 30;

// Takes the first `class_box` row whose name is the request's `box_name` and has
// `Wallet::ClassBox` work out the box of that row's type for this player. A name that no row has
// leaves the loop without a match, which `HandlePurchaseBox` refuses as `NoSuchItem`.
Json FindBox(const Request& request) {
  for (const Json& row : request.Sheets.Rows("class_box")) {
    if (row.GetText("name") != request.Text("box_name")) continue;
    return Wallet::ClassBox(request, request.Me(), row.GetInt("type"));
  }
  return {};
}

}  // namespace

Json HandleAttrCurrency(Request& request) { return request.Me().Sections({"currency"}); }

Json HandleAttrCoopTicket(Request& request) { return request.Me().Sections({"coop_ticket"}); }

Json HandlePurchaseCoopTicket(Request& request) {
  Player& player = request.Me();
  const int limit = ToInt(request.Sheets.Setting("coop_ticket_purchase_limit", "10"));
  // `refill` counts the tickets bought. With a limit of 10, a count of 9 still buys one and
  // becomes 10, at which the next is refused before anything is paid.
  Require(player.CoopTicket().GetLong("refill") < limit, Refusals::LimitReached);
  Wallet::Pay(request, player, "dia", CoopTicketDiamonds);
  Increase(player.CoopTicket(), "refill", 1);
  Wallet::GrantItem(request, player, "coop_ticket", 1);
  return Wallet::Receipt(player);
}

Json HandlePurchaseGold(Request& request) {
  // The request only names the row; price and reward both come from the sheet, so a client cannot
  // choose either.
  const Json goods = request.Sheets.Row("purchase", request.Number("id"));
  Require(!goods.IsNull(), Refusals::NoSuchItem);
  Wallet::Pay(request, request.Me(), goods.GetText("price"));
  Wallet::Grant(request, request.Me(), goods.GetText("reward"));
  return Wallet::Receipt(request.Me());
}

Json HandlePurchaseBox(Request& request) {
  Player& player = request.Me();
  const Json box = FindBox(request);
  Require(!box.IsNull(), Refusals::NoSuchItem);

  // Only the very next box of the same kind is cheaper, and only after one bought at its price:
  // the box is opened once again for less, not every box after the first.
  const std::string previous = request.Text("last_purchased_box_id");
  const Json last = player.Private()["last_box"];
  const bool isAgain = !previous.empty();
  const std::string discount = box.GetText("discount_price");
  if (isAgain) {
    // The cheaper price needs the id kept from the last full-price purchase, the same box name and
    // a discount price in the box. Failing any of these refuses the purchase rather than charging
    // the full price.
    Require(last.GetText("id") == previous && last["name"] == box["name"] && !discount.empty(),
            Refusals::OfferExpired);
  }
  Wallet::Pay(request, player, isAgain ? discount : box.GetText("price"));
  Wallet::Grant(request, player, box.GetText("rewards"), box);
  if (isAgain) {
    // Uses the offer up: a first box at full price gives an id, the second spends it, and a third
    // that sends it again is refused.
    player.Private().Remove("last_box");
    return Wallet::Receipt(player).Set("box_name", box["name"]);
  }

  const std::string id = request.Random.NewId('b');
  // Replaces any earlier offer, so only the id of the latest full-price box can bring the
  // discount.
  player.Private().Set("last_box", Json::Object({{"id", id}, {"name", box["name"]}}));
  return Wallet::Receipt(player).Set("box_name", box["name"]).Set("last_purchased_box_id", id);
}

Json HandleDailyShop(Request& request) { return request.Me().Sections({"daily_shop", "ads"}); }

Json HandleDailyShopClaim(Request& request) {
  Player& player = request.Me();
  const Json shop = player.DailyShop();
  // Slot numbers mean something only within one shop, so a claim that names another shop's id is
  // refused before its slot is looked up.
  Require(shop.GetText("shop_id") == request.Text("shop_id"), Refusals::OfferExpired);
  Json slot = FindItem(shop["items"], "slot_id", request.Number("slot_id"));
  Require(!slot.IsNull(), Refusals::NoSuchItem);
  Require(slot.GetBool("enabled"), Refusals::AlreadyClaimed);

  Wallet::Pay(request, player, slot.GetText("price"));
  Wallet::Grant(request, player, slot.GetText("reward"));
  // A later claim of this slot fails the `enabled` check above.
  slot.Set("enabled", false).Set("updated", request.Now);
  return Wallet::Receipt(player);
}

Json HandleSpecialOffer(Request& request) { return request.Me().Sections({"special_offer"}); }

}  // namespace Velmora::Backend
