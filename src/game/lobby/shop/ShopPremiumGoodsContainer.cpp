/*
 * Fills the two pass cards from the payment rows and the server's user data, and starts or stops
 * the season countdown. SetUp does the whole panel. While the panel is enabled it listens for two
 * lobby events: a season update runs SetUp again, a purchase redoes just the season pass card. No
 * price or ownership is kept here between runs, so calling any of the set-up methods again is
 * enough to refresh the cards.
 */
#include "game/lobby/shop/ShopPremiumGoodsContainer.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Text.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/util/DateTimeUtil.h"
#include "game/lobby/shop/OwnedLook.h"
#include "game/lobby/shop/ShopCountdown.h"
#include "game/popups/PopupManager.h"
#include "game/popups/shop/RealMoneyGoods.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

// Takes the first row of the type; with no row the card reads NaN, as front() needs a list that is
// not empty.
std::string PriceOf(StaticPayment::PaymentType type) {
  const auto rows = Statics::Instance()->GetPaymentByType(type);
  return rows.empty() ? "NaN" : StaticsExtensions::GetPriceString(*rows.front());
}

}  // namespace

void ShopPremiumGoodsContainer::BindFields(Fields& fields) {
  BIND(txtTitle, txtRemainTime, txtSeasonPassTitle, txtSeasonPassPrice, txtPremiumCoOpTitle,
       txtPremiumCoOpPrice, btnBuySeasonPass, btnBuyPremiumCoOp, seasonPass, coOpPass);
}

void ShopPremiumGoodsContainer::SetUp() {
  txtTitle->SetKey("LOBBY_SHOP_PREMIUM_GOODS_TITLE");
  SetUpSeasonPassItem();
  SetUpPremiumCoOpItem();
  SetButtonAction(btnBuySeasonPass, [this] { OnBtnBuySeasonPassClicked(); });
}

void ShopPremiumGoodsContainer::OnReceive(EObserverKey key, Hashtable& param) {
  // Each key but the season update takes the second branch, so a key added in OnEnable would
  // refresh only the season pass card unless it is handled here.
  key == EObserverKey::LobbySeasonPassSeasonUpdated ? SetUp() : SetUpSeasonPassItem();
}

void ShopPremiumGoodsContainer::OnEnable() {
  Listen({EObserverKey::LobbyShopSeasonPassPurchased, EObserverKey::LobbySeasonPassSeasonUpdated});
}

void ShopPremiumGoodsContainer::SetUpSeasonPassItem() {
  txtSeasonPassTitle->SetKey("SEASON_PASS_ITEM_NAME");
  txtSeasonPassPrice->SetText(PriceOf(StaticPayment::PaymentType::SeasonPass));
  seasonPass->Show(ServerModel::Instance()->UserInit.Attr.SeasonPass.Enabled);

  const auto seasons =
      Statics::Instance()->GetEnableEventsByType(StaticEvents::EventType::SeasonPass, false);
  // No season means no end date to count to. The countdown is stopped because an earlier run may
  // have started it.
  if (seasons.empty()) return txtRemainTime->Stop();
  txtRemainTime->Start(DateTimeUtil::ToDateTime(seasons.front()->EndDate));
}

void ShopPremiumGoodsContainer::SetUpPremiumCoOpItem() {
  txtPremiumCoOpTitle->SetKey("PREMIUM_COOP_ITEM_NAME");
  txtPremiumCoOpPrice->SetText(PriceOf(StaticPayment::PaymentType::CoopMaxTicket));
  const bool isOwned = ServerModel::Instance()->UserInit.Attr.CoopTicket.Extended > 0;
  coOpPass->Show(isOwned);
  // SetUp can run again after the pass has become owned, so the action of an earlier run has to be
  // taken off.
  if (isOwned) return RemoveButtonAction(btnBuyPremiumCoOp);
  SetButtonAction(btnBuyPremiumCoOp, [] {
    const auto rows =
        Statics::Instance()->GetPaymentByType(StaticPayment::PaymentType::CoopMaxTicket);
    RealMoneyGoods::SayUnavailable(rows.empty() ? "" : rows.front()->ProductName);
  });
}

void ShopPremiumGoodsContainer::OnBtnBuySeasonPassClicked() {
  Analytics::LogEventToBoth("shop_galaxy_pass_popup");
  PopupManager::Instance()->ShowPopupSeasonPass();
}

}  // namespace Lumaris
