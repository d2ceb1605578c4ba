// Sets a match that has been built going: music, intro, the first wave and the towers.
#pragma once

#include "engine/tasks/Task.h"
#include "game/Namespace.h"
#include "game/framework/singletons/SceneSingleton.h"

namespace Lumaris {

class FlowSystem : public SceneSingleton<FlowSystem> {
 public:
  static constexpr bool DontDestroyOnLoad = false;

  Task<> StartGame();
  /// Without an intro, from where the waves stood.
  void Rejoin();

 private:
  Task<> GrantGalaxyPowerBonus();
};

}  // namespace Lumaris
