// A flickering bolt between two enemies.
#pragma once

#include "engine/scene/Node.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/IEnemyEffect.h"

namespace Lumaris {

// TODO(#7): draw the bolt.
class BoltEffect : public Component, public IEnemyEffect {
 public:
  void Stop(Ref<EnemyObject> enemy) {}
  void OnEnemyDestroyed(Ref<EnemyObject> enemy) override { Stop(std::move(enemy)); }

  EEffectType Type = EEffectType::NotDefined;
};

}  // namespace Lumaris
