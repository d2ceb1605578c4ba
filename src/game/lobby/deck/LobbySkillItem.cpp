/*
 * Draws a tower's card from its type and passes the button's taps and holds on as signals, leaving
 * their meaning to the owner.
 */
#include "game/lobby/deck/LobbySkillItem.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "game/lobby/towers/HoldDetectButton.h"
#include "game/lobby/towers/TowerLook.h"

namespace Lumaris {
namespace {

constexpr float GaugeWidth = 140;

}  // namespace

void LobbySkillItem::BindFields(Fields& fields) {
  BIND(imgBg, imgSkillItem, imgClassBg, btnItem, objExpContainer);
  _gauge.BindFields(fields);
}

// The button gets its handlers here, so Clicked and Held are emitted only after a tower has been
// set.
void LobbySkillItem::SetData(EBlockSkillType skillType) {
  TowerLook::ShowAtNativeSize(imgClassBg, imgSkillItem, skillType);
  _gauge.Show(TowerProgress::Of(skillType), GaugeWidth);
  btnItem->SetUp([this] { Clicked.Emit(); }, [this] { Held.Emit(); });
}

void LobbySkillItem::SetBgVisible(bool isVisible) { imgBg->SetActive(isVisible); }

void LobbySkillItem::SetExpVisible(bool isVisible) { objExpContainer->SetActive(isVisible); }

}  // namespace Lumaris
