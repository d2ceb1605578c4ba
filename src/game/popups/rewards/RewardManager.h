// Shows what the player has just been given.
#pragma once

#include "game/Namespace.h"
#include "game/framework/singletons/Singleton.h"

namespace Lumaris {

// TODO(#9): the reward popups and effects.
class RewardManager : public Singleton<RewardManager> {
 public:
  void Preload() {}
};

}  // namespace Lumaris
