/*
 * Shows the tower that is about to enter the deck and lets the player back out of the choice.
 * SetData fills the card and keeps the tower in TypeToChange; the slot itself is picked elsewhere.
 * The cancel button and the app's back button both end in OnBackButtonTouched, which asks for the
 * deck view through the observer.
 */
#include "game/lobby/deck/LobbySkillChangeSkillView.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/app/VelmoraAppManager.h"
#include "game/framework/events/ObserverManager.h"
#include "game/framework/util/ProjectExtensionMethod.h"
#include "game/lobby/deck/DeckSortingOrder.h"
#include "game/lobby/deck/LobbySkillItem.h"

namespace Lumaris {

void LobbySkillChangeSkillView::BindFields(Fields& fields) {
  BIND(txtInfo, btnCancel, lobbySkillItem, imgArrow);
}

void LobbySkillChangeSkillView::SetData(EBlockSkillType type) {
  txtInfo->SetKey("BLOCK_INFO_SELECT_TOWER_TO_CHANGE");
  lobbySkillItem->SetData(type);
  TypeToChange = type;
  const bool tutorial = TutorialManager::IsDeckChangeTutorial();
  btnCancel->SetActive(!tutorial);
  // The tutorial points at the one slot to replace; a second arrow at the deck would contradict it.
  imgArrow->SetActive(!tutorial);
}

// Hiding the cancel button isn't enough for the tutorial, because the app's back button still
// calls this.
void LobbySkillChangeSkillView::OnBackButtonTouched() {
  // The tutorial goes on only from this view, so it must not be left.
  if (TutorialManager::IsDeckChangeTutorial()) return;
  ObserverManager::Instance()->Notify(EObserverKey::ShowLobbyDeckView);
}

std::vector<Ref<Node>> LobbySkillChangeSkillView::Focus() {
  std::vector parts{txtInfo->GetNode(), lobbySkillItem->GetNode(), imgArrow->GetNode()};
  for (const Ref<Node>& part : parts) {
    ProjectExtensionMethod::AddCanvasAndGraphicRaycaster(part, DeckSortingOrder::Focused);
  }
  return parts;
}

void LobbySkillChangeSkillView::OnAwake() {
  btnCancel->Clicked.Subscribe(this, [this] { OnBackButtonTouched(); });
}

void LobbySkillChangeSkillView::OnEnable() {
  // Registered only while the view is enabled, so a back press is not handled by a hidden view.
  // OnDisable removes the callback by the same owner.
  if (const auto app = VelmoraAppManager::Instance()) {
    app->AddBackButtonCallback(this, [this] { OnBackButtonTouched(); });
  }
}

void LobbySkillChangeSkillView::OnDisable() {
  if (const auto app = VelmoraAppManager::Instance()) app->RemoveBackButtonCallback(this);
}

}  // namespace Lumaris
