/*
 * Shows rewards one card at a time and then, on request or after the last of several, as a list. A
 * SetUp call stores the rewards and wires the buttons; PostOpen picks the path: close when there
 * are none, show the first card directly when there is no box, or play the box effect before it.
 * All cards share the same views, so SetContents resets them before the branch for the reward's
 * kind fills them. On closing, currency counters still held back are set running unless the list
 * has done so.
 */
#include "game/popups/rewards/PopupReward.h"

#include "base/Numbers.h"
#include "base/Text.h"
#include "engine/Random.h"
#include "engine/assets/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/assets/SpriteManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/lobby/deck/TowerProgress.h"
#include "game/lobby/towers/TowerLook.h"
#include "game/popups/rewards/PopupRewardBoxEffect.h"
#include "game/popups/rewards/PopupRewardResultView.h"
#include "game/popups/rewards/RewardManager.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

constexpr double BoxOpeningSeconds = 2.5;
// The box stays this long beside the first card, so it goes 3 seconds after its Display call has
// finished.
constexpr double BoxLingerSeconds = 0.5;

constexpr Vec2 TowerPictureSize{100, 100};
constexpr Vec2 FullGaugeSize{170, 32};
constexpr float GaugeRunSeconds = 0.5f;
constexpr Color LegendHaloColor = Color::FromHex(0xE5913B);

Sprite SpriteNamed(const std::string& name) { return SpriteManager::Instance()->Get(name); }

// The legend animation belongs to a gained tower only; a legend tower that levels up gets the
// ordinary one.
const char* AnimationOf(const RewardData& reward) {
  if (!reward.IsTower()) return "PopupReward_openDiaGold";
  const bool isGain = reward.ContentsType == PopupReward::ContentsType::TowerReward;
  return isGain && TowerLook::IsLegend(reward.SkillType) ? "PopupReward_openLegend"
                                                         : "PopupReward_open";
}

}  // namespace

void PopupReward::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(objRewardView, imgClassBg, imgReward, imgHalo, txtTitle, txtContents, txtRewardCount);
  BIND(objExp, imgSlider, imgUpgradeArrow, txtExp, btnOpen, btnOpenAll, boxEffect, resultView);
}

void PopupReward::SetUpBlockReward(std::vector<RewardData> rewards, std::string title,
                                   std::string contents) {
  SetUpRewardBox(BoxRewardType::None, std::move(rewards), "", std::move(title),
                 std::move(contents));
}

// A level-up is a single card with a count of 0. Its level is not passed in but read from the
// tower's progress when the card is shown.
void PopupReward::SetUpLevelUp(EBlockSkillType type) {
  SetUpBlockReward({{ContentsType::TowerLevelUp, type, 0}}, "", "");
}

void PopupReward::SetUpRewardBox(BoxRewardType boxType, std::vector<RewardData> rewards,
                                 std::string purchaseId, std::string title, std::string contents) {
  txtTitle->SetText(std::move(title));
  txtContents->SetText(std::move(contents));
  // The box type, rewards and purchase id must be in place before SetUpDefault, which hands them
  // to the result view and counts the rewards.
  _boxRewardType = boxType;
  _rewardInfos = std::move(rewards);
  PurchaseId = std::move(purchaseId);
  SetUpDefault();
}

void PopupReward::SetUpDefault() {
  _displayingIndex = 0;
  imgHalo->GetNode()->SetLocalRotation(Random::Visual().Range(0, 180));
  // The list cannot close the popup by itself, so it is given a callback for it.
  resultView->SetUp(_boxRewardType, _rewardInfos, !PurchaseId.empty(), [this] { ClosePopup(); });
  resultView->SetActive(false);
  SetButtonAction(btnOpen, [this] { OnBtnOpenClicked(); });
  SetButtonAction(btnOpenAll, [this] { OnBtnOpenAllClicked(); });
  // A single reward has no list to skip to.
  btnOpenAll->SetActive(_rewardInfos.size() > 1);
}

void PopupReward::PostOpen() {
  // Tested first, as DisplayNextReward would throw on an empty list.
  if (_rewardInfos.empty()) {
    ClosePopup();
  } else if (_boxRewardType == BoxRewardType::None) {
    DisplayNextReward();
  } else {
    DisplayBoxOpenEffect();
  }
}

void PopupReward::PostClose() {
  boxEffect->Dispose();
  // A single card, and the back key, pass the list by. The counters must not stay held back.
  // Once the list has flown them, what is pending belongs to the box opened again from it.
  if (resultView->HasFlownCurrencies()) return;
  const Ref<RewardManager> rewards = RewardManager::Existing();
  // The manager may be null here, so it is tested before use.
  if (rewards && rewards->HasLazyUpdateReward()) rewards->DisplayCurrencyRewards();
}

// The card is hidden already, by PreOpen.
Task<> PopupReward::DisplayBoxOpenEffect() {
  co_await boxEffect->Display(_boxRewardType);
  co_await WaitSeconds(BoxOpeningSeconds);
  // The popup may have begun to close during the wait, and then no card or sound may start.
  if (IsClosing()) co_return;
  DisplayNextReward();
  co_await WaitSeconds(BoxLingerSeconds);
  boxEffect->SetActive(false);
}

void PopupReward::DisplayNextReward() {
  objRewardView->SetActive(true);
  SoundManager::PlaySfx("sfx_ui_gettower");
  // The at call throws if the index ever runs past the rewards; OnBtnOpenClicked raises it only
  // while another reward follows.
  const RewardData& reward = _rewardInfos.at(_displayingIndex);
  DisplayPopupAnimation(AnimationOf(reward));
  SetContents(reward);
}

// With three rewards, the first two presses show the second and third card and the third press
// opens the list. The single reward is tested first, since it is also the last one and would
// otherwise lead to the list.
void PopupReward::OnBtnOpenClicked() {
  if (_rewardInfos.size() == 1) {
    ClosePopup();
  } else if (_displayingIndex + 1 == std::ssize(_rewardInfos)) {
    OnBtnOpenAllClicked();
  } else {
    ++_displayingIndex;
    DisplayNextReward();
  }
}

void PopupReward::OnBtnOpenAllClicked() {
  objRewardView->SetActive(false);
  resultView->SetActive(true);
  resultView->Display(PurchaseId);
}

void PopupReward::SetContents(const RewardData& reward) {
  // Undoes what an earlier card may have left: a legend tower colours the halo, and a tutorial
  // card shows the contents text.
  imgHalo->SetColor(Color::White());
  imgClassBg->SetActive(reward.IsTower());
  objExp->SetActive(reward.IsTower());
  txtContents->SetActive(false);
  switch (reward.ContentsType) {
    case ContentsType::TowerReward: return SetSkillRewardContents(reward.SkillType, reward.Count);
    case ContentsType::TowerLevelUp: return SetSkillLevelUpContents(reward.SkillType);
    case ContentsType::Dia:
    case ContentsType::Gold:
      return SetCurrencyRewardContents(reward.Count, reward.ContentsType == ContentsType::Dia);
  }
}

// Needs no gauge or class frame, as SetContents has hidden both for anything that is not a tower.
void PopupReward::SetCurrencyRewardContents(int count, bool isDia) {
  imgReward->SetSprite(SpriteNamed(isDia ? "lobby_shop_diamond_2" : "lobby_shop_gold_2"));
  imgReward->SetNativeSize();
  txtRewardCount->SetText(ToText(count));
  txtTitle->SetText(LocaleUtil::ToLocale(isDia ? "COMMON_TEXT_DIA" : "COMMON_TEXT_GOLD"));
}

void PopupReward::SetSkillRewardContents(EBlockSkillType type, int cards) {
  SetTowerContents(type, cards);
  if (TowerLook::IsLegend(type)) imgHalo->SetColor(LegendHaloColor);
  txtRewardCount->SetText(Format("x{0}", cards));
  if (!TutorialManager::IsTutorial) return;
  txtContents->SetActive(true);
  // In the tutorial the tower's name moves down to the contents line to make room for the tutorial
  // title. It is read back from the title, so SetTowerContents must have run and the title must
  // not be replaced before this.
  txtContents->SetText(txtTitle->GetText());
  txtTitle->SetText(LocaleUtil::ToLocale("TUTO_REWARD_TITLE"));
}

void PopupReward::SetSkillLevelUpContents(EBlockSkillType type) {
  // With nothing gained, the count and gauge start and end at the same value.
  SetTowerContents(type, 0);
  txtRewardCount->SetText(Format("Lv. {0}", TowerProgress::Of(type).Level));
}

// Takes the tower's progress as already holding the reward, and works back to the count before it.
// With 30 cards, 12 of them gained, and 50 required, the text starts at "18 / 50" and the gauge at
// 0.36 of its 170 units, about 61; they run up to 30 and 0.6, which is 102.
void PopupReward::SetTowerContents(EBlockSkillType type, int gained) {
  TowerLook::Show(imgClassBg, imgReward, type);
  imgClassBg->SetNativeSize();
  imgReward->GetRect()->SetSizeDelta(TowerPictureSize);
  txtTitle->SetText(EBlockSkillTypeExtension::ToNameString(type));

  const TowerProgress progress = TowerProgress::Of(type);
  const std::string color = progress.CanUpgrade() ? "green" : "blue";
  imgSlider->SetSprite(SpriteNamed("ui_deck_gauge_" + color));
  imgUpgradeArrow->SetSprite(SpriteNamed("ui_deck_gauge_arrow_" + color));
  imgUpgradeArrow->SetNativeSize();

  const int need = progress.Required;
  const auto gaugeAt = [this, need](float cards) {
    // Only the width follows the cards. A requirement of 0 would leave nothing to divide by, so
    // the gauge is simply full, and the text below drops its second number.
    imgSlider->GetRect()->SetSizeDelta(FullGaugeSize *
                                       Vec2(need > 0 ? InverseLerp(0, need, cards) : 1, 1));
  };
  const std::string suffix = need > 0 ? Format(" / {0}", need) : std::string();
  // Never below zero, should the account's record not hold the reward yet.
  const int before = std::max(SaturatingSubtract(progress.Cards, gained), 0);
  // The starting state is drawn at once, so the card does not open on the numbers of the one
  // before.
  txtExp->SetText(std::to_string(before) + suffix);
  gaugeAt(before);
  // A quick press can bring the next card while the last gauge is still running; that tween would
  // go on writing its own widths into the shared slider.
  KillTweens(imgSlider);
  TweenValue(imgSlider, before, progress.Cards, GaugeRunSeconds, gaugeAt);
  // A count left running by the card before ends before this one, so this one writes last.
  ProjectExtensionMethod::DisplayDigitTransition(txtExp, before, progress.Cards, GaugeRunSeconds,
                                                 {}, suffix);
}

}  // namespace Lumaris
