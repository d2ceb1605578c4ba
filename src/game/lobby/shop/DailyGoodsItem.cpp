/*
 * Shows one slot of the daily shop and buys its good. SetData parses the slot's price and reward
 * into copies, draws them and arms the button. A click claims a free good at once and sends a
 * priced one through a popup first. ClaimItem asks the server and then redraws from the slot in
 * ServerModel, whose Enabled flag decides between for sale and sold. The copies can therefore be
 * older than the model, which matters wherever the code waits.
 */
#include "game/lobby/shop/DailyGoodsItem.h"

#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/events/LocalPushManager.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/popups/shop/ShopFunds.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

using RewardType = RewardParser::RewardType;

/// The day's gift, which the player is reminded of.
constexpr int FreeSlotId = 1;
constexpr Color SoldColor = Color::FromHex(0x878787);

struct RewardLook {
  RewardType Type;
  /// Takes the sub id.
  const char* NameKey;
  float PictureSide;
  /// Keeps the count inside the frame, clear of its outline.
  float CountY;
};

// The {0} in a key is filled with the sub id; the keys of gold and diamonds have no place for it.
// ShowReward gives a type without a row its picture's native size.
constexpr RewardLook RewardLooks[] = {
    {RewardType::gold, "COMMON_TEXT_GOLD", 100, 12},
    {RewardType::dia, "COMMON_TEXT_DIA", 100, 12},
    {RewardType::box, "DAILY_PROMOTION_BOX_NAME_{0}", 112, 12},
    {RewardType::class_box, "DAILY_PROMOTION_BOX_NAME_{0}", 112, 12},
    {RewardType::block, "DAILY_PROMOTION_TOWER_{0}", 80, 17},
};

bool IsBox(const RewardParser::Reward& reward) {
  return reward.Type == RewardType::box || reward.Type == RewardType::class_box;
}

/// The sub id, but for a reward box, whose sub id is its row: then that row's type.
int KindOf(const RewardParser::Reward& reward) {
  // A class box with sub id 3 is of kind 3, while a reward box with sub id 3 is of whatever type
  // row 3 holds, or None if there is no such row.
  if (reward.Type != RewardType::box) return reward.SubId;
  const auto box = Statics::Instance()->GetRewardBoxById(reward.SubId);
  return box ? box->Type : ToInt(BoxRewardType::None);
}

const Models::DailyShop& Shop() { return ServerModel::Instance()->UserInit.DailyShop; }

}  // namespace

void DailyGoodsItem::BindFields(Fields& fields) {
  BIND(imgBg, imgTowerBg, imgTowerItemBg, imgReward, imgPurchaseType, imgCheck, txtGoodsName,
       txtRewardCount, txtPrice, btnBuy);
}

void DailyGoodsItem::SetData(int slotId) {
  const auto slot = Shop().GetSlotById(slotId);
  if (!slot) return Log::Error("slotData is null - id : {0}", slotId);

  // Has to be set before the drawing below, because IsForSale looks the slot up by it.
  _slotId = slotId;
  const auto prices = RewardParser::Parse(slot->Price);
  const auto rewards = RewardParser::Parse(slot->Reward);
  // Parsing may give nothing or an empty list, and either would leave no first entry to read.
  if (!prices || prices->empty() || !rewards || rewards->empty()) {
    Log::Error("{}", prices ? "rewardInfo is wrong" : "priceInfo is wrong");
    txtPrice->SetKey("DAILY_GOODS_ITEM_ERROR");
    // An earlier day's good must not be bought through this slot.
    return RemoveButtonAction(btnBuy);
  }

  // Only the first entry of each list is used: a slot has one price and one good.
  _priceInfo = prices->front();
  _rewardInfo = rewards->front();
  imgPurchaseType->SetSprite(RewardParserExtension::ToSprite(_priceInfo.Type, 0));
  txtPrice->SetText(ToText(_priceInfo.Count));
  // A price of 0 marks the free good here, and again in the click, where it skips the popup.
  if (_priceInfo.Count == 0) txtPrice->SetKey("COMMON_TEXT_FREE");
  ShowReward();
  UpdateItemUi();
  // Armed for a sold good too; the click itself checks whether it is still for sale.
  SetButtonAction(btnBuy, [this] { OnBtnBuyClicked(); });
  UpdateLocalPushStatus();
}

void DailyGoodsItem::ShowReward() {
  const bool isTower = _rewardInfo.Type == RewardType::block;
  // The picture goes by the kind, which for a reward box is its row's type, whereas the name key
  // below takes the sub id itself.
  imgReward->SetSprite(RewardParserExtension::ToSprite(_rewardInfo.Type, KindOf(_rewardInfo)));
  imgTowerItemBg->SetActive(isTower);
  txtRewardCount->SetText(Format("x{0}", _rewardInfo.Count));

  const RewardLook* look = std::ranges::find(RewardLooks, _rewardInfo.Type, &RewardLook::Type);
  if (look == std::end(RewardLooks)) {
    imgReward->SetNativeSize();
    return txtRewardCount->GetRect()->SetAnchoredPosition({0, 0});
  }
  // Only towers have a rareness of their own; other goods get the frame of a normal one.
  imgTowerBg->SetSprite(EBlockSkillTypeExtension::ToUiSprite(
      isTower ? EBlockSkillTypeExtension::ToRareness(_rewardInfo.SubId)
              : EBlockSkillRareness::Normal));
  txtGoodsName->SetKey(Format(look->NameKey, _rewardInfo.SubId));
  imgReward->GetRect()->SetSize(Vec2(look->PictureSide));
  txtRewardCount->GetRect()->SetAnchoredPosition({0, look->CountY});
}

void DailyGoodsItem::UpdateItemUi() {
  const bool isForSale = IsForSale();
  for (const Ref<Graphic>& part : std::initializer_list<Ref<Graphic>>{
           imgBg, imgTowerBg, imgReward, imgPurchaseType, txtGoodsName, txtRewardCount, txtPrice}) {
    part->SetColor(isForSale ? Color::White() : SoldColor);
  }
  imgCheck->SetActive(!isForSale);
}

// Read from the model on each call, so a claim's effect shows at the next redraw. A slot that no
// longer exists counts as sold.
bool DailyGoodsItem::IsForSale() const {
  const auto slot = Shop().GetSlotById(_slotId);
  return slot && slot->Enabled;
}

void DailyGoodsItem::OnBtnBuyClicked() {
  if (!IsForSale()) return;
  EventParameters details{{"type", ToText(_rewardInfo.Type)}};
  if (IsBox(_rewardInfo)) details.emplace_back("box_type", ToText(_rewardInfo.SubId));
  if (_rewardInfo.Type == RewardType::block) {
    details.emplace_back("block_type", ToText(_rewardInfo.SubId));
  }
  // Sent on the click, before any popup or check of funds, so these events count interest and not
  // purchases.
  Analytics::LogEvent("shop_daily");
  Attribution::SendEvent("shop_daily", details);
  _priceInfo.Count == 0 ? ClaimItem() : DisplayPopup();
}

Task<> DailyGoodsItem::DisplayPopup() {
  // The shop may be renewed behind the popup, and the player agreed only to the good that it shows.
  const auto claim = [this, shopId = Shop().ShopId] {
    // The id was copied when the popup was asked for. If the shop has gone from 7 to 8 by the time
    // the player agrees, nothing is claimed.
    if (Shop().ShopId == shopId) ClaimItem();
  };
  const Ref<PopupManager> popups = PopupManager::Instance();
  if (IsBox(_rewardInfo)) {
    // The box popup is handed the claim to run, while the other one reports the player's choice
    // when it closes.
    popups->ShowPopupDailyGoodsBox(_priceInfo, _rewardInfo, Guarded(this, claim));
    co_return;
  }
  const Ref<PopupBase> popup =
      co_await popups->ShowPopupDailyGoods(_slotId, _priceInfo, _rewardInfo);
  // A result without a purchase entry counts as a refusal.
  if ((co_await PopupBase::AwaitClosed(popup)).Get("purchase", false)) claim();
}

Task<> DailyGoodsItem::ClaimItem() {
  if (!ShopFunds::Require(_priceInfo.Type, _priceInfo.Count) || _isClaiming) co_return;
  // SetData may put another good into this slot during the wait, and the player must be shown the
  // one that was bought.
  const RewardParser::Reward reward = _rewardInfo;
  // Holds off a second claim until this one returns, whether it was accepted or refused.
  const ScopedFlag claiming(_isClaiming);
  const ResponseData response = co_await PopupManager::Instance()->WhileLoading(
      Server::Instance()->DailyShopClaim(ServerModel::Instance()->Token(), _slotId, Shop().ShopId));
  // A refusal brings the shop as the backend has it: bought already, it shows so.
  if (!response.Success) co_return UpdateItemUi();

  RewardManager::Instance()->ReadyForCurrencyReward();
  // Not awaited, so the slot turns grey while the reward is still being shown.
  DisplayReward(reward);
  UpdateItemUi();
  UpdateLocalPushStatus();
}

// Takes the reward by value, because it runs on after ClaimItem and its local copy are gone.
Task<> DailyGoodsItem::DisplayReward(RewardParser::Reward reward) {
  const Ref<RewardManager> rewards = RewardManager::Instance();
  const Vec3 start = btnBuy->GetNode()->Position();
  if (reward.Type == RewardType::gold) {
    rewards->DisplayGoldEffect(reward.Count, start, true);
  } else if (reward.Type == RewardType::dia) {
    rewards->DisplayDiaEffect(reward.Count, start, true);
  } else if (IsBox(reward)) {
    // The kind is needed here and not the sub id, which for a reward box is only a row number.
    co_await rewards->DisplayBoxReward(static_cast<BoxRewardType>(KindOf(reward)), "");
  } else if (reward.Type == RewardType::block) {
    const RewardData cards{RewardData::EContentsType::TowerReward,
                           EBlockSkillTypeExtension::FromId(reward.SubId), reward.Count};
    co_await rewards->DisplayBlockReward({cards});
  }
}

void DailyGoodsItem::UpdateLocalPushStatus() {
  // Called when the slot is filled and again after a claim, so the reminder is renewed both times;
  // the other slots have none.
  if (_slotId == FreeSlotId) LocalPushManager::Instance()->AddDailyFreeRewardLocalPush();
}

}  // namespace Lumaris
