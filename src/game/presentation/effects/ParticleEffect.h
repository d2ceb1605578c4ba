// A pooled particle effect: at a place, on an enemy or on a block.
#pragma once

#include <functional>
#include <map>
#include <unordered_map>

#include "engine/tasks/Task.h"
#include "game/framework/pools/IPoolObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/IEnemyEffect.h"
#include "game/ui/ParticleComponent.h"

namespace Lumaris {

class BlockObject;

/// Each play gives an empty effect when there is none to show, goes on even if its caller does not,
/// and puts the effect on its parent's layer. A time of 0 is the effect's own.
class ParticleEffect : public ParticleComponent, public IPoolObject, public IEnemyEffect {
 public:
  using Callback = std::function<void()>;

  struct AsyncResult {
    static AsyncResult Fail() { return {}; }

    bool LoadSuccess = false;
    Ref<ParticleEffect> Effect;
  };

  /// The caller places it.
  static Task<Ref<ParticleEffect>> PlayAsync(EEffectType type, Ref<Node> parent, bool autoPooling);
  /// Fails when the enemy is gone, or takes no further effect of the type.
  static Task<AsyncResult> PlayOnEnemyAsync(EEffectType type, Ref<EnemyObject> enemy, float time,
                                            bool autoPooling);
  static Task<Ref<ParticleEffect>> PlayOnBlockAsync(EEffectType type, Ref<BlockObject> block,
                                                    Vec3 relativePosition, float time,
                                                    bool autoPooling);
  /// Leaves alone an effect that is no longer on that enemy: it may have a new user.
  static void RemoveEffectOnEnemy(Ref<EnemyObject> enemy, Ref<ParticleEffect> effect, bool pooling);
  /// Forgets what is on enemies, and the durations.
  static void Clear();

  /// Runs once, at the end of a `PlayAsync`.
  Ref<ParticleEffect> OnComplete(Callback callback);
  void SetParticleSystemLocalScale(Vec2 scale);

  /// Hides it, and drops all that its last user left on it.
  void OnBeforePushToPool() override;
  void OnEnemyDestroyed(Ref<EnemyObject> enemy) override;
  void BindFields(Fields& fields) override;

  /// Seconds for which a type stays on an enemy; 0 for one that loops.
  static inline std::map<EEffectType, float> ParticleDuration;

  EEffectType Type = EEffectType::NotDefined;

 private:
  static Task<Ref<ParticleEffect>> Fetch(EEffectType type, Lease<Node> parent, bool autoPooling);
  static Task<AsyncResult> FetchForEnemy(EEffectType type, Ref<EnemyObject> enemy, float time,
                                         bool autoPooling);
  static Task<Ref<ParticleEffect>> FetchForBlock(EEffectType type, Lease<BlockObject> block,
                                                 Vec3 position, float time, bool autoPooling);

  void MoveUnder(const Ref<Node>& parent, bool keepWorldPlacement);
  void AttachTo(const Ref<EnemyObject>& enemy, float time);
  /// To the enemy's size, or to its own.
  void FitTo(Vec2 enemyScale);
  void Detach();
  bool IsOn(const Ref<EnemyObject>& enemy);
  void DisplayAndFinish(float time, bool autoPooling);
  void ReturnToPool();

  static inline std::unordered_map<Ref<ParticleEffect>, Lease<EnemyObject>> ParticleOnEnemy;

  bool keepPlayingAfterEnemyDestroyed = false;
  /// Rides on the enemy's picture, which turns with the lane.
  bool rotateWhenEnemyRotate = false;
  bool fitEnemyScale = false;
  Callback onComplete;
};

}  // namespace Lumaris
