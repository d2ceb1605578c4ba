// The canvas on which the lobby's tutorials point and speak.
// TODO(#12): the lobby's tutorials.
#pragma once

#include "engine/scene/Component.h"
#include "game/events/tutorial/TutorialManager.h"

namespace Lumaris {

class LobbyTutorialView : public Component {
 public:
  void StartTutorial() { TutorialManager::IsLoadingTutorial = false; }
  void Hide() {}
  void Dispose() {}
};

}  // namespace Lumaris
