#include "game/popups/shop/PopupDailyGoods.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/lobby/towers/TowerLook.h"
#include "game/popups/PopupManager.h"

namespace Lumaris {
namespace {

struct RewardLook {
  float Scale;
  float CountY;
  float CountFontSize;
};

constexpr RewardLook ItemLook{1.4f, -19, 55};
constexpr RewardLook CardLook{1, 35.7f, 40};

}  // namespace

void PopupDailyGoods::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtTitle, txtRewardCount, txtPrice, imgRewardClass, imgReward, imgPurchaseType, btnBuy,
       btnClose, btnInfo);
}

void PopupDailyGoods::SetUp(int slotId, RewardParser::Reward price, RewardParser::Reward reward) {
  _slotId = slotId;
  txtTitle->SetKey("DAILY_PROMOTION");
  imgPurchaseType->SetSprite(RewardParserExtension::ToSprite(price.Type, 0));
  txtPrice->SetText(ToText(price.Count));
  SetButtonAction(btnBuy, [this] { Answer(true); });
  SetButtonAction(btnClose, [this] { Answer(false); });

  const bool isTower = reward.Type == RewardParser::RewardType::block;
  const RewardLook& look = isTower ? CardLook : ItemLook;
  imgReward->SetSprite(RewardParserExtension::ToSprite(reward.Type, reward.SubId));
  imgReward->SetNativeSize();
  imgReward->GetNode()->SetLocalScale(look.Scale);
  txtRewardCount->SetText(Format("x{0}", reward.Count));
  txtRewardCount->GetRect()->SetAnchoredPosition({0, look.CountY});
  txtRewardCount->SetFontSize(look.CountFontSize);
  imgRewardClass->SetActive(isTower);
  btnInfo->SetActive(isTower);
  if (!isTower) return;

  const auto tower = static_cast<EBlockSkillType>(reward.SubId);
  TowerLook::ShowAtNativeSize(imgRewardClass, imgReward, tower);
  SetButtonAction(btnInfo, [tower] { PopupManager::Instance()->ShowPopupSkillInfo(tower, true); });
}

void PopupDailyGoods::Answer(bool purchase) {
  AddCallbackParam("purchase", purchase);
  ClosePopup();
}

}  // namespace Lumaris
