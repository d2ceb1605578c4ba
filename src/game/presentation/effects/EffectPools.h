// The four pools of a match's effects, each keyed by the effect's type.
#pragma once

#include "game/framework/pools/KeyedPool.h"
#include "game/presentation/effects/AnimationEffect.h"
#include "game/presentation/effects/BoltEffect.h"
#include "game/presentation/effects/ParticleEffect.h"
#include "game/ui/TrailEffect.h"

namespace Lumaris {

template <typename Effect>
class EffectPool : public DictionaryComponentPoolAsync<EEffectType, Effect> {
 public:
  using Base = DictionaryComponentPoolAsync<EEffectType, Effect>;
  using Base::Base;
  using Base::Push;

  /// Under the effect's own type.
  void Push(Ref<Effect> effect) {
    if (effect) Push(effect->Type, effect);
  }
};

class Match3EffectPool : public EffectPool<AnimationEffect> {
 public:
  using EffectPool::EffectPool;

  Task<Ref<AnimationEffect>> Get(EEffectType type) override;
  Task<Ref<AnimationEffect>> Create(EEffectType type) override;

 private:
  static inline int _effectId = 0;
};

// TODO(#7): make, hide and reset the effects of these three.

class ParticleEffectPool : public EffectPool<ParticleEffect> {
 public:
  using EffectPool::EffectPool;
};

class BoltEffectPool : public EffectPool<BoltEffect> {
 public:
  using EffectPool::EffectPool;
};

class TrailEffectPool : public EffectPool<TrailEffect> {
 public:
  using EffectPool::EffectPool;
};

}  // namespace Lumaris
