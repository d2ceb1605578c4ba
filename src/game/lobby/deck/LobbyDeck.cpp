/*
 * Runs the deck tab: it fills the slots from the player's shown deck, switches decks and sends
 * tower changes to the server. A change is made on a copy of the deck, sent whole, and drawn in
 * the slots once the server accepts it. Deck switches and model updates arrive over the event bus
 * in `OnReceive`, which redraws the slots of the deck at `_currentDeckIndex`. `SetChanging` flips
 * between the tower list and the change view. `Build` has to create the slots before a change can
 * be drawn in them.
 */
#include "game/lobby/deck/LobbyDeck.h"

#include "base/Text.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/deck/DeckSortingOrder.h"
#include "game/lobby/deck/LobbyDeckCriticalInfo.h"
#include "game/lobby/deck/LobbyDeckEquippedItem.h"
#include "game/lobby/deck/LobbyDeckScrollView.h"
#include "game/lobby/deck/LobbySkillChangeSkillView.h"
#include "game/lobby/towers/DeckTabs.h"
#include "game/lobby/tutorial/LobbyTutorial.h"
#include "game/popups/PopupManager.h"
#include "game/server/Server.h"
#include "game/server/ServerModel.h"
#include "platform/analytics/Analytics.h"

namespace Lumaris {
namespace {

constexpr const char* SlotKey = "Lobby/Deck/LobbyDeckEquippedItem";
constexpr float NoticeSeconds = 2;

Models::Tower& Towers() { return ServerModel::Instance()->UserInit.Tower; }

}  // namespace

void LobbyDeck::BindFields(Fields& fields) {
  LobbyViewBase::BindFields(fields);
  BIND(objTopEquippedSkill, objEquippedSkillContainer, objCriticalDamage, txtCriticalDamage,
       btnCriticalInfo, imgCriticalInfoIcon, imgCriticalInfoBubbleArrow, criticalInfo,
       deckScrollView, viewChangeSkill, btnTabs, txtBtnTabs);
}

void LobbyDeck::UpdateView() {
  // The base class calls this from `PrevShow` too. While the deck is already the current tab
  // nothing is reset, so the scroll position and an open bubble survive.
  if (LobbyMain::Instance()->CurrentLobbyType() == ELobbyType::Deck) return;
  criticalInfo->Hide(false);
  deckScrollView->MoveToTop();
}

bool LobbyDeck::IsTabSlidingLocked() const {
  return deckScrollView->IsScrolling() || LobbyViewBase::IsTabSlidingLocked();
}

void LobbyDeck::OnReceive(EObserverKey key, Hashtable& param) {
  switch (key) {
    case EObserverKey::LobbyTowerModelUpdated:
      // The index stays the same here; the slots are drawn again because their towers or levels in
      // the model may have changed.
      UpdateEquippedSkills(_currentDeckIndex);
      UpdateCriticalDamageInfo();
      break;
    case EObserverKey::ShowLobbyChangeSkillView:
      ShowChangeSkillView(param.Get(key, EBlockSkillType::None));
      break;
    case EObserverKey::ShowLobbyDeckView: SetChanging(false); break;
    case EObserverKey::LobbyUserDeckIndexUpdate:
      // The new index travels under the event's own key. If it is absent, the shown deck stays.
      UpdateEquippedSkills(param.Get(key, _currentDeckIndex));
      deckScrollView->UpdateDeck();
      break;
    default: break;
  }
}

Task<> LobbyDeck::ChangeSkillBy(EBlockType targetBlockType, EBlockSkillType newSkillType) {
  if (newSkillType == EBlockSkillType::None) co_return;
  // A tower held by another slot has to swap, or the deck would carry it twice. With X in slot 1
  // and Y in slot 2, putting X into slot 2 moves Y to slot 1. Exactly one of the two requests is
  // made.
  const std::optional<EBlockType> other = IsEquippedItem(targetBlockType, newSkillType);
  const Task<bool> request = other ? RequestSwapBlockSkillType(*other, targetBlockType)
                                   : RequestUpdateEquippedSkillType(targetBlockType, newSkillType);
  if (!co_await request) {
    // The tutorial cannot wait in this view for a change that did not happen.
    if (TutorialManager::IsDeckChangeTutorial() && TutorialManager::Instance()->LobbyTutorial) {
      SetChanging(false);
      TutorialManager::Instance()->LobbyTutorial->OnDeckChangeFailed();
    }
    co_return;
  }
  // Listeners hear of the tower after the server has accepted it, since a refusal has returned
  // above.
  ObserverManager::Instance()->NotifyByValue(EObserverKey::LobbyUiEquippedSkillUpdated,
                                             newSkillType);
  SetChanging(false);
}

void LobbyDeck::DisplayHasEmptySkill() {
  PopupManager::Instance()->ShowNotification(
      LocaleUtil::ToLocale("BLOCK_INFO_SELECT_TOWER_TO_CHANGE"), NoticeSeconds);
}

void LobbyDeck::MoveTo(EBlockSkillType type, bool openInfoPanel) {
  deckScrollView->MoveTo(type, openInfoPanel);
}

Task<> LobbyDeck::Focus(EBlockSkillType type) { return deckScrollView->Focus(type); }

void LobbyDeck::FocusEquippedSkills(bool focus) {
  using namespace ProjectExtensionMethod;
  if (!focus) return RemoveCanvasAndGraphicRaycaster(objTopEquippedSkill);
  AddCanvasAndGraphicRaycaster(objTopEquippedSkill, DeckSortingOrder::Focused);
}

Ref<Node> LobbyDeck::GetFocusedTarget() const { return deckScrollView->GetFocusedTarget(); }

Ref<LobbyDeckEquippedItem> LobbyDeck::GetSkillSlot(EBlockType type) const {
  return ProjectExtensionMethod::Get(_skillSlots, type);
}

void LobbyDeck::SetScrollViewEnable(bool enable) { deckScrollView->SetScrollRectEnable(enable); }

void LobbyDeck::OnEnable() {
  Listen({EObserverKey::ShowLobbyChangeSkillView, EObserverKey::ShowLobbyDeckView,
          EObserverKey::LobbyUserDeckIndexUpdate, EObserverKey::LobbyTowerModelUpdated});
}

Task<> LobbyDeck::Build() {
  // Must come before the loop, because `ShownDeck` looks the deck up by this index.
  _currentDeckIndex = Towers().Decks.PlayingDeckIndex;
  // Loops over a copy: each pass suspends while a slot loads, and the model's deck could change in
  // the meantime.
  for (const auto& [blockType, tower] : Deck(ShownDeck())) {
    const Ref<Node> slot = co_await InstantiateAsync(SlotKey, objEquippedSkillContainer);
    // That has been logged, and the boot must not wait for this tab for ever.
    if (!slot) break;
    _skillSlots[blockType] = slot->GetComponent<LobbyDeckEquippedItem>();
  }
  UpdateEquippedSkills(_currentDeckIndex);
  SetChanging(false);
  for (int index = 0; index < std::ssize(btnTabs); ++index) {
    SetButtonAction(
        btnTabs[index], [=, this] { OnEquippedSkillTabTouched(index); }, ButtonType::Select);
  }
  UpdateCriticalDamageInfo();
  SetButtonAction(btnCriticalInfo, [this] {
    criticalInfo->IsActive() ? criticalInfo->Hide(true) : criticalInfo->Show();
  });
  // Set last, unlike in the base `Init`, so the tab counts as ready only when its slots and
  // buttons are. It is reached even if a slot failed to load.
  Initialized = true;
}

const LobbyDeck::Deck& LobbyDeck::ShownDeck() const {
  return Towers().Decks.GetDeckByIndex(_currentDeckIndex);
}

void LobbyDeck::OnEquippedSkillTabTouched(int index) {
  // Touching the shown deck's tab again neither logs nor notifies.
  if (index == _currentDeckIndex) return;
  Analytics::LogEventToBoth("tower_deck");
  // The model is updated before the event goes out, so listeners that read it find the new deck.
  // This tab takes the index from the same event, in `OnReceive`.
  Towers().Decks.UpdatePlayingDeckIndex(index);
  ObserverManager::Instance()->NotifyByValue(EObserverKey::LobbyUserDeckIndexUpdate, index);
}

void LobbyDeck::UpdateEquippedSkills(int index) {
  // Stored first, because `ShownDeck` in the loop below reads it.
  _currentDeckIndex = index;
  for (const auto& [blockType, tower] : ShownDeck()) {
    // A slot is missing here if `Build` stopped early; the remaining ones are still drawn.
    if (const auto slot = GetSkillSlot(blockType)) {
      slot->Init(blockType, tower, Towers().GetSkillLevelBySkillType(tower));
    }
  }
  DeckTabs::MarkSelected(btnTabs, txtBtnTabs, index);
}

Task<> LobbyDeck::UpdateCriticalDamageInfo() {
  txtCriticalDamage->SetText(Format("{0} {1}%",
                                    LocaleUtil::ToLocale("LOBBY_DECK_TEXT_CRITICAL_DAMAGE"),
                                    ServerModel::Instance()->GetCriticalDamage()));
  // The icon follows the text, so its place is known only after the layout.
  co_await NextFrame();
  const Ref<Node> arrow = imgCriticalInfoBubbleArrow->GetNode();
  // Only x follows the icon; the arrow keeps its own height.
  arrow->SetXY({imgCriticalInfoIcon->GetNode()->Position().x, arrow->Position().y});
}

void LobbyDeck::SetChanging(bool isChanging) {
  // No fade here, since the critical damage line that the bubble explains disappears in the same
  // step.
  if (isChanging) criticalInfo->Hide(false);
  objCriticalDamage->SetActive(!isChanging);
  deckScrollView->SetActive(!isChanging);
  viewChangeSkill->SetActive(isChanging);
}

void LobbyDeck::ShowChangeSkillView(EBlockSkillType type) {
  SetChanging(true);
  viewChangeSkill->SetData(type);
  // The tutorial logs its own step in place of the ordinary usage events, so the two are not
  // mixed.
  if (TutorialManager::IsTutorial) {
    return Analytics::LogEventToBoth("lobby_tuto1_battle_victory_box_deck");
  }
  Analytics::LogEvent("tower_use");
  Attribution::SendEvent("tower_use", {{"type", ToText(type)}});
}

std::optional<EBlockType> LobbyDeck::IsEquippedItem(EBlockType targetBlockType,
                                                    EBlockSkillType type) const {
  for (const auto& [blockType, slot] : _skillSlots) {
    // The target's own slot is skipped. Choosing the tower it already holds therefore counts as a
    // plain update, not as a swap of a slot with itself.
    if (blockType != targetBlockType && slot->SkillType == type) return blockType;
  }
  return {};
}

Task<bool> LobbyDeck::RequestUpdateEquippedSkillType(EBlockType target, EBlockSkillType type) {
  // A copy, so a refused request leaves the shown deck as it was.
  Deck deck = ShownDeck();
  deck.at(target) = type;
  if (!co_await RequestDeck(deck)) co_return false;
  _skillSlots.at(target)->Equip(type, false);
  co_return true;
}

Task<bool> LobbyDeck::RequestSwapBlockSkillType(EBlockType lhs, EBlockType rhs) {
  Deck deck = ShownDeck();
  std::swap(deck.at(lhs), deck.at(rhs));
  if (!co_await RequestDeck(deck)) co_return false;
  // After the swap, `deck.at(side)` is the tower that came from the opposite slot. Passing true
  // spares both slots the animation for new towers.
  for (const EBlockType side : {lhs, rhs}) _skillSlots.at(side)->Equip(deck.at(side), true);
  co_return true;
}

Task<bool> LobbyDeck::RequestDeck(Deck deck) {
  std::vector<int64_t> towers;
  // The request carries towers without their block types, so their order is what ties them to
  // slots. It is the deck's own iteration order and must not be rearranged.
  for (const auto& [blockType, tower] : deck) towers.push_back(ToInt(tower));
  const Ref<PopupManager> popups = PopupManager::Instance();
  const ResponseData response = co_await popups->WhileLoading(Server::Instance()->TowerDecksUpdate(
      ServerModel::Instance()->Token(), Models::Decks::NameOf(_currentDeckIndex), towers));
  if (!response.Success)
    popups->ShowNotification(LocaleUtil::ToLocale(response.Message), NoticeSeconds);
  // The callers draw nothing on false; the player has already been told why by the notification.
  co_return response.Success;
}

}  // namespace Lumaris
