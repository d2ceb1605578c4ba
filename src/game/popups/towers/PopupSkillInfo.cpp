/*
 * Builds the card of one tower from its sheet row, its BlockInfo and the player's progress, and
 * runs its upgrade. SetUp stores the tower, PreOpen wires the buttons and fills the rows, and
 * OnPostActive then adds the level-up preview. UpdateData refills a fixed set of reused
 * SkillInfoItem objects through FillRows, with numbers from TowerStats. The tower upgrade buttons
 * and the galaxy button only switch the view of those items, except that the first upgrade button
 * also refills them.
 */
#include "game/popups/towers/PopupSkillInfo.h"

#include <algorithm>
#include <span>

#include "base/Ranges.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/StaticsExtensions.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/lobby/deck/LobbySkillItem.h"
#include "game/lobby/deck/TowerProgress.h"
#include "game/match/BlockInfoSystem.h"
#include "game/popups/PopupManager.h"
#include "game/popups/towers/TowerStats.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

using Kind = SkillInfoItem::ESkillInfoType;

// Counted while the waiting flag is still up, so taps on the upgrade button in this second after a
// success start no new request.
constexpr double UpgradeCoolSeconds = 1;
/// Among a tower's galaxy power rows, the one that says that galaxy power sets its skill off.
constexpr int ActivationRow = -1;
constexpr Color InUseButtonColor = Color::FromHex(0x525252);
constexpr Color InUseTextColor = Color::FromHex(0xDEDEDE);

}  // namespace

void PopupManager::ShowPopupSkillInfo(EBlockSkillType type, bool viewOnly) {
  // A deck slot that the server filled with no skill we know has nothing to tell of.
  if (!Statics::Instance()->GetBlockSkillType(type)) {
    Log::Warning("[PopupSkillInfo] {} has no block_skill row; nothing to show", type);
    return;
  }
  Show<PopupSkillInfo>(type, viewOnly);
}

void PopupSkillInfo::BindFields(Fields& fields) {
  PopupBase::BindFields(fields);
  BIND(txtTitle, txtContents, txtBlockName, txtRareness, txtLevelUpRewardTitle,
       txtLevelUpRewardContents, txtTowerUpgradeInfo, txtBtnUpgrade, txtBtnUpgradeCoin, txtBtnUse,
       imgRareness, imgTowerUpgradeInfoTarget, rarenessSprites, lobbySkillItem, objLevelUpInfo,
       objInfoItemContainer, objInfoItem, btnGalaxyInfo, btnUpgrade, btnUse, btnClose,
       btnTowerUpgradeInfo);
}

// Only stores the choice. PreOpen and what it calls read these fields, so this has to run first.
void PopupSkillInfo::SetUp(EBlockSkillType type, bool viewOnly) {
  _skillType = type;
  _viewOnly = viewOnly;
  _waitingForResponse = false;
}

void PopupSkillInfo::PreOpen() {
  SetButtonAction(btnClose, [this] { OnBtnCloseClicked(); });
  SetButtonAction(btnUpgrade, [this] { OnBtnUpgradeClicked(); });
  // The first action puts the galaxy power marks on and the second takes them off again.
  SetButtonHoldAction(
      btnGalaxyInfo, [this] { DisplayGalaxyPowerInfo(); }, [this] { HideGalaxyPowerInfo(); });
  // Each lambda copies its own `index`, so button 0 leads to the normal view and button 3 to the
  // preview of block level 4.
  for (int index = 0; index < std::ssize(btnTowerUpgradeInfo); ++index) {
    SetButtonAction(btnTowerUpgradeInfo[index], [=, this] { SetTowerUpgradeInfoTarget(index); });
  }
  SetUpUseButton();

  txtTitle->SetKey("POPUP_SKILL_INFO_TITLE");
  txtContents->SetKey(Format("POPUP_SKILL_INFO_CONTENTS_{0}", ToInt(_skillType)));
  txtBlockName->SetKey(Format("BLOCK_INFO_NAME_{0}", ToInt(_skillType)));
  txtTowerUpgradeInfo->SetKey("POPUP_SKILL_INFO_TOWER_UPGRADE");
  txtBtnUpgrade->SetKey("BTN_UPGRADE");
  txtLevelUpRewardTitle->SetKey("BLOCK_INFO_COMMON_UPGRADE_REWARD");
  txtLevelUpRewardContents->SetText(
      Format("{0} <size=30>+{1}%</size>", LocaleUtil::ToLocale("BLOCK_INFO_COMMON_CRITICAL_DAMAGE"),
             StaticsExtensions::GetSystem(StaticSystem::KeyInGameCriticalDamageVariance,
                                          PlayerCard::DefaultCriticalDamagePerLevel)));

  const int rareness = ToInt(EBlockSkillTypeExtension::ToRareness(_skillType));
  // A rareness outside the sheet's four shows no frame rather than another's.
  const bool hasSprite = rareness >= 1 && rareness <= std::ssize(rarenessSprites);
  imgRareness->SetSprite(hasSprite ? rarenessSprites[rareness - 1] : Sprite());
  txtRareness->SetKey(Format("POPUP_SKILL_INFO_BLOCK_INFO_RARENESS_{0}", rareness));

  // Fills the rows with plain values only; the level-up preview and its animation start from
  // OnPostActive.
  MoveTargetMarker(0);
  UpdateData();
}

// A tower that is already in a deck gets the grey look, and no action is set for it here.
void PopupSkillInfo::SetUpUseButton() {
  const bool isInUse = ServerModel::Instance()->UserInit.Tower.Decks.IsEquipped(_skillType);
  btnUse->GetImage()->SetColor(isInUse ? InUseButtonColor : Color::White());
  txtBtnUse->SetColor(isInUse ? InUseTextColor : Color::White());
  txtBtnUse->SetKey(isInUse ? "POPUP_SKILL_INFO_USING" : "POPUP_SKILL_INFO_USE");
  if (!isInUse) SetButtonAction(btnUse, [this] { OnBtnUseClicked(); });
}

// Reads the progress afresh on each call, so it can run again after an upgrade. A tower that is
// not owned, or is shown view-only, gets the numbers of level 1 and neither the upgrade nor the
// use button.
void PopupSkillInfo::UpdateData() {
  const TowerProgress progress = TowerProgress::Of(_skillType);
  const bool isPlayers = progress.IsOwned && !_viewOnly;
  lobbySkillItem->SetData(_skillType);
  objLevelUpInfo->SetActive(isPlayers && progress.CanUpgrade());
  btnUpgrade->SetActive(isPlayers && progress.CanUpgrade());
  btnUse->SetActive(isPlayers);
  // The price is asked for only when the tower can be upgraded.
  if (btnUpgrade->ActiveSelf()) txtBtnUpgradeCoin->SetText(ToText(progress.UpgradePrice()));

  // FillRows indexes the items up to InfoItemCount without a check, so they must exist before it
  // runs.
  CreateInfoObjects(InfoItemCount);
  FillRows(
      EBlockSkillTypeExtension::ToClassBase1(progress.Rareness, isPlayers ? progress.Level : 1));
}

// Only adds what is lacking. Later calls find the items there and FillRows overwrites them.
void PopupSkillInfo::CreateInfoObjects(int count) {
  while (std::ssize(_skillInfoItems) < count) {
    _skillInfoItems.push_back(Clone(objInfoItem, objInfoItemContainer));
    _skillInfoItems.back()->SetActive(true);
  }
}

// Fills the slots from the front: basic properties, special abilities, the galaxy activation text,
// then blanks. `filled` is both the next free slot and the position that GalaxyInfo refers to, so
// a change in this order also changes which properties are marked as boosted.
void PopupSkillInfo::FillRows(int towerLevel) {
  using namespace TowerStats;
  const auto row = Statics::Instance()->GetBlockSkillType(_skillType);
  if (!row) return;
  const BlockInfo& info = BlockInfoSystem::Get(_skillType);
  int filled = 0;
  const auto addBasic = [&](Kind kind, SkillInfoItem::ItemData data, bool canBeBoosted) {
    // Asked before `filled` moves on, so it concerns the slot about to be written.
    const bool isBoosted = canBeBoosted && Holds(info.GalaxyInfo, filled);
    _skillInfoItems[filled++]->SetDefaultData(kind, std::move(data), isBoosted);
  };

  // Type and target have no level-up or block level changes, so their text stays plain in those
  // previews.
  addBasic(Kind::Type, {BlockSkillCategoryExtensionMethod::ToCategoryString(info.Category)}, false);
  addBasic(Kind::AttackTarget,
           {EnemyTargetingWayExtensionMethod::ToTargetingWayString(info.TargetingWay)}, false);
  const std::string damage = GetAttackDamageByClass(*row, towerLevel);
  addBasic(Kind::AttackDamage,
           {damage, GetDamageByTowerLevelUp(*row), GetDamageByBlockUpgrade(*row)}, true);
  // A tower without an attack gets no speed row, and what follows moves up: its first ability
  // lands in slot 3 instead of slot 4.
  if (damage != NotAttackingTowerDamageDisplay) {
    const std::string speed = Format("{0}s", GetAttackSpeedByClass(*row, towerLevel));
    addBasic(Kind::AttackSpeed, {speed, "", GetAttackSpeedByTowerUpgrade(*row)}, true);
  }

  // Abilities beyond the last slot are dropped. With the speed row there is room for four, without
  // it for five.
  for (size_t i = 0; i < info.SkillInfos.size() && filled < InfoItemCount; ++i, ++filled) {
    const BlockSkillInfo& ability = info.SkillInfos[i];
    // The title key counts abilities from 1: the first ability of the row with Id 7 uses the key
    // ending in 7_1.
    _skillInfoItems[filled]->SetSpecialAbilityData(
        static_cast<Kind>(ability.ImageId),
        LocaleUtil::ToLocale(Format("POPUP_SKILL_INFO_SPECIAL_ABILITY_{0}_{1}", row->Id, i + 1)),
        GetSpecialAbilityContents(*row, ability.SkillInfo, ability.DataType, towerLevel),
        Holds(info.GalaxyInfo, filled));
  }
  // ActivationRow is no slot position, so it cannot clash with the lookups by `filled`. The text
  // takes the next free slot and is left out if there is none.
  if (filled < InfoItemCount && Holds(info.GalaxyInfo, ActivationRow)) {
    _skillInfoItems[filled++]->SetGalaxyPowerSkillActivationData();
  }
  // The blanks also overwrite what an earlier fill left in these reused items.
  while (filled < InfoItemCount) {
    _skillInfoItems[filled++]->SetSpecialAbilityData(Kind::NotDefined, "-",
                                                     SkillInfoItem::ItemData::Null(), false);
  }
  // A row with nothing to tell in any view is left out, and the card closes up over it: two blank
  // tiles read as stats that failed to load.
  for (int first = 0; first < InfoItemCount; first += InfoColumns) {
    // With two columns the pairs start at 0, 2, 4 and 6. A pair is hidden only if both items are
    // empty, and the activation item does not count as empty although it looks blank at first.
    const auto row = std::span(_skillInfoItems).subspan(first, InfoColumns);
    const bool isEmpty = std::ranges::all_of(row, [](const auto& item) { return item->IsEmpty(); });
    // Sets both states, so a pair hidden by an earlier fill comes back when it has content again.
    for (const Ref<SkillInfoItem>& item : row) item->SetActive(!isEmpty);
  }
}

// Items go back to the plain view when no upgrade is possible, which also clears a block level
// preview. An item whose level-up text is empty stays plain either way.
void PopupSkillInfo::DisplayLevelUpAnim() {
  const bool canUpgrade = !_viewOnly && TowerProgress::Of(_skillType).CanUpgrade();
  for (const auto& item : _skillInfoItems) {
    canUpgrade ? item->DisplayLevelUpData() : item->HideLevelUpData();
  }
}

void PopupSkillInfo::SetTowerUpgradeInfoTarget(int index) {
  MoveTargetMarker(index);
  if (index == 0) {
    UpdateData();
    // Refilling writes plain values but leaves the markers and the animation of the last view, so
    // this must follow to settle each item in the level-up or the plain view.
    return DisplayLevelUpAnim();
  }
  for (const auto& item : _skillInfoItems) item->DisplayTowerUpgradeData(index);
}

void PopupSkillInfo::MoveTargetMarker(int index) {
  const Ref<Node> marker = imgTowerUpgradeInfoTarget->GetNode();
  marker->SetParent(btnTowerUpgradeInfo[index]->GetNode(), false);
  // Under the button's number.
  marker->SetAsFirstSibling();
}

// The galaxy marks lie apart from the level previews, so holding the button does not end the
// preview that is on.
void PopupSkillInfo::DisplayGalaxyPowerInfo() {
  for (const auto& item : _skillInfoItems) item->DisplayGalaxyPowerInfo();
}

void PopupSkillInfo::HideGalaxyPowerInfo() {
  for (const auto& item : _skillInfoItems) item->HideGalaxyPowerInfo();
}

Task<> PopupSkillInfo::OnBtnUpgradeClicked() {
  if (IsClosing()) co_return;
  const Ref<PopupManager> popups = PopupManager::Instance();
  const Ref<ServerModel> model = ServerModel::Instance();
  // Checked against the local purse, so a price the player cannot pay is refused without a
  // request.
  if (model->UserInit.Attr.Currency.Gold < TowerProgress::Of(_skillType).UpgradePrice()) {
    popups->ShowAlert("NOT_ENOUGH_GOLD");
    co_return;
  }
  if (_waitingForResponse) co_return;

  // Stays up until the coroutine ends, on each way out, and so covers the request and the pause
  // after a success.
  const ScopedFlag waiting(_waitingForResponse);
  // Noted before the request, so that a failed response can be told from one whose upgrade took
  // effect after all.
  const int64_t level = model->UserInit.Tower.GetSkillLevelBySkillType(_skillType);
  const ResponseData response = co_await popups->WhileLoading(
      Server::Instance()->TowerBlocksLevelup(model->Token(), ToInt(_skillType)));
  // A failure with no refusal may have been carried out all the same, and the tower is asked for
  // before this hears of it: the card shows the class that the backend gave, where it showed the
  // one before until the popup opened again. Nothing celebrates what the player was told failed.
  if (!response.Success) {
    if (model->UserInit.Tower.GetSkillLevelBySkillType(_skillType) != level) {
      SetTowerUpgradeInfoTarget(0);
    }
    co_return;
  }

  popups->ShowPopupTowerLevelUp(_skillType);
  ObserverManager::Instance()->Notify(EObserverKey::LobbyTowerUpgraded);
  // Returns to the normal view and refills the rows, so the new level, the next price and the
  // button state show.
  SetTowerUpgradeInfoTarget(0);
  co_await WaitSeconds(UpgradeCoolSeconds);
}

void PopupSkillInfo::OnBtnUseClicked() {
  if (!ServerModel::Instance()->UserInit.Tower.HasSkill(_skillType)) return;
  // The popup starts to close before the observers are told to open the view for changing the
  // deck.
  OnBtnCloseClicked();
  ObserverManager::Instance()->NotifyByValue(EObserverKey::ShowLobbyChangeSkillView, _skillType);
}

}  // namespace Lumaris
