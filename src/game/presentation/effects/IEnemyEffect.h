// An effect that is attached to an enemy, and must hear of its end.
#pragma once

#include "engine/lifetime/Ref.h"
#include "game/Namespace.h"

namespace Lumaris {

class EnemyObject;

class IEnemyEffect {
 public:
  virtual void OnEnemyDestroyed(Ref<EnemyObject> enemy) = 0;

 protected:
  ~IEnemyEffect() = default;
};

}  // namespace Lumaris
