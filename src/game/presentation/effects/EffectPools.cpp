/*
 * Creates, hands out and takes back the effects of a match. Each Create goes through Instantiate,
 * which loads the asset for the type, checks its component and records the effect as active; each
 * Push override resets what its kind of effect would carry into its next use. A failed creation
 * gives an empty reference, which callers must test.
 */
#include "game/presentation/effects/EffectPools.h"

#include "base/Log.h"
#include "engine/assets/Template.h"
#include "game/match/Match3Pool.h"

namespace Lumaris {

template <typename Effect>
Task<Ref<Effect>> EffectPool<Effect>::Instantiate(EEffectType type, std::string name,
                                                  std::string component) {
  const std::string key = EEffectTypeExtensions::GetAssetKey(type);
  const Ref<Node> node = co_await InstantiateAsync(key, this->PoolContainer);
  if (!node) {
    Log::Error("{} - instantiate error {}", name, key);
    co_return nullptr;
  }
  const Ref<Effect> effect = node->GetComponent<Effect>();
  if (!effect) {
    Log::Error("{} - it doesn't have {} component {}", name, component, key);
    // Without the component no pool would track the node, and it would stay in the container.
    node->Destroy();
    co_return nullptr;
  }
  // Push without a type files the effect under this value.
  effect->Type = type;
  this->AddActive(type, effect);
  co_return effect;
}

Task<Ref<AnimationEffect>> Match3EffectPool::Get(EEffectType type) {
  if (GetPoolCount(type) == 0) return Create(type);
  const Ref<AnimationEffect> effect = Pop(type);
  // Create numbers new effects from the same counter, so an Id tells one use of an object from the
  // next.
  effect->Id = ++_effectId;
  return Ready(effect);
}

Task<Ref<AnimationEffect>> Match3EffectPool::Create(EEffectType type) {
  const auto effect = co_await Instantiate(type, "Match3EffectPoolV2", "AnimationEffect");
  if (effect) effect->Id = ++_effectId;
  co_return effect;
}

Task<Ref<ParticleEffect>> ParticleEffectPool::Create(EEffectType type) {
  return Instantiate(type, "ParticleEffectPoolV2", "ParticleEffect");
}

void ParticleEffectPool::Push(EEffectType type, Ref<ParticleEffect> effect) {
  if (!effect) return;
  effect->OnBeforePushToPool();
  Base::Push(type, effect);
  // The magnet turns some effects; each comes back upright for its next use.
  effect->GetNode()->SetLocalRotation(0);
}

void ParticleEffectPool::Clear() {
  // The effects go first, since each looks up the enemy that it must leave.
  Base::Clear();
  ParticleEffect::Clear();
}

Task<Ref<BoltEffect>> BoltEffectPool::Create(EEffectType type) {
  return Instantiate(type, "BoltEffectPool", "BoltEffect");
}

void BoltEffectPool::Push(EEffectType type, Ref<BoltEffect> effect) {
  if (!effect) return;
  effect->SetActive(false);
  // SetTargetEnemyObject zeroes these offsets before the bolt is shown again.
  effect->StartPosition = effect->EndPosition = Match3Pool::HidePos;
  Base::Push(effect->Type, effect);
}

Task<Ref<TrailEffect>> TrailEffectPool::Create(EEffectType type) {
  // Logged like the other pools' failures, so that a missing trail asset does not pass unseen.
  const auto effect = co_await Instantiate(type, "TrailEffectPool", "TrailEffect");
  // Matches the hidden state in which Push leaves a used trail.
  if (effect) effect->SetActive(false);
  co_return effect;
}

void TrailEffectPool::Push(EEffectType type, Ref<TrailEffect> effect) {
  if (!effect) return;
  effect->ClearTrail();
  effect->SetActive(false);
  Base::Push(type, effect);
}

}  // namespace Lumaris
