// The deck-change tutorial: a new tower in a reward box, then the deck tab step by step, from the
// tab to the tower, its use button and the slot it replaces. Lobby events move it on.
#pragma once

#include <vector>

#include "engine/lifetime/Owner.h"
#include "engine/lifetime/Ref.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/events/tutorial/TutorialManager.h"
#include "game/framework/events/ObserverManager.h"

namespace Lumaris {

class LobbyTutorialView;

class LobbyTutorial : public Owner, public ObserverManager::IReceiver {
 public:
  explicit LobbyTutorial(TutorialManager::ETutorialType type) : _type(type) {}
  ~LobbyTutorial() override;

  Task<> StartTutorial(Ref<LobbyTutorialView> view);
  void FocusDeckTab();
  Task<> FocusTowerToChange();
  void DisplayArrowOnUseTowerButton();
  void DisplayArrowOnSkillToChange();
  void DisplayDeckChangeTutorialCompleteScene();
  /// The deck could not be changed: the player picks the tower again.
  void OnDeckChangeFailed();
  void OnReceive(EObserverKey key, Hashtable& data) override;

 private:
  Task<> HandleReceive(EObserverKey key);
  void ReleaseLiftedObjects();

  Ref<LobbyTutorialView> _tutorialView;
  TutorialManager::ETutorialType _type;
  std::vector<Ref<Node>> _gameObjectsAddedCanvas;
};

}  // namespace Lumaris
