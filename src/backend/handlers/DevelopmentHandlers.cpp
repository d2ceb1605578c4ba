// The paths under /test/, served only to developers.
#include "backend/handlers/Handlers.h"
#include "backend/rules/Accounts.h"
#include "backend/rules/Wallet.h"

namespace Velmora::Backend {
namespace {

/// Sets a counter to the number under the same key in the request, if there is one.
void SetFromRequest(const Request& request, Json object, std::string_view key) {
  // A key missing from the body leaves the stored counter as it was, so a caller may send just the
  // counters it wants to change.
  if (!request.Body[key]) return;
  Require(request.Number(key) >= 0, Refusals::BadInput);
  // Zeroing first turns the increase into an assignment: with 500 stored and 200 requested, the
  // counter goes to 0 and then to 200, not 700.
  Increase(object.Set(key, 0), key, request.Number(key));
}

}  // namespace

// Me() dereferences the sender, so this endpoint needs a token that names a player.
Json HandleTestUserToken(Request& request) { return Json::Object({{"user_id", request.Me().Id}}); }

Json HandleTestAttrCurrencyUpdate(Request& request) {
  for (const char* key : {"gold", "dia_google", "dia_ios", "dia_free", "trophy", "coop_key"}) {
    SetFromRequest(request, request.Me().Currency(), key);
  }
  return HandleAttrCurrency(request);
}

Json HandleTestAttrCoopTicketCountUpdate(Request& request) {
  SetFromRequest(request, request.Me().CoopTicket(), "count");
  return HandleAttrCoopTicket(request);
}

Json HandleTestAttrSeasonPassReset(Request& request) {
  Accounts::StartSeason(request, request.Me());
  return HandleAttrSeasonPass(request);
}

Json HandleTestAttrSeasonPassExp(Request& request) {
  SetFromRequest(request, request.Me().SeasonPass(), "exp");
  return HandleAttrSeasonPass(request);
}

Json HandleTestAttrAdsReset(Request& request) {
  Accounts::ResetAds(request, request.Me());
  return HandleAttrAds(request);
}

Json HandleTestTowerAll(Request& request) {
  for (const Json& row : request.Sheets.Rows("block_skill")) {
    const int64_t id = row.GetLong("id");
    // Towers that the player already has are skipped, so their level and experience stay as they
    // are.
    if (!request.Me().Tower(id)) Wallet::GrantCards(request, request.Me(), id, 1);
  }
  return HandleTower(request);
}

Json HandleTestTowerExp(Request& request) {
  const Json tower = request.Me().Tower(request.Number("block_id"));
  // An unowned tower is refused here, before anything is written to it.
  Require(!tower.IsNull(), Refusals::NoSuchItem);
  SetFromRequest(request, tower, "exp");
  // The experience was written straight into the tower's own object, so the change is reported to
  // Wallet separately.
  Wallet::MarkChanged(request, tower);
  return HandleTower(request);
}

Json HandleTestDailyShopReset(Request& request) {
  // The old items go first, so that the renewal starts from a shop without any.
  request.Me().DailyShop().Remove("items");
  Accounts::RenewDailyShop(request, request.Me());
  return HandleDailyShop(request);
}

Json HandleTestSpecialOfferNext(Request& request) {
  Accounts::NextSpecialOffer(request, request.Me());
  return HandleSpecialOffer(request);
}

Json HandleTestRankingReset(Request& request) {
  // This answer is dropped; the one returned below is built once both boards are empty.
  HandleTestRankingRollover(request);
  return HandleTestRankingRolloverMonthly(request);
}

Json HandleTestRankingRollover(Request& request) {
  // Without a WHERE clause this clears the co-op board for every player, not just the caller.
  request.Db.Run("DELETE FROM coop_board");
  return HandleRanking(request);
}

Json HandleTestRankingRolloverMonthly(Request& request) {
  request.Db.Run("DELETE FROM pvp_board");
  return HandleRanking(request);
}

Json HandleTestStatik(Request& request) {
  return Json::Object({{"version", request.Sheets.Book().Versions()}});
}

// The server has read the sheets anew before this runs.
Json HandleTestStatikParse(Request& request) { return HandleTestStatik(request); }

}  // namespace Velmora::Backend
