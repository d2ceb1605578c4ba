/*
 * Fills one offer card from a payment row: the prices and discount first, then the goods parsed
 * out of its reward text. SetData lets FindBox settle _boxType and _isClassBox before anything
 * else about the goods is drawn, because ShowBox, ShowCurrencies and, on a later press,
 * ShowRewardInfo all read what it found. Whether the offer is still open comes from the server
 * model, for the darkened look as well as for a press on the buy button.
 */
#include "game/lobby/shop/LimitedGoodsItem.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/lobby/shop/OwnedLook.h"
#include "game/popups/PopupManager.h"
#include "game/popups/shop/RealMoneyGoods.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"
#include "platform/device/Device.h"

namespace Lumaris {
namespace {

using ItemKey = RewardInfo::SimpleItemKey;

void SetPicture(Ref<Image> image, std::string_view name) {
  AssetsUtil::SetSprite(
      std::move(image),
      Format("Assets/Orbitile/AA/Local/Textures/SpecialOffer/special_offer_{0}.png", name), true);
}

}  // namespace

void LimitedGoodsItem::BindFields(Fields& fields) {
  BIND(look, txtTitle, txtDiscountRate, txtOldPrice, txtPrice, txtLeftNormalItemCount,
       txtRightNormalItemCount, imgGoodsBg, imgBox, imgLeftNormalItem, imgRightNormalItemBg,
       btnRewardInfo, btnBuy);
}

void LimitedGoodsItem::SetData(const StaticPayment& payment) {
  txtPrice->SetText(StaticsExtensions::GetPriceString(payment));
  txtOldPrice->SetText(StaticsExtensions::GetOldPriceString(payment));
  txtDiscountRate->SetText(
      Format("{0}\n{1}%", LocaleUtil::ToLocale("COMMON_DISCOUNT"), payment.DcPercent));

  // A reward text that does not parse counts as an empty list, so the card falls back to its look
  // without a box.
  const RewardInfos rewards =
      RewardParser::ParseRewardBnfStyle(payment.Reward).value_or(RewardInfos());
  const auto amount = [&](ItemKey key) {
    return CountInfoExtension::ToIntValue(rewards.GetSimpleItemCount(key));
  };
  // Diamonds can come under the general key and under a store's own key. Only this device's store
  // is added to the general one, so 100 dia and 50 dia_ios show as 150 on an Apple device.
  const ItemKey storeDiamonds = Device::IsApple() ? ItemKey::dia_ios : ItemKey::dia_google;
  FindBox(rewards);
  ShowBox();
  ShowCurrencies(amount(ItemKey::gold), SaturatingAdd(amount(ItemKey::dia), amount(storeDiamonds)));
  UpdateGoodsColor();
  SetButtonAction(btnRewardInfo, [this] { ShowRewardInfo(); });
  // Holds the product name itself, since payment is only a reference and may be gone by the time
  // of a press. Enabled is read at the press, not when the card is filled.
  SetButtonAction(btnBuy, [product = payment.ProductName] {
    if (ServerModel::Instance()->UserInit.SpecialOffer.Enabled)
      RealMoneyGoods::SayUnavailable(product);
  });
}

void LimitedGoodsItem::UpdateGoodsColor() {
  look->Show(!ServerModel::Instance()->UserInit.SpecialOffer.Enabled);
}

// The first box of either kind ends the search. A class box carries its type directly as the id,
// while an ordinary box's id has to be looked up in the statics to learn the type. If that lookup
// finds nothing, the type stays None and the card is drawn as one without a box.
void LimitedGoodsItem::FindBox(const RewardInfos& rewards) {
  _boxType = BoxRewardType::None;
  for (const RewardInfo& reward : rewards) {
    const int id = CountInfo::IntValueOf(reward.BoxIdInfo);
    _isClassBox = reward.IsSimple(RewardInfo::ESimpleRewardType::ClassBox);
    if (_isClassBox) {
      _boxType = static_cast<BoxRewardType>(id);
      return;
    }
    if (!reward.IsSimple(RewardInfo::ESimpleRewardType::Box)) continue;
    if (const auto box = Statics::Instance()->GetRewardBoxById(id)) {
      _boxType = static_cast<BoxRewardType>(box->Type);
    }
    return;
  }
}

void LimitedGoodsItem::ShowBox() {
  const bool hasBox = _boxType != BoxRewardType::None;
  imgBox->SetActive(hasBox);
  btnRewardInfo->SetActive(hasBox);
  if (!hasBox) {
    txtTitle->SetKey("LOBBY_SHOP_LIMITED_PRODUCT_TITLE_DIA_GOLD_BOX");
    return SetPicture(imgGoodsBg, "bg_normal");
  }
  const int type = ToInt(_boxType);
  txtTitle->SetKey("LOBBY_SHOP_LIMITED_PRODUCT_TITLE_" +
                   Statics::Instance()->GetBoxNameByType(type));
  SetPicture(imgGoodsBg, Format("bg_box_{0}", type));
  imgBox->SetSprite(SpriteManager::Instance()->GetUiSprite(Format("reward_box_{0}", type)));
}

// Gold takes the left slot when there is some, otherwise diamonds do; the right slot appears only
// if both are above zero. So 500 gold with 20 diamonds fill both slots, while 0 gold with 20
// diamonds puts the diamonds on the left.
void LimitedGoodsItem::ShowCurrencies(int gold, int diamonds) {
  const bool hasBoth = gold > 0 && diamonds > 0;
  // The card has room for two goods, so a box beside both currencies is one too many. It is
  // logged, and the card is drawn all the same.
  if (hasBoth && _boxType != BoxRewardType::None) Log::Error("total count of item should be 2");
  imgRightNormalItemBg->SetActive(hasBoth);
  txtRightNormalItemCount->SetText(ToText(diamonds));
  if (gold <= 0 && diamonds <= 0) return;
  SetPicture(imgLeftNormalItem, gold > 0 ? "item_gold" : "item_dia");
  txtLeftNormalItemCount->SetText(ToText(gold > 0 ? gold : diamonds));
}

void LimitedGoodsItem::ShowRewardInfo() {
  Analytics::LogEvent("shop_limited_product_chest_info");
  Attribution::SendEvent("shop_limited_product_chest_info", {{"box_type", ToText(_boxType)}});
  const Ref<Statics> statics = Statics::Instance();
  const Ref<PopupManager> popups = PopupManager::Instance();
  _isClassBox ? popups->ShowPopupBoxInfo(statics->GetClassBoxByTypeAndUserClass(_boxType), false)
              : popups->ShowPopupBoxInfo(statics->GetRewardBoxByType(_boxType));
}

}  // namespace Lumaris
