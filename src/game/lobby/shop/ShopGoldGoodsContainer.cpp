/*
 * Creates the gold packs one after another and sells them. A press on GoldGoodsItem opens a popup,
 * and only if that closes with "purchase" set does BuyItem ask the server. SetData has to run
 * before a press can do anything, since it stores the id and gold count that the purchase uses and
 * also wires the button.
 */
#include "game/lobby/shop/ShopGoldGoodsContainer.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/popups/shop/PopupGoldGoods.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

constexpr const char* ItemKey = "Lobby/Shop/GoldGoodsItem";
/// A template that fails this often will not come; the packs after it are not tried.
constexpr int ItemAttempts = 3;

}  // namespace

void GoldGoodsItem::BindFields(Fields& fields) { BIND(imgGolds, txtRewardCount, txtPrice, btnBuy); }

void GoldGoodsItem::SetData(int goodsId) {
  const auto pack = GoldPack::Find(goodsId);
  if (!pack) return;
  _goodsId = goodsId;
  _goldCount = pack->Gold;
  // Ids count from 1 and pictures from 0, so pack 1 shows lobby_shop_gold_0.
  imgGolds->SetSprite(
      SpriteManager::Instance()->GetUiSprite(Format("lobby_shop_gold_{0}", goodsId - 1)));
  imgGolds->SetNativeSize();
  txtRewardCount->SetText(ToText(_goldCount));
  txtPrice->SetText(ToText(pack->Price));
  SetButtonAction(btnBuy, [this] { OnBtnBuyClicked(); });
}

Task<> GoldGoodsItem::OnBtnBuyClicked() {
  Analytics::LogEvent("shop_gold");
  Attribution::SendEvent("shop_gold", {{"id", ToText(_goodsId)}});
  const Ref<PopupBase> popup = co_await PopupManager::Instance()->ShowPopupGoldGoods(_goodsId);
  // A popup closed without a "purchase" value counts as a refusal.
  if ((co_await PopupBase::AwaitClosed(popup)).Get("purchase", false)) co_await BuyItem();
}

Task<> GoldGoodsItem::BuyItem() {
  const ResponseData response = co_await PopupManager::Instance()->WhileLoading(
      Server::Instance()->PurchaseGold(ServerModel::Instance()->Token(), _goodsId));
  if (!response.Success) co_return;
  RewardManager::Instance()->DisplayGoldEffect(_goldCount, OwnNode().Position(), false);
}

void ShopGoldGoodsContainer::BindFields(Fields& fields) { BIND(txtTitle, objGoods); }

void ShopGoldGoodsContainer::SetUp() {
  txtTitle->SetKey("COMMON_TEXT_GOLD");
  CreateGoldGoodsItems();
}

Task<> ShopGoldGoodsContainer::CreateGoldGoodsItems() {
  // Existing children count as packs already made: with two of them the loop starts at id 3, and
  // with three it does nothing, so a repeated SetUp adds no second set.
  for (int goodsId = objGoods->ChildCount() + 1; goodsId <= TotalGoodsCount; ++goodsId) {
    const Ref<Node> node =
        co_await AssetsUtil::InstantiateRetrying(ItemKey, objGoods, ItemAttempts);
    // Stopping keeps the ids without gaps. If pack 2 were skipped and pack 3 made, two children
    // would make the next call start at 3 again.
    if (!node) co_return;
    node->GetComponent<GoldGoodsItem>()->SetData(goodsId);
  }
}

}  // namespace Lumaris
