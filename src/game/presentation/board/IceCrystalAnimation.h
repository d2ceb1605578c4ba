// The ice that closes round an enemy which the Ice skill has hit.
#pragma once

#include "game/presentation/effects/AnimationEffect.h"

namespace Lumaris {

class IceCrystalAnimation : public AnimationEffect {
 public:
  static constexpr float ImageSize = 110;

  /// It stays until the enemy lets go of it.
  static Task<> Display(Ref<EnemyObject> enemy);

 private:
  void FitTo(const EnemyObject& enemy);
  Task<> Grow();
};

}  // namespace Lumaris
