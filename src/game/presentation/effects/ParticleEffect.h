// A pooled particle effect: at a place, on an enemy or on a block.
#pragma once

#include <map>

#include "engine/tasks/Task.h"
#include "game/framework/pools/IPoolObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/IEnemyEffect.h"
#include "game/ui/ParticleComponent.h"

namespace Lumaris {

class BlockObject;

/// Each play gives an empty effect when there is none to show. A time of 0 is the effect's own.
class ParticleEffect : public ParticleComponent, public IPoolObject, public IEnemyEffect {
 public:
  struct AsyncResult {
    bool LoadSuccess = false;
    Ref<ParticleEffect> Effect;
  };

  // TODO(#7): play the effects.
  /// The caller places it.
  static Task<Ref<ParticleEffect>> PlayAsync(EEffectType type, Ref<Node> parent, bool autoPooling) {
    return {};
  }
  static Task<AsyncResult> PlayOnEnemyAsync(EEffectType type, Ref<EnemyObject> enemy, float time,
                                            bool autoPooling);
  static Task<Ref<ParticleEffect>> PlayOnBlockAsync(EEffectType type, Ref<BlockObject> block,
                                                    Vec3 relativePosition, float time,
                                                    bool autoPooling) {
    return {};
  }
  static void RemoveEffectOnEnemy(Ref<EnemyObject> enemy, Ref<ParticleEffect> effect,
                                  bool pooling) {}

  void OnBeforePushToPool() override { SetActive(false); }
  void OnEnemyDestroyed(Ref<EnemyObject> enemy) override {}

  /// Seconds for which a type stays on an enemy; 0 for one that loops.
  static inline std::map<EEffectType, float> ParticleDuration;

  EEffectType Type = EEffectType::NotDefined;
};

inline Task<ParticleEffect::AsyncResult> ParticleEffect::PlayOnEnemyAsync(EEffectType,
                                                                          Ref<EnemyObject>, float,
                                                                          bool) {
  return {};
}

}  // namespace Lumaris
