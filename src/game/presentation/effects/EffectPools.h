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
  void Reset() { this->PushAllActiveObjects(); }

 protected:
  /// Makes one and records it as handed out. `name` is the pool's, for the log.
  Task<Ref<Effect>> Instantiate(EEffectType type, std::string name, std::string component);
};

class Match3EffectPool : public EffectPool<AnimationEffect> {
 public:
  using EffectPool::EffectPool;

  Task<Ref<AnimationEffect>> Get(EEffectType type) override;
  Task<Ref<AnimationEffect>> Create(EEffectType type) override;

 private:
  static inline int _effectId = 0;
};

class ParticleEffectPool : public EffectPool<ParticleEffect> {
 public:
  using EffectPool::EffectPool;
  using EffectPool::Push;

  Task<Ref<ParticleEffect>> Create(EEffectType type) override;
  void Push(EEffectType type, Ref<ParticleEffect> effect) override;
  void Clear() override;
};

class BoltEffectPool : public EffectPool<BoltEffect> {
 public:
  using EffectPool::EffectPool;
  using EffectPool::Push;

  Task<Ref<BoltEffect>> Create(EEffectType type) override;
  /// Under the bolt's own type, whichever is given.
  void Push(EEffectType type, Ref<BoltEffect> effect) override;
};

/// Hands its trails out hidden, so that they can be placed before they start to draw.
class TrailEffectPool : public EffectPool<TrailEffect> {
 public:
  using EffectPool::EffectPool;
  using EffectPool::Push;

  Task<Ref<TrailEffect>> Create(EEffectType type) override;
  void Push(EEffectType type, Ref<TrailEffect> effect) override;
};

}  // namespace Lumaris
