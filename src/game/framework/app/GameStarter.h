// The starter scene, whose only job is to bring in the main scene with the first app root.
#pragma once

#include "engine/lifetime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"

namespace Velmora {

class GameStarter : public Component {
 public:
  /// Starts the game on the current engine.
  static void Launch();

  static inline Signal<> SceneLoaded;

 private:
  void OnStart() override;
  Task<> LoadMainScene();
};

}  // namespace Velmora
