// A pooled effect that plays the states of its animator.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "game/framework/pools/IPoolObject.h"
#include "game/presentation/effects/EEffectType.h"
#include "game/presentation/effects/IEnemyEffect.h"

namespace Velmora {
class Animator;
}

namespace Lumaris {

class AnimationEffect : public Component, public IPoolObject, public IEnemyEffect {
 public:
  /// Takes one from the pool, places it and plays. Empty when there is none.
  static Task<Ref<AnimationEffect>> Play(EEffectType type, std::string label, Ref<Node> parent,
                                         Vec3 position, std::function<void()> callback,
                                         bool autoPooling, bool worldPosition);
  static int ActiveCountByType(EEffectType type);
  static void PushAllActiveEffects();
  static void Dispose() { PushAllActiveEffects(); }
  static void StopGameByMapTool() { PushAllActiveEffects(); }

  /// Replaces the running play. A state that loops never calls back and never returns by itself.
  Ref<AnimationEffect> Play(std::string label, std::function<void()> callback, bool autoPooling);
  /// Ends the running play without its callback.
  void ClearAnimation();
  /// Runs the callback of the running play at once.
  void OnDisposed();

  void OnBeforePushToPool() override { ClearAnimation(); }
  void OnEnemyDestroyed(Ref<EnemyObject> enemy) override;
  void BindFields(Fields& fields) override;

  /// New each time it leaves the pool.
  int Id = 0;
  EEffectType Type = EEffectType::NotDefined;

 protected:
  Ref<Animator> animator;

 private:
  Task<> FinishPlay(bool autoPooling);
  void AddActiveEffect();
  void RemoveActiveEffect();

  /// Those that are playing. One that has gone back to its pool drops out by itself.
  static inline std::vector<Lease<AnimationEffect>> ActiveEffects;

  Task<> _play;
  std::function<void()> _callback;
};

}  // namespace Lumaris
