/*
 * Lists what a reward popup gave and lets the player confirm or buy the same box again. SetUp
 * fills the fixed gold and diamond entries and creates hidden tower items, then Display stores the
 * purchase id and reveals those items, so it must follow SetUp. Both buttons first fly the pending
 * currencies through RewardManager; after that one runs the close callback and the other starts a
 * purchase.
 */
#include "game/popups/rewards/PopupRewardResultView.h"

#include <algorithm>

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/rewards/RewardParser.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/lobby/shop/BoxRewardTypeExtension.h"
#include "game/lobby/towers/TowerLook.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/popups/shop/PopupRoyalGoods.h"
#include "game/popups/shop/ShopFunds.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

constexpr Vec2 TowerPictureSize{70, 70};
constexpr Vec2 CurrencyPictureSize{120, 100};

}  // namespace

void PopupRewardResultViewItem::BindFields(Fields& fields) {
  BIND(imgClassBg, imgSkillType, txtSkillCount, txtSkillName);
}

void PopupRewardResultViewItem::SetUp(EBlockSkillType type, int count) {
  // SetUpCurrency hides the class background and changes the picture size, so both are set again
  // here for an item that showed a currency before.
  imgClassBg->SetActive(true);
  TowerLook::Show(imgClassBg, imgSkillType, type);
  imgSkillType->GetRect()->SetSizeDelta(TowerPictureSize);
  txtSkillCount->SetText(Format("x{0}", count));
  txtSkillName->SetText(EBlockSkillTypeExtension::ToNameString(type));
}

void PopupRewardResultViewItem::SetUpCurrency(const std::string& spriteName,
                                              std::string_view nameKey, int count) {
  imgClassBg->SetActive(false);
  imgSkillType->SetSprite(SpriteManager::Instance()->Get(spriteName));
  imgSkillType->GetRect()->SetSizeDelta(CurrencyPictureSize);
  txtSkillCount->SetText(Format("x{0}", count));
  txtSkillName->SetText(LocaleUtil::ToLocale(nameKey));
}

void PopupRewardResultView::BindFields(Fields& fields) {
  BIND(itemTarget, objItemContainer, objDiaItem, objGoldItem, imgDiaIcon, imgGoldIcon);
  BIND(txtDiaCount, txtGoldCount, btnOk, btnOpenAgain, txtOpenAgainOldPrice, txtOpenAgainNewPrice);
}

void PopupRewardResultView::SetUp(BoxRewardType boxRewardType, std::vector<RewardData> rewards,
                                  bool repurchasable, Action closeCallback) {
  _boxRewardType = boxRewardType;
  _closeCallback = std::move(closeCallback);
  objDiaItem->SetActive(false);
  objGoldItem->SetActive(false);

  std::vector<RewardData> towers;
  // Each currency has one fixed entry, so of two Gold rewards the later count would be shown, not
  // their sum. ParseServerReward adds at most one of each.
  for (const RewardData& reward : rewards) {
    if (reward.IsTower()) {
      towers.push_back(reward);
      continue;
    }
    const bool isDia = reward.ContentsType == RewardData::EContentsType::Dia;
    (isDia ? objDiaItem : objGoldItem)->SetActive(true);
    (isDia ? txtDiaCount : txtGoldCount)->SetText(ToText(reward.Count));
  }
  // Towers that compare as equally rare keep the order they came in.
  std::ranges::stable_sort(towers, [](const RewardData& a, const RewardData& b) {
    return EBlockSkillTypeExtension::CompareRareness(a.SkillType, b.SkillType) < 0;
  });
  for (const RewardData& tower : towers) {
    _items.push_back(itemTarget.Instantiate<PopupRewardResultViewItem>(objItemContainer));
    _items.back()->SetActive(false);
    _items.back()->SetUp(tower.SkillType, tower.Count);
  }

  SetUpOpenAgain(repurchasable);
  SetButtonAction(btnOk, [this] { OnBtnOkClicked(); });
}

void PopupRewardResultView::SetUpOpenAgain(bool repurchasable) {
  // The offer needs a caller that allows it, a box type of the royal goods and a class box found
  // in Statics. If one is lacking, the button is hidden and _newPrice is left alone.
  const bool isForSale = repurchasable && BoxRewardTypeExtension::IsRoyalGoods(_boxRewardType);
  const auto box =
      isForSale ? Statics::Instance()->GetClassBoxByTypeAndUserClass(_boxRewardType) : nullptr;
  btnOpenAgain->SetActive(box != nullptr);
  if (!box) return;
  // The discounted amount is the one kept, since OnBtnOpenAgainClicked checks the player's funds
  // against it; the full price is only displayed.
  _newPrice = RewardParser::ParsePriceBnfStyle(box->DiscountPrice).second;
  txtOpenAgainOldPrice->SetText(ToText(RewardParser::ParsePriceBnfStyle(box->Price).second));
  txtOpenAgainNewPrice->SetText(ToText(_newPrice));
  SetButtonAction(btnOpenAgain, [this] { OnBtnOpenAgainClicked(); });
}

void PopupRewardResultView::Display(std::string purchaseId) {
  _purchaseId = std::move(purchaseId);
  for (const Ref<PopupRewardResultViewItem>& item : _items) item->SetActive(true);
}

void PopupRewardResultView::FlyCurrencies() {
  _hasFlown = true;
  RewardManager::Instance()->DisplayCurrencyRewards(imgDiaIcon->GetNode()->Position(),
                                                    imgGoldIcon->GetNode()->Position());
}

void PopupRewardResultView::OnBtnOkClicked() {
  FlyCurrencies();
  if (_closeCallback) _closeCallback();
}

void PopupRewardResultView::OnBtnOpenAgainClicked() {
  // Flying comes before the purchase because RewardManager keeps one amount per currency. With 50
  // gold pending, a new gain of 30 would replace it, and the 50 would not be flown.
  FlyCurrencies();
  if (_purchaseId.empty()) {
    PopupManager::Instance()->ShowAlertOneButton(
        LocaleUtil::ToLocale("POPUP_ALERT_TITLE"),
        LocaleUtil::ToLocale("UNKNOWN_ERROR") + "\n[PURCHASE_ID_NULL]");
  } else if (ShopFunds::Require(RewardParser::RewardType::dia, _newPrice)) {
    PopupRoyalGoods::Purchase(_boxRewardType, _purchaseId);
  }
}

}  // namespace Lumaris
