/*
 * Puts a tower into a slot in one of two ways, and can grey the slot out. Init sets everything,
 * including frame size and availability, and UpdateItem is Init with the slot's own block type and
 * the player's level. Equip is the lighter way, which only swaps the tower's data through the base
 * class. The level shown is the caller's in Init, and the player's own in the other two.
 */
#include "game/lobby/towers/LobbyHomeSkillSlot.h"

#include "base/Enum.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/sound/SoundManager.h"
#include "game/lobby/towers/TowerLook.h"
#include "game/popups/PopupManager.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillTypeExtension.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

constexpr float UnavailableAlpha = 0.2f;
constexpr Color UnavailableTextColor = Color::FromHex(0xFF2626);

int OwnedLevelOf(EBlockSkillType type) {
  return ServerModel::Instance()->UserInit.Tower.GetSkillLevelBySkillType(type);
}

}  // namespace

void LobbyHomeSkillSlot::BindFields(Fields& fields) {
  SkillSlotBase::BindFields(fields);
  BIND(imgUnavailable);
}

void LobbyHomeSkillSlot::Init(EBlockType blockType, EBlockSkillType skillType, int level) {
  SetBaseData(blockType, skillType, ToInt(EBlockSkillTypeExtension::ToRareness(skillType)), level);
  // The frame's height depends on the tower, 148 for a legend and 142 otherwise, so it is set anew
  // with each tower.
  imgClassBg->GetRect()->SetSizeDelta(TowerLook::SlotFrameSize(skillType));
  ShowAvailable(true);
}

void LobbyHomeSkillSlot::UpdateItem(EBlockSkillType skillType) {
  Init(BlockType, skillType, OwnedLevelOf(skillType));
}

bool LobbyHomeSkillSlot::Equip(EBlockSkillType skillType) {
  const auto row = Statics::Instance()->GetBlockSkillType(skillType);
  // Without a row the slot keeps the tower it had. The overload without a block type keeps the
  // slot's colour.
  if (row) SetBaseData(skillType, row->Rareness, OwnedLevelOf(skillType));
  return row != nullptr;
}

void LobbyHomeSkillSlot::SetUnavailableBySupportTower() {
  ShowAvailable(false);
  // Takes the place of the level text, so the slot must have txtClass, which the base class binds
  // as optional. The next SetBaseData writes the level back in white.
  txtClass->SetText(LocaleUtil::ToLocale("LOBBY_EVENT_UNAVAILABLE_TOWER"));
  txtClass->SetColor(UnavailableTextColor);
}

void LobbyHomeSkillSlot::ShowAvailable(bool available) {
  imgClassBg->SetAlpha(available ? 1 : UnavailableAlpha);
  imgSkill->SetAlpha(available ? 1 : UnavailableAlpha);
  imgUnavailable->SetActive(!available);
}

void LobbyHomeSkillSlot::OnSkillClicked() {
  SoundManager::PlaySfx("sfx_ui_button");
  PopupManager::Instance()->ShowPopupSkillInfo(SkillType, false);
  Attribution::SendEvent("lobby_deck_tower_info_popup", {{"type", EnumName(SkillType)}});
  Analytics::LogEvent("lobby_deck_tower_info_popup");
}

}  // namespace Lumaris
