// The ways in which a bullet flies. A flight belongs to its bullet and ends in `SetDestroy`.
#pragma once

#include "base/Geometry.h"
#include "engine/lifetime/Ref.h"
#include "game/Namespace.h"

namespace Lumaris {

class BulletObject;
class EnemyObject;

namespace BulletMover {

/// To a world position, in the way of the bullet's skill. It ends early when the target is gone.
void Move(Ref<BulletObject> bullet, Ref<EnemyObject> target, Vec3 destination, float totalTime);

}  // namespace BulletMover

}  // namespace Lumaris
