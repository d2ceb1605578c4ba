/*
 * Shows a row of boxes, one for each item in the layout, picked by box type and the player's
 * class. The container's SetUp looks up each box and hands it to its item, which keeps a shared
 * pointer to it, sizes itself by the box type and opens the box's popup on a tap. The item's tap
 * handler reads that kept box, so SetUp has to come before any purchase.
 */
#include "game/lobby/shop/ShopRoyalGoodsContainer.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/popups/PopupManager.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

struct OfferLook {
  Vec2 Size;
  float IconSide;
};

constexpr OfferLook UsualLook{{210, 297}, 144};
constexpr OfferLook OriginLook{{470, 297}, 160};

}  // namespace

void RoyalGoodsItem::BindFields(Fields& fields) {
  BIND(btnBuy, imgBoxBg, imgBoxIcon, txtGoodsName, txtDiaCount);
}

void RoyalGoodsItem::SetUp(std::shared_ptr<StaticClassBox> classBox) {
  _targetClassBox = std::move(classBox);
  // A null box only changes the price text; sizes, picture and name stay as they were.
  if (!_targetClassBox) return txtDiaCount->SetText("ERROR");

  const StaticClassBox& box = *_targetClassBox;
  // An Origin box gets a 470 by 297 card with an icon of 160; the other types get 210 by 297 with
  // 144.
  const OfferLook& look = box.Type == ToInt(BoxRewardType::Origin) ? OriginLook : UsualLook;
  btnBuy->GetRect()->SetSize(look.Size);
  imgBoxBg->GetRect()->SetSize(look.Size);
  imgBoxIcon->GetRect()->SetSize(Vec2(look.IconSide));
  imgBoxIcon->SetSprite(SpriteManager::Instance()->GetUiSprite(Format("reward_box_{0}", box.Type)));
  txtGoodsName->SetKey("COMMON_BOX_NAME_" + box.Name);
  txtDiaCount->SetText(ToText(RewardParser::ParsePriceBnfStyle(box.Price).second));
  SetButtonAction(btnBuy, [this] { OnBtnBuyClicked(); });
}

void RoyalGoodsItem::OnBtnBuyClicked() {
  if (!_targetClassBox) return;
  Analytics::LogEvent("shop_galaxy_chest");
  Attribution::SendEvent("shop_galaxy_chest", {{"id", ToText(_targetClassBox->Id)}});
  PopupManager::Instance()->ShowPopupBoxInfo(_targetClassBox, true);
}

void ShopRoyalGoodsContainer::BindFields(Fields& fields) {
  BIND(txtTitle, royalGoodsItems, btnProbability);
}

void ShopRoyalGoodsContainer::SetUp() {
  txtTitle->SetKey("ROYAL_BOX_NAME");
  const int userClass = ServerModel::Instance()->UserInit.Attr.Currency.Lv();
  // The position in the list decides the type: the first item asks for type 1, the third for type
  // 3. The order in the layout must therefore follow the values of BoxRewardType.
  for (int number = 1; const auto& item : royalGoodsItems) {
    const auto type = static_cast<BoxRewardType>(number++);
    const auto box = Statics::Instance()->GetClassBoxByTypeAndUserClass(type, userClass);
    if (!box) {
      // A missing box ends the whole set-up, so the later items and the probability button stay as
      // they were.
      return Log::Error("Statics::ClassBox doesn't have type - {0}, class - {1}", ToText(type),
                        userClass);
    }
    item->SetUp(box);
  }
  SetButtonAction(
      btnProbability, [] { PopupManager::Instance()->ShowPopupRoyalBoxProbability(); },
      ButtonType::Select);
}

}  // namespace Lumaris
