/*
 * Shows one tower property as an icon, a title and a value, and can mark on that value what a
 * tower level or a block level adds. A setter stores the data and writes the plain text; ShowView
 * then rewrites the text from the stored data on each change of view. The galaxy power marks are
 * switched separately by ShowGalaxyPower and can show over any view.
 */
#include "game/popups/towers/SkillInfoItem.h"

#include "base/Log.h"
#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/locale/LocaleUtil.h"

namespace Lumaris {
namespace {

constexpr Vec2 FilledSize{282, 82};
constexpr Vec2 BlankSize{276, 76};
constexpr Vec2 ValuePosition{35.5f, -11};
constexpr Vec2 ActivationPosition{0, 3};

/// "1.2s" and "-0.1" give "1.2s" and a coloured "- 0.1s".
std::string MarkChange(const std::string& value, const std::string& change,
                       std::string_view colour) {
  // Split into whole code points, so a unit outside ASCII is not cut in the middle of its bytes.
  const std::u32string letters = ToUtf32(value);
  // The unit is the last character if that is not a digit: "120" has none, so a change of "10"
  // gives "120" and a coloured "+ 10".
  const std::string unit = letters.empty() || IsDigit(letters.back()) ? "" : ToUtf8(letters.back());
  const std::string amount = change.starts_with('-') ? "- " + change.substr(1) : "+ " + change;
  return Format("{0} <color=\"{1}\">{2}{3}</color>", value, colour, amount, unit);
}

}  // namespace

void SkillInfoItem::BindFields(Fields& fields) {
  BIND(animator, imgBg, imgInnerBg, imgIcon, imgGalaxyPowerBg, imgGalaxyPower, txtTitle,
       txtContents, objLevelUp, objTowerUpgrade, bgSprites, skillInfoTypeIconNormalSprites,
       skillInfoTypeIconSpecialSprites);
}

void SkillInfoItem::SetDefaultData(ESkillInfoType type, ItemData data, bool hasGalaxyPowerBuff) {
  SetSpecialAbilityData(type, GetTitleText(type), std::move(data), hasGalaxyPowerBuff);
}

void SkillInfoItem::SetSpecialAbilityData(ESkillInfoType type, std::string title, ItemData data,
                                          bool hasGalaxyPowerBuff) {
  // A reused row must not keep the mark of the property it showed before.
  ShowGalaxyPower(false);
  // The flag may change only after the marks are hidden: ShowGalaxyPower does nothing when it is
  // false, so the old marks would stay on.
  _data = std::move(data);
  _hasGalaxyPowerBuff = hasGalaxyPowerBuff;
  _gpSkillActivation = false;
  SetFilled(type != ESkillInfoType::NotDefined);
  txtTitle->SetText(std::move(title));
  txtContents->SetText(_data.Current);
  // Alignment and position are set each time, because an item that last showed the activation text
  // was centred and moved.
  txtContents->SetAlignment(ETextAlign::Left);
  txtContents->GetRect()->SetAnchoredPosition(ValuePosition);
  // A blank row has no icon, and going on with its -1 would log an error.
  if (type == ESkillInfoType::NotDefined) return;

  const bool isSpecial = type >= ESkillInfoType::SpecialTypeStart;
  const auto& icons = isSpecial ? skillInfoTypeIconSpecialSprites : skillInfoTypeIconNormalSprites;
  // Each icon list starts at 0: AttackSpeed (2) is normal icon 2, and Coin (20) is special icon 20
  // - 11 = 9.
  const int index = ToInt(type) - (isSpecial ? ToInt(ESkillInfoType::SpecialTypeStart) : 0);
  const bool hasIcon = index >= 0 && index < std::ssize(icons);
  if (!hasIcon) Log::Error("There is no icon for the tower property kind {}", ToInt(type));
  imgIcon->SetSprite(hasIcon ? icons[index] : Sprite());
  imgIcon->SetNativeSize();
}

// Sets the row up as blank, which hides the text, and leaves it to ShowGalaxyPower to switch the
// text together with the marks.
void SkillInfoItem::SetGalaxyPowerSkillActivationData() {
  SetSpecialAbilityData(ESkillInfoType::NotDefined, "",
                        {.Current = LocaleUtil::ToLocale("BLOCK_INFO_TARGET_SKILL_ACTIVATION")},
                        true);
  // Must follow the call above, which resets this flag, the alignment and the position.
  _gpSkillActivation = true;
  txtContents->SetAlignment(ETextAlign::Center);
  txtContents->GetRect()->SetAnchoredPosition(ActivationPosition);
}

std::string SkillInfoItem::GetTitleText(ESkillInfoType type) {
  switch (type) {
    case ESkillInfoType::Type: return LocaleUtil::ToLocale("BLOCK_INFO_COMMON_TYPE");
    case ESkillInfoType::AttackDamage:
      return LocaleUtil::ToLocale("BLOCK_INFO_COMMON_ATTACK_DAMAGE");
    case ESkillInfoType::AttackSpeed: return LocaleUtil::ToLocale("BLOCK_INFO_COMMON_ATTACK_SPEED");
    case ESkillInfoType::AttackTarget:
      return LocaleUtil::ToLocale("BLOCK_INFO_COMMON_ATTACK_TARGET");
    default: return LocaleUtil::ToLocale("POPUP_SKILL_INFO_ITEM_NOT_DEFINED_TYPE");
  }
}

void SkillInfoItem::DisplayLevelUpData() {
  if (_data.TowerLevelUp.empty()) return HideLevelUpData();
  ShowView(EView::LevelUp, _data.TowerLevelUp);
}

void SkillInfoItem::DisplayTowerUpgradeData(int level) {
  // The first entry is the first block level's own change, so a list of one has nothing to
  // preview.
  if (_data.BlockUpgrade.size() <= 1) return HideTowerUpgradeData();
  ShowView(EView::TowerUpgrade, GetTowerUpgradeInfo(level));
}

std::string SkillInfoItem::GetTowerUpgradeInfo(int level) const {
  const auto& changes = _data.BlockUpgrade;
  if (changes.empty()) return "0";
  // Levels outside the list take the nearest end: with seven entries, level 9 gives entry 6.
  return changes[std::clamp<ptrdiff_t>(level, 0, std::ssize(changes) - 1)];
}

// Hides the text objects as well, so a blank row shows nothing of the strings it is given.
void SkillInfoItem::SetFilled(bool isFilled) {
  _isFilled = isFilled;
  imgBg->SetSprite(bgSprites.at(isFilled ? 0 : 1));
  imgBg->GetRect()->SetSize(isFilled ? FilledSize : BlankSize);
  imgIcon->SetActive(isFilled);
  imgInnerBg->SetActive(isFilled);
  txtTitle->SetActive(isFilled);
  txtContents->SetActive(isFilled);
}

// One view at a time: the text carries one mark only, so only its marker shows, and leaving a view
// always brings back the plain value.
void SkillInfoItem::ShowView(EView view, const std::string& change) {
  objLevelUp->SetActive(view == EView::LevelUp);
  objTowerUpgrade->SetActive(view == EView::TowerUpgrade);
  animator->Rebind();
  if (view == EView::Plain) {
    animator->Play("PopupSkillInfoItem_idle");
    return txtContents->SetText(_data.Current);
  }
  const bool isLevelUp = view == EView::LevelUp;
  animator->Play(isLevelUp ? "PopupSkillInfoItem_level" : "PopupSkillInfoItem_tower");
  // Built from the stored plain value and not from the text on screen, so changes do not pile up
  // when views are switched.
  txtContents->SetText(MarkChange(_data.Current, change, isLevelUp ? "#5FFF51" : "#FF4A63"));
}

// Rows without the buff ignore the call, so the popup can send it to all its items.
void SkillInfoItem::ShowGalaxyPower(bool isShown) {
  if (!_hasGalaxyPowerBuff) return;
  imgGalaxyPowerBg->SetActive(isShown);
  imgGalaxyPower->SetActive(isShown);
  if (_gpSkillActivation) txtContents->SetActive(isShown);
}

}  // namespace Lumaris
