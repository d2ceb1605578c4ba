/*
 * Fills the diamond packs from the payment rows of that type, matching rows to the bound items by
 * position. ShopDiaGoodsContainer decides which items are visible, and each DiaGoodsItem draws its
 * own row and answers a press on its node.
 */
#include "game/lobby/shop/ShopDiaGoodsContainer.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/popups/shop/RealMoneyGoods.h"

namespace Lumaris {

void DiaGoodsItem::BindFields(Fields& fields) { BIND(txtDiaCount, txtPrice, imgReward); }

void DiaGoodsItem::SetUp(int index, const StaticPayment& payment) {
  const auto rewards = RewardParser::ParseRewardBnfStyle(payment.Reward);
  // A reward that does not parse, or does not reduce to a simple one, hands on a null count; the
  // picture and price are set regardless.
  const auto diamonds = rewards ? rewards->ToSimpleReward() : std::nullopt;
  txtDiaCount->SetText(CountInfoExtension::ToStringValue(diamonds ? diamonds->CountInfo : nullptr));
  imgReward->SetSprite(
      SpriteManager::Instance()->GetUiSprite(Format("lobby_shop_diamond_{0}", index)));
  // Comes after the sprite, because the native size is taken from it.
  imgReward->SetNativeSize();
  txtPrice->SetText(StaticsExtensions::GetPriceString(payment));
  SetButtonAction(GetNode()->GetComponent<Button>(),
                  [product = payment.ProductName] { RealMoneyGoods::SayUnavailable(product); });
}

void ShopDiaGoodsContainer::BindFields(Fields& fields) { BIND(txtTitle, diaGoodsItems); }

void ShopDiaGoodsContainer::SetUp() {
  txtTitle->SetKey("COMMON_TEXT_DIA");
  const auto packs = Statics::Instance()->GetPaymentByType(StaticPayment::PaymentType::DiaGoods);
  // A wrong count is only logged. With four rows and six items, the first four are filled and the
  // last two hidden; rows beyond the items are left out.
  if (std::ssize(packs) != DiaGoodsItemCount) {
    Log::Warning("스태틱 페이먼트 시트에 다이아 상품 개수[{0}가 기대한 값[6] 와 다릅니다.",
                 packs.size());
  }
  // A pack that the sheet lacks is not shown at all, rather than with another day's figures.
  for (int i = 0; i < std::ssize(diaGoodsItems); ++i) {
    diaGoodsItems[i]->SetActive(i < std::ssize(packs));
    if (i < std::ssize(packs)) diaGoodsItems[i]->SetUp(i, *packs[i]);
  }
}

}  // namespace Lumaris
