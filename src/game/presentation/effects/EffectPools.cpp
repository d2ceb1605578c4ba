#include "game/presentation/effects/EffectPools.h"

#include "base/Log.h"
#include "engine/assets/Template.h"

namespace Lumaris {

Task<Ref<AnimationEffect>> Match3EffectPool::Get(EEffectType type) {
  if (GetPoolCount(type) == 0) return Create(type);
  const Ref<AnimationEffect> effect = Pop(type);
  effect->Id = ++_effectId;
  return Ready(effect);
}

Task<Ref<AnimationEffect>> Match3EffectPool::Create(EEffectType type) {
  const std::string key = EEffectTypeExtensions::GetAssetKey(type);
  const Ref<Node> node = co_await InstantiateAsync(key, PoolContainer);
  if (!node) {
    Log::Error("Match3EffectPoolV2 - instantiate error {}", key);
    co_return nullptr;
  }
  const Ref<AnimationEffect> effect = node->GetComponent<AnimationEffect>();
  if (!effect) {
    Log::Error("Match3EffectPoolV2 - it doesn't have AnimationEffect component {}", key);
    node->Destroy();
    co_return nullptr;
  }
  effect->Id = ++_effectId;
  effect->Type = type;
  AddActive(type, effect);
  co_return effect;
}

}  // namespace Lumaris
