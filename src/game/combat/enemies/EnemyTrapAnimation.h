// The jaws around an enemy that a trap has caught.
#pragma once

#include "game/presentation/effects/AnimationEffect.h"

namespace Lumaris {

class EnemyTrapAnimation : public AnimationEffect {
 public:
  /// The width of enemy that the picture is drawn for.
  static constexpr float ImageSize = 110;

  static Task<> Display(Ref<EnemyObject> target, int milliseconds);

 private:
  Task<> Hold(Ref<EnemyObject> target, int milliseconds);
};

}  // namespace Lumaris
