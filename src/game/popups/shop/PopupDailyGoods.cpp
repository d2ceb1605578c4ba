/*
 * Shows one good with its price and turns a press on buy or close into a true or false answer.
 * SetUp first fills what all rewards share, then lets LookOf pick the size and place of the
 * picture and its count, and last gives a tower its own pictures and an info button.
 */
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

// LookOf hands out the addresses of these two constants and SetUp compares with the address of
// ItemLook, so a look must not be passed on as a copy.
constexpr RewardLook ItemLook{1.4f, -19, 55};
constexpr RewardLook CardLook{1, 35.7f, 40};

/// Rewards of other types keep the template's look.
const RewardLook* LookOf(RewardParser::RewardType type) {
  using enum RewardParser::RewardType;
  switch (type) {
    case gold:
    case dia:
    case box:
    case class_box: return &ItemLook;
    case block: return &CardLook;
    default: return nullptr;
  }
}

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
  SetButtonAction(btnBuy, [this] { Answer("purchase", true); });
  SetButtonAction(btnClose, [this] { Answer("purchase", false); });

  imgReward->SetSprite(RewardParserExtension::ToSprite(reward.Type, reward.SubId));
  imgReward->SetNativeSize();
  txtRewardCount->SetText(Format("x{0}", reward.Count));
  // A reward of 500 gold, for example, shows x500 at y -19 in size 55, under a picture scaled by
  // 1.4.
  const RewardLook* look = LookOf(reward.Type);
  if (look) {
    imgReward->GetNode()->SetLocalScale(look->Scale);
    txtRewardCount->GetRect()->SetAnchoredPosition({0, look->CountY});
    txtRewardCount->SetFontSize(look->CountFontSize);
  }
  if (look == &ItemLook) imgRewardClass->SetActive(false);
  // For anything but a tower the button stays, as the template shows it, without an action.
  if (reward.Type != RewardParser::RewardType::block) return;

  const auto tower = EBlockSkillTypeExtension::FromId(reward.SubId);
  imgRewardClass->SetActive(true);
  TowerLook::ShowAtNativeSize(imgRewardClass, imgReward, tower);
  // The closure holds the tower itself, since `reward` is gone once SetUp returns.
  SetButtonAction(btnInfo, [tower] { PopupManager::Instance()->ShowPopupSkillInfo(tower, true); });
}

}  // namespace Lumaris
