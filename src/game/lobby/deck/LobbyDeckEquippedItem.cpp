/*
 * Draws a deck slot, plays the card that drops into it, and decides what a touch on it does. A
 * touch either completes a pending tower change or leads to the slot's tower in the list. Accepted
 * changes come back from the deck through `Equip`, which redraws the slot and animates it unless
 * it was a swap.
 */
#include "game/lobby/deck/LobbyDeckEquippedItem.h"

#include "base/Text.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/statics/Statics.h"
#include "game/framework/assets/AssetsUtil.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/sound/SoundManager.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/deck/LobbyDeck.h"
#include "game/lobby/deck/LobbyDeckScrollView.h"
#include "game/lobby/deck/LobbySkillChangeSkillView.h"
#include "game/lobby/towers/TowerLook.h"
#include "game/server/ServerModel.h"
#include "game/skills/EBlockSkillTypeExtension.h"

namespace Lumaris {
namespace {

constexpr const char* EquipAnimKey = "Lobby/Deck/LobbyDeckEquipAnim";
constexpr double SecondsToImpact = 0.1;
constexpr double SecondsAfterImpact = 0.4;

}  // namespace

void LobbyDeckEquipAnim::BindFields(Fields& fields) {
  BIND(imgClassBg, imgSkill, txtClass, animator);
}

void LobbyDeckEquipAnim::Show(EBlockSkillType skillType, int level) {
  TowerLook::Show(imgClassBg, imgSkill, skillType);
  imgClassBg->GetRect()->SetSize(TowerLook::SlotFrameSize(skillType));
  txtClass->SetText(Format("Lv.{0}", level));
  // Returns the animator to its starting pose, so the clip does not begin from a leftover one.
  animator->Rebind();
  animator->Play("LobbyDeckEquipAnim_show");
}

void LobbyDeckEquippedItem::Init(EBlockType blockType, EBlockSkillType skillType, int level) {
  SetBaseData(blockType, skillType, ToInt(EBlockSkillTypeExtension::ToRareness(skillType)), level);
  imgClassBg->GetRect()->SetSize(TowerLook::SlotFrameSize(skillType));
}

Task<> LobbyDeckEquippedItem::Equip(EBlockSkillType type, bool swap) {
  // A tower without a row in the static data is ignored, and the slot keeps its present one.
  if (!Statics::Instance()->GetBlockSkillType(type)) co_return;
  const int level = ServerModel::Instance()->UserInit.Tower.GetSkillLevelBySkillType(type);
  // The slot already holds the new tower while it is hidden, so showing its contents again after
  // the card needs no further update.
  Init(BlockType, type, level);
  if (swap) co_return;

  SetContentsVisible(false);
  co_await DisplayEquipAnimation(type, level);
  SetContentsVisible(true);
}

void LobbyDeckEquippedItem::OnSkillClicked() {
  const Ref<LobbyDeck> deck = LobbyMain::Instance()->LobbyDeck();
  const auto bus = ObserverManager::Instance();
  // An open change view means that a tower is waiting for a slot, and this touch chooses it.
  if (deck->ChangeSkillView()->ActiveSelf()) {
    deck->ChangeSkillBy(BlockType, deck->ChangeSkillView()->TypeToChange);
    // Sent without waiting for the server's answer, so the list returns at once. The waiting tower
    // was read above, before the view closes.
    return bus->Notify(EObserverKey::ShowLobbyDeckView);
  }
  bus->NotifyByValue(EObserverKey::LobbyDeckTouchEquippedItem, SkillType);
  deck->MoveTo(SkillType, true);
}

Task<> LobbyDeckEquippedItem::DisplayEquipAnimation(EBlockSkillType type, int level) {
  const Ref<LobbyDeckEquipAnim> card =
      (co_await AssetsUtil::InstantiateAsync<LobbyDeckEquipAnim>(EquipAnimKey, GetNode())).Data;
  // Without a card there is no wait, and `Equip` shows the contents again straight away.
  if (!card) co_return;
  card->GetNode()->SetLocalScale(1);
  card->GetNode()->SetLocalPosition({});
  card->Show(type, level);
  co_await WaitSeconds(SecondsToImpact);
  SoundManager::PlaySfx("sfx_ui_towerchage");
  // The card stays for 0.1 + 0.4 = 0.5 seconds in all, with the sound at the impact.
  co_await WaitSeconds(SecondsAfterImpact);
  card->DestroyNode();
}

void LobbyDeckEquippedItem::SetContentsVisible(bool isVisible) {
  imgClassBg->SetActive(isVisible);
  imgSkill->SetActive(isVisible);
  txtClass->SetActive(isVisible);
}

}  // namespace Lumaris
