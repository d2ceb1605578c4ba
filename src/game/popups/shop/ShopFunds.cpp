/*
 * Compares a price with the player's purse and, on a shortfall, raises an alert whose action leads
 * to the packs of the lacking currency. Only gold and dia are compared: a price in another
 * currency passes.
 */
#include "game/popups/shop/ShopFunds.h"

#include "game/lobby/LobbyMain.h"
#include "game/lobby/shop/LobbyShop.h"
#include "game/popups/PopupManager.h"
#include "game/server/ServerModel.h"

namespace Lumaris::ShopFunds {
namespace {

// The scroll comes after the wait, once the popups have closed.
Task<> MoveToPurchaseCurrencyItem(LobbyShop::Goods packs) {
  PopupManager::Instance()->CloseAllPopup();
  co_await PopupManager::Instance()->AwaitAllPopupClosed();
  LobbyMain::Instance()->LobbyShop()->ScrollTo(packs, LobbyShop::TimeByDistance);
}

}  // namespace

bool Require(RewardParser::RewardType currency, int price) {
  const Models::Currency& purse = ServerModel::Instance()->UserInit.Attr.Currency;
  // Having exactly the price is enough. At most one of the two flags can be true, as `currency` is
  // a single value.
  const bool lacksGold = currency == RewardParser::RewardType::gold && purse.Gold < price;
  const bool lacksDia = currency == RewardParser::RewardType::dia && purse.TotalDia() < price;
  if (!lacksGold && !lacksDia) return true;

  // Require returns false without waiting for the alert, so the lambda keeps its own copy of
  // `lacksGold`.
  PopupManager::Instance()->ShowAlert(lacksGold ? "NOT_ENOUGH_GOLD" : "NOT_ENOUGH_DIA", [=] {
    MoveToPurchaseCurrencyItem(lacksGold ? LobbyShop::Goods::Gold : LobbyShop::Goods::Dia);
  });
  return false;
}

}  // namespace Lumaris::ShopFunds
