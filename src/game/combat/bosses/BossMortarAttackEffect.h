// One beam of the mortar boss's shot.
#pragma once

#include "game/presentation/effects/AnimationEffect.h"

namespace Lumaris {

class BossMortarAttackEffect : public AnimationEffect {
 public:
  /// `length` scales the picture. The beam returns to its pool by itself.
  void Display(Ref<Node> parent, Vec3 localPosition, int rotation, float length);
};

}  // namespace Lumaris
