/*
 * Hangs a pooled beam on a parent node, places, turns and stretches it there, and plays its
 * animation.
 */
#include "game/combat/bosses/BossMortarAttackEffect.h"

#include "engine/scene/Node.h"

namespace Lumaris {

void BossMortarAttackEffect::Display(Ref<Node> parent, Vec3 localPosition, int rotation,
                                     float length) {
  OwnNode().SetParent(std::move(parent), false);
  OwnNode().SetLocalPosition(localPosition);
  OwnNode().SetLocalRotation(static_cast<float>(rotation));
  // Only the x axis stretches; the thickness stays.
  OwnNode().SetLocalScale({length, 1});
  Play("MortarAttackEffect_create", nullptr, true);
}

}  // namespace Lumaris
