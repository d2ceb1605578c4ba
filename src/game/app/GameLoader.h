// The boot sequence.
#pragma once

#include "game/Namespace.h"

namespace Lumaris {

// TODO(#5): warm up, sign in and load the game.
class GameLoader {
 public:
  /// Starts the boot and returns at once.
  static void OnAppInitialized() {}

  static inline bool GameLoaded = false;
};

}  // namespace Lumaris
