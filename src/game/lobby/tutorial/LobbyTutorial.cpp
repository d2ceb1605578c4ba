/*
 * Drives the deck-change steps as a chain in which each step shows its text or arrow and then
 * registers for the one lobby event that leads to the next. Closing the reward popup starts it, a
 * tab move brings the tower step, and from there OnReceive picks the step by key: tower touched,
 * change view shown, equipped towers updated. Nodes lifted above the dimmer are kept in a list
 * shared by the steps and released before the next step runs. A failed change goes back to the
 * tower step, and a touch on the last scene ends the tutorial.
 */
#include "game/lobby/tutorial/LobbyTutorial.h"

#include <utility>

#include "engine/scene/Node.h"
#include "engine/tasks/Wait.h"
#include "game/data/rewards/RewardTypes.h"
#include "game/framework/locale/LocaleUtil.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/lobby/LobbyMain.h"
#include "game/lobby/deck/LobbyDeck.h"
#include "game/lobby/deck/LobbyDeckEquippedItem.h"
#include "game/lobby/deck/LobbySkillChangeSkillView.h"
#include "game/lobby/shell/LobbyTab.h"
#include "game/lobby/shell/LobbyTabItem.h"
#include "game/lobby/tutorial/LobbyTutorialView.h"
#include "game/popups/PopupBase.h"
#include "game/popups/PopupManager.h"
#include "game/popups/rewards/RewardData.h"

namespace Lumaris {
namespace {

using enum EObserverKey;

constexpr const char* FocusAnimation = "TutorialArrowAnim_focus";
constexpr float StepDelay = 0.2f;
/// Lifted lobby items sit at this order, above the dimmer.
constexpr int FocusSortingOrder = 20;
constexpr auto RewardTower =
    static_cast<EBlockSkillType>(TutorialManager::DeckTutorialRewardSkillType);

Vec3 Up(float distance) { return {0, distance, 0}; }

Ref<LobbyDeck> Deck() { return LobbyMain::Instance()->LobbyDeck(); }

}  // namespace

// The observer manager must not be left with a receiver that no longer exists.
LobbyTutorial::~LobbyTutorial() { ObserverManager::Instance()->Unregister(this); }

Task<> LobbyTutorial::StartTutorial(Ref<LobbyTutorialView> view) {
  _tutorialView = std::move(view);
  // Any other type only stores the view and leaves the loading flag as it is.
  if (_type != TutorialManager::ETutorialType::ChangeDeck) co_return;

  RewardData reward;
  reward.ContentsType = RewardData::EContentsType::TowerReward;
  reward.SkillType = RewardTower;
  reward.Count = 1;
  const Ref<PopupBase> popup = co_await PopupManager::Instance()->ShowPopupRewardBox(
      BoxRewardType::DailyFree, reward, LocaleUtil::ToLocale("TUTO_REWARD_TITLE"), "");
  // The popup may be null after the wait, hence the test. The first step waits for the popup to
  // close, while the loading flag is cleared as soon as the popup call has returned.
  if (popup) popup->OnPopupClosed.Subscribe(this, [this](const Hashtable&) { FocusDeckTab(); });
  TutorialManager::IsLoadingTutorial = false;
}

void LobbyTutorial::FocusDeckTab() {
  const Ref<LobbyMain> lobby = LobbyMain::Instance();
  const Ref<LobbyTabItem> tab = lobby->LobbyTab()->GetTabItemByType(ELobbyType::Deck);
  if (!tab || !_tutorialView) return;
  tab->SetFocus(true);
  const Ref<Node> at = tab->GetNode();
  _tutorialView->DisplayText(LocaleUtil::ToLocale("TUTO_CHANGE_DECK_1"),
                             _tutorialView->Beside(at, Up(220)), 0);
  // The arrow starts 120 above the tab and points down at -90 degrees; the text sits higher, at
  // 220, to stay clear of it.
  _tutorialView->DisplayArrow(FocusAnimation, _tutorialView->Beside(at, Up(120)), -90, 0, at);
  lobby->DisplayDimmedImage(true);
  // Meant for one move: the callbacks are cleared at the first, or later tab moves, such as the
  // one home at the end, would bring this step back.
  lobby->AddLobbyTabMovedCallback([this] {
    LobbyMain::Instance()->ClearLobbyTabMovedCallbacks();
    FocusTowerToChange();
  });
}

Task<> LobbyTutorial::FocusTowerToChange() {
  const Ref<LobbyMain> lobby = LobbyMain::Instance();
  lobby->DisplayDimmedImage(true);
  // Tabs and scrolling stay locked through the next steps, so the player cannot leave the tower.
  // The last scene unlocks scrolling, and its touch callback the tabs.
  lobby->LobbyTab()->SetTabEnable(false);
  const Ref<LobbyDeck> deck = Deck();
  deck->SetScrollViewEnable(false);
  co_await deck->Focus(RewardTower);
  // The view may have gone while the deck was moving to the tower.
  if (!_tutorialView) co_return;

  const Ref<Node> target = deck->GetFocusedTarget();
  // Without a target the text goes to the origin and no arrow is shown, but the step still waits
  // for the touch.
  const Vec3 text = target ? _tutorialView->Beside(target, {340, -10, 0}) : Vec3(0);
  _tutorialView->DisplayText(LocaleUtil::ToLocale("TUTO_CHANGE_DECK_2"), text, StepDelay);
  if (target) {
    // Its head stops above the card, whose tower the player is asked to tap.
    _tutorialView->DisplayArrow(FocusAnimation, _tutorialView->Beside(target, Up(180)), -90,
                                StepDelay, target);
  }
  // Registered only after the focus is through, so a touch during the movement does not advance
  // the tutorial.
  ObserverManager::Instance()->Register(this, LobbyDeckSkillItemTouched);
}

void LobbyTutorial::OnReceive(EObserverKey key, Hashtable&) { HandleReceive(key); }

Task<> LobbyTutorial::HandleReceive(EObserverKey key) {
  // Has to run before the step is chosen: that step may lift nodes of its own into the same list,
  // and a later release would drop those too.
  ReleaseLiftedObjects();
  if (key == LobbyUiEquippedSkillUpdated) DisplayDeckChangeTutorialCompleteScene();
  if (key == ShowLobbyChangeSkillView) DisplayArrowOnSkillToChange();
  if (key == LobbyDeckSkillItemTouched) DisplayArrowOnUseTowerButton();
  // The key is dropped a frame later, not inside the notification that brought it. By then the
  // step has registered a different key, which stays.
  co_await NextFrame();
  ObserverManager::Instance()->Unregister(this, key);
}

void LobbyTutorial::ReleaseLiftedObjects() {
  // The list is emptied before the walk, so a second call finds nothing. A node may have been
  // destroyed since it was lifted, hence the test.
  for (const Ref<Node>& lifted : std::exchange(_gameObjectsAddedCanvas, {})) {
    if (lifted) ProjectExtensionMethod::RemoveCanvasAndGraphicRaycaster(lifted);
  }
}

void LobbyTutorial::DisplayArrowOnUseTowerButton() {
  if (!_tutorialView) return;
  _tutorialView->ClearCurrentScene();
  const Ref<Node> target = Deck()->GetFocusedTarget();
  if (!target) return;
  // Its head stops under the use button, whose word the player reads.
  _tutorialView->DisplayArrow(FocusAnimation, _tutorialView->Beside(target, -Up(350)), 90,
                              StepDelay, target->FindDescendant("btnUse"));
  ObserverManager::Instance()->Register(this, ShowLobbyChangeSkillView);
}

void LobbyTutorial::DisplayArrowOnSkillToChange() {
  if (!_tutorialView) return;
  _tutorialView->ClearCurrentScene();
  LobbyMain::Instance()->DisplayDimmedImage(true);
  const Ref<LobbyDeck> deck = Deck();
  const Ref<LobbyDeckEquippedItem> slot = deck->GetSkillSlot(EBlockType::NormalBlue);
  if (slot) {
    ProjectExtensionMethod::AddCanvasAndGraphicRaycaster(slot->GetNode(), FocusSortingOrder);
    _gameObjectsAddedCanvas.push_back(slot->GetNode());
  }
  // The change view's nodes join the slot in the list, so that one release covers both.
  for (const Ref<Node>& part : deck->ChangeSkillView()->Focus()) {
    _gameObjectsAddedCanvas.push_back(part);
  }
  if (slot) {
    // It stops below the slot, whose tower and level the player reads to choose it.
    _tutorialView->DisplayArrow(FocusAnimation, _tutorialView->Beside(slot->GetNode(), -Up(140)),
                                90, StepDelay, slot->GetNode());
  }
  ObserverManager::Instance()->Register(this, LobbyUiEquippedSkillUpdated);
}

void LobbyTutorial::OnDeckChangeFailed() {
  // The change view has closed; without this the player would face a dimmed lobby with no way on.
  ReleaseLiftedObjects();
  // Drops every key at once, including the update that this step was still waiting for;
  // FocusTowerToChange then registers the touch again.
  ObserverManager::Instance()->Unregister(this);
  if (_tutorialView) _tutorialView->ClearCurrentScene();
  FocusTowerToChange();
}

void LobbyTutorial::DisplayDeckChangeTutorialCompleteScene() {
  if (!_tutorialView) return;
  const Ref<LobbyMain> lobby = LobbyMain::Instance();
  lobby->DisplayDimmedImage(true);
  const Ref<LobbyDeck> deck = Deck();
  deck->SetScrollViewEnable(true);
  deck->FocusEquippedSkills(true);
  // Must precede the text and the touch callback, since Hide switches off both the text and the
  // touch button that they switch on.
  _tutorialView->Hide();
  _tutorialView->DisplayText(LocaleUtil::ToLocale("TUTO_CHANGE_DECK_3"), Vec3(0), 0);
  // Captures nothing and reaches the lobby through its instances, so it does not depend on this
  // object or the view while it takes the tutorial down. Tabs are unlocked before the move home.
  _tutorialView->AddTouchCallback([] {
    const Ref<LobbyMain> lobby = LobbyMain::Instance();
    lobby->LobbyDeck()->FocusEquippedSkills(false);
    lobby->DisplayDimmedImage(false);
    lobby->DestroyTutorialView();
    lobby->LobbyTab()->SetTabEnable(true);
    const Ref<TutorialManager> tutorials = TutorialManager::Instance();
    tutorials->Clear();
    tutorials->SetTutorialDone();
    lobby->MoveLobby(ELobbyType::Home);
  });
}

}  // namespace Lumaris
