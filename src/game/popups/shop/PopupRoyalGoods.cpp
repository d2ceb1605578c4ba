/*
 * Shows a box's contents above one main button, whose look and action depend on the SetUp method
 * that was called. These methods set the button's look first and end in SetUpDefault, which wires
 * the buttons and fills the contents. A purchase is static and runs apart from the popup that
 * started it, since it closes all popups before it shows the opened box. An ad box goes through
 * AdManager and a claim on the server instead, and reports back by a callback parameter.
 */
#include "game/popups/shop/PopupRoyalGoods.h"

#include "base/Log.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/AdManager.h"
#include "game/data/statics/Statics.h"
#include "game/events/UserDataManager.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/popups/shop/RoyalRewardInfo.h"
#include "game/popups/shop/ShopFunds.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {

/// The look of the button's text.
struct PopupRoyalGoods::Label {
  float FontSize;
  Vec2 Position;
  float Width;
};

namespace {

using RewardType = RewardParser::RewardType;

constexpr float PriceFontSize = 35;
constexpr float WordFontSize = 30;
// Moves the text 23 to the side to make room for the currency icon.
constexpr Vec2 BesideIcon{23, 5};
constexpr Vec2 Centred{0, 5};
/// A box shown only for what it holds sits its word a little lower.
constexpr Vec2 CentredForInfo{0, 5.4f};
constexpr float NarrowLabel = 95;
constexpr float WideLabel = 150;
constexpr float RowsYUnderGold = -58;
constexpr float RowsYAlone = -14.5f;
constexpr float NoticeSeconds = 2;

}  // namespace

void PopupRoyalGoods::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtTitle, txtGoldCount, txtPrice, objGold, objTowerRewards, rewardInfos, imgDividingLine,
       imgBoxIcon, imgBtnBuy, imgBtnPayingTypeIcon, imgBtnAdIcon, btnHideTowerInfo, btnBuy,
       btnClose, btnTypeSprites);
}

// The main button closes the popup by default, and an `action` then takes the place of that.
// Without a box the `action` is dropped, so the button can't buy or open anything, and the OK
// label covers the look that the caller has set.
template <typename BoxRow>
void PopupRoyalGoods::SetUpDefault(const std::shared_ptr<BoxRow>& box, Action action) {
  SetButtonAction(btnHideTowerInfo, [this] { HideTowerInfo(); });
  SetButtonAction(btnClose, [this] { OnBtnCloseClicked(); });
  SetCloseButton(btnBuy);
  if (!box) {
    Log::Error("The box popup was opened without a box");
    ShowOkLabel();
    return ShowContents({});
  }

  if (action) SetButtonAction(btnBuy, std::move(action));
  // The handlers for buying, closing and the background go by this type. Without a box it stays
  // None, so none of them takes the popup for an ad box.
  _boxRewardType = static_cast<BoxRewardType>(box->Type);
  imgBoxIcon->SetSprite(
      SpriteManager::Instance()->GetUiSprite(Format("reward_box_{0}", box->Type)));
  imgBoxIcon->GetRect()->SetAnchoredPosition(GetBoxIconPosition(_boxRewardType));
  txtTitle->SetKey("COMMON_BOX_NAME_" + box->Name);
  // Rewards that don't parse are shown as an empty box.
  RewardInfos rewards = RewardParser::ParseRewardBnfStyle(box->Rewards).value_or(RewardInfos());
  rewards.SetReferenceStatic(box);
  ShowContents(rewards);
}

// A missing box is caught here as well as in SetUpDefault, because the price is read from it
// before that call.
void PopupRoyalGoods::SetUpClassBoxInfo(std::shared_ptr<StaticClassBox> box, bool purchasable) {
  if (!box || !purchasable) {
    ShowOkLabel();
    return SetUpDefault(box);
  }
  const auto [currency, price] = RewardParser::ParsePriceBnfStyle(box->Price);
  _payingType = currency == "gold" ? RewardType::gold : RewardType::dia;
  _price = price;
  // A price in another currency is shown without an icon.
  const bool hasIcon = currency == "gold" || currency == "dia";
  ShowLabel(ToText(price), {PriceFontSize, BesideIcon, NarrowLabel},
            hasIcon ? RewardParserExtension::ToSprite(_payingType, 0) : Sprite());
  SetUpDefault(box, [this] { OnBtnBuyClicked(); });
}

// A box that can't be opened is shown like a class box that isn't for sale, with its contents and
// an OK button.
void PopupRoyalGoods::SetUpCoopBoxInfo(std::shared_ptr<StaticClassBox> box, bool openable) {
  if (!openable) return SetUpClassBoxInfo(std::move(box), false);
  ShowLabel(LocaleUtil::ToLocale("POPUP_OPEN"), {WordFontSize, Centred, NarrowLabel});
  SetUpDefault(box, [this] { Answer(CallbackParamsCoopBoxOpen, true); });
}

// The counterpart of ShowLabel: it hides the text and the currency icon and shows the ad icon on
// the second sprite. ShowLabel sets all four back, so a missing box still ends with a complete OK
// button.
void PopupRoyalGoods::SetUpAdBox(std::shared_ptr<StaticRewardBox> box) {
  txtPrice->SetActive(false);
  imgBtnPayingTypeIcon->SetActive(false);
  imgBtnAdIcon->SetActive(true);
  imgBtnBuy->SetSprite(btnTypeSprites.at(1));
  SetUpDefault(box, [this] { ShowSupportAd(); });
}

void PopupRoyalGoods::SetUpRewardBoxInfo(std::shared_ptr<StaticRewardBox> box) {
  ShowLabel(LocaleUtil::ToLocale("POPUP_BTN_OK"), {WordFontSize, CentredForInfo, WideLabel});
  SetUpDefault(box);
}

// A class_box takes SubId as the box type and finds the row for the player's class, while a box
// takes it as the row's id. Any other type finds no row, and then `onBuy` isn't wired to the
// button.
void PopupRoyalGoods::SetUpDailyGoodsBox(RewardParser::Reward price, RewardParser::Reward reward,
                                         Action onBuy) {
  // A count of 0 shows the word for free in size 30, any other the number in size 35; both sit
  // beside the icon.
  const bool isFree = price.Count == 0;
  ShowLabel(isFree ? LocaleUtil::ToLocale("COMMON_TEXT_FREE") : ToText(price.Count),
            {isFree ? WordFontSize : PriceFontSize, BesideIcon, NarrowLabel},
            RewardParserExtension::ToSprite(price.Type, 0));
  // The check drops a press during the close, which would otherwise call `onBuy` again. The
  // closure keeps its own copy of `onBuy`, as the parameter ends with this method.
  const Action buy = [this, onBuy] {
    if (IsClosing()) return;
    ClosePopup();
    onBuy();
  };
  const Ref<Statics> statics = Statics::Instance();
  if (reward.Type == RewardType::class_box) {
    const auto type = static_cast<BoxRewardType>(reward.SubId);
    return SetUpDefault(statics->GetClassBoxByTypeAndUserClass(type), buy);
  }
  SetUpDefault(reward.Type == RewardType::box ? statics->GetRewardBoxById(reward.SubId) : nullptr,
               buy);
}

Task<> PopupRoyalGoods::Purchase(BoxRewardType type, std::string openAgainId) {
  return Spawn(Owner::Run(), [&] { return RunPurchase(type, std::move(openAgainId)); });
}

// Both arguments are taken by value, because the coroutine can outlive the call that started it.
Task<> PopupRoyalGoods::RunPurchase(BoxRewardType type, std::string openAgainId) {
  if (_isPurchasing) co_return;
  const auto box = Statics::Instance()->GetClassBoxByTypeAndUserClass(type);
  if (!box) co_return Log::Error("The player's class has no box of type {}", ToInt(type));

  // Raised before the first co_await, so that a second call finds it however soon it comes. The
  // early co_return below lowers it with the scope.
  ScopedFlag purchasing(_isPurchasing);
  // A box opened again sends the last one's currencies flying to the top bar as it asks; this
  // answer would end their flight on its own box's total, which then counted back down as its
  // own flight began.
  co_await RewardManager::Instance()->AwaitLanding();
  const Ref<PopupManager> popups = PopupManager::Instance();
  const ResponseData response = co_await popups->WhileLoading(
      Server::Instance()->PurchaseBox(ServerModel::Instance()->Token(), box->Name, openAgainId));
  if (!response.Success)
    co_return popups->ShowNotification(LocaleUtil::ToLocale(response.Message), NoticeSeconds);

  // The server has agreed by now. The reward is shown only after the last popup has closed.
  RewardManager::Instance()->ReadyForCurrencyReward();
  popups->CloseAllPopup();
  co_await popups->AwaitAllPopupClosed();
  // Lowered before the box is shown, so that a purchase asked for while DisplayBoxReward still
  // runs isn't dropped by the check at the top.
  purchasing.Release();
  co_await RewardManager::Instance()->DisplayBoxReward(
      type, response.ResponseModels.GetText("last_purchased_box_id"));
}

// Makes one group from each reward that has sampling targets, under the rareness of its first
// tower. A tower of another rareness is logged but stays in: towers of rareness 2, 2 and 3 all
// come out under 2.
PopupRoyalGoods::SampleGroups PopupRoyalGoods::GetSamplingData(const RewardInfos& rewards) {
  SampleGroups groups;
  for (const RewardInfo& reward : rewards) {
    if (reward.SamplingTargets.empty()) continue;
    auto groupRareness = EBlockSkillRareness::NotDefined;
    std::vector<RewardInfo> towers;
    for (const RewardInfo& target : reward.SamplingTargets) {
      if (!target.IsSimple(RewardInfo::ESimpleRewardType::Block)) continue;
      towers.push_back(target);
      const EBlockSkillRareness rareness =
          EBlockSkillTypeExtension::ToRareness(CountInfo::IntValueOf(target.BlockId));
      if (groupRareness == EBlockSkillRareness::NotDefined) groupRareness = rareness;
      if (rareness != groupRareness) {
        Log::Error("sampling data has different rareness item in sampling group");
      }
    }
    // Of two groups with the same rareness the first is kept, and the later one is only logged.
    if (!groups.emplace(groupRareness, std::move(towers)).second) {
      Log::Error("sampling data - Duplicate rareness");
    }
  }
  return groups;
}

// The range test relies on the order of BoxRewardType: a type added between SeasonDisaster and
// SpecialOfferHeatwave gets 322 too.
Vec2 PopupRoyalGoods::GetBoxIconPosition(BoxRewardType type) {
  const bool standsHigher =
      type == BoxRewardType::DailyLegend ||
      (type >= BoxRewardType::SeasonDisaster && type <= BoxRewardType::SpecialOfferHeatwave);
  return {0, standsHigher ? 322 : 312};
}

// A press beside an ad box does nothing, because closing here would skip the reset in
// OnBtnCloseClicked.
void PopupRoyalGoods::OnDimmedBgClicked() {
  if (_boxRewardType != BoxRewardType::SupportAd) ClosePopup();
}

void PopupRoyalGoods::ShowContents(const RewardInfos& rewards) {
  const CountInfoPtr gold = rewards.GetSimpleItemCount(RewardInfo::SimpleItemKey::gold);
  const bool hasGold = gold && gold->HasItem();
  RoyalRewardInfo::SetItemCount(*objGold, *txtGoldCount, gold, "");
  objTowerRewards->SetAnchoredPosition({0, hasGold ? RowsYUnderGold : RowsYAlone});
  imgDividingLine->SetActive(hasGold);

  SampleGroups groups = GetSamplingData(rewards);
  // Two passes are needed, since SetUp takes a row's index among the shown rows and their total.
  // If only rareness 1 and 3 hold something, rewardInfos 0 and 2 are set up with index 0 and 1 of
  // 2.
  std::vector<EBlockSkillRareness> listed;
  for (int row = 0; row < std::ssize(rewardInfos); ++row) {
    // Row 0 stands for the rareness of value 1, so rewardInfos must follow the enum's order.
    const auto rareness = static_cast<EBlockSkillRareness>(row + 1);
    const CountInfoPtr cards =
        rewards.GetRarenessItemExpCount(RoyalRewardInfo::KeyOf(rareness)).second;
    if (groups.contains(rareness) || (cards && cards->HasItem())) listed.push_back(rareness);
    rewardInfos[row]->SetActive(false);
  }
  for (int index = 0; const EBlockSkillRareness rareness : listed) {
    // The lookup in `groups` adds an empty list for a rareness that has cards but no sampled
    // towers.
    rewardInfos[ToInt(rareness) - 1]->SetUp(rareness, rewards, groups[rareness], index++,
                                            std::ssize(listed));
  }
}

// An empty `currencyIcon` hides the icon, so the words for open and OK stand alone.
void PopupRoyalGoods::ShowLabel(std::string text, const Label& label, Sprite currencyIcon) {
  txtPrice->SetActive(true);
  txtPrice->SetText(std::move(text));
  txtPrice->SetFontSize(label.FontSize);
  txtPrice->GetRect()->SetAnchoredPosition(label.Position);
  txtPrice->GetRect()->SetWidth(label.Width);
  imgBtnPayingTypeIcon->SetActive(static_cast<bool>(currencyIcon));
  imgBtnPayingTypeIcon->SetSprite(std::move(currencyIcon));
  imgBtnAdIcon->SetActive(false);
  imgBtnBuy->SetSprite(btnTypeSprites.at(0));
}

void PopupRoyalGoods::ShowOkLabel() {
  ShowLabel(LocaleUtil::ToLocale("POPUP_BTN_OK"), {WordFontSize, Centred, WideLabel});
}

void PopupRoyalGoods::HideTowerInfo() {
  ObserverManager::Instance()->Notify(EObserverKey::LobbyShopRoyalGoodsHideTowerInfo);
}

// The popup isn't closed here: RunPurchase closes it with the others after a success, so a refusal
// leaves it open.
void PopupRoyalGoods::OnBtnBuyClicked() {
  // A box priced in gold is checked against the gold, so that its lack is explained here.
  if (!IsClosing() && ShopFunds::Require(_payingType, _price)) Purchase(_boxRewardType, "");
}

void PopupRoyalGoods::OnBtnCloseClicked() {
  if (_boxRewardType == BoxRewardType::SupportAd) {
    UserDataManager::Instance()->ResetSupportAdRewardBoxPercentage();
  }
  ClosePopup();
  // A press on the box's open during the close opens nothing.
  TakeAsDismissed();
}

Task<> PopupRoyalGoods::ShowSupportAd() {
  if (IsClosing()) co_return;
  // The reset comes before the ad, so it holds even if Watch yields false and nothing is claimed.
  UserDataManager::Instance()->ResetSupportAdRewardBoxPercentage();
  if (co_await AdManager::Instance()->Watch(AdManager::EPlacement::AdBox)) co_await ClaimAdReward();
}

// The parameter is added before the close begins, so that it is there when the popup ends. A
// failed claim adds nothing and leaves the popup open.
Task<> PopupRoyalGoods::ClaimAdReward() {
  const ResponseData response = co_await PopupManager::Instance()->WhileLoading(
      Server::Instance()->AttrAdsClaim(ServerModel::Instance()->Token(), ToInt(EAdType::AdBox)));
  if (!response.Success) co_return;
  AddCallbackParam(CallbackParamsAdClaimed, true);
  ClosePopup();
}

}  // namespace Lumaris
