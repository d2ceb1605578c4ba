/*
 * Plays one animator state on a pooled effect and ends the play by timer. The static Play takes an
 * effect from the pool and places it before the member Play starts the state, stores the callback
 * and, unless the state loops, launches FinishPlay. ActiveEffects, shared by all instances, lists
 * the running plays for counting and mass return.
 */
#include "game/presentation/effects/AnimationEffect.h"

#include <algorithm>
#include <utility>

#include "base/Numbers.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/framework/util/SceneExtensions.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/effects/EffectPools.h"

namespace Lumaris {

void AnimationEffect::BindFields(Fields& fields) { BIND(animator); }

Task<Ref<AnimationEffect>> AnimationEffect::Play(EEffectType type, std::string label,
                                                 Ref<Node> parent, Vec3 position,
                                                 std::function<void()> callback, bool autoPooling,
                                                 bool worldPosition) {
  const Ref<AnimationEffect> effect = co_await Match3Pool::Effect()->Get(type);
  if (!effect) co_return nullptr;
  if (worldPosition) {
    ExtensionMethod::SetParentAndWorldPosition(effect->GetNode(), parent, position);
  } else {
    ExtensionMethod::SetParentAndLocalPosition(effect->GetNode(), parent, position);
  }
  co_return effect->Play(std::move(label), std::move(callback), autoPooling);
}

Ref<AnimationEffect> AnimationEffect::Play(std::string label, std::function<void()> callback,
                                           bool autoPooling) {
  // Comes first because it also drops the stored callback; run after the new one is stored, it
  // would wipe it.
  ClearAnimation();
  animator->Rebind();
  // The animator is in the state at once; an unknown state is logged and ends the play at once.
  animator->Play(label);
  AddActiveEffect();
  _callback = std::move(callback);
  if (!animator->StateLoops()) _play = FinishPlay(autoPooling);
  return this;
}

Task<> AnimationEffect::FinishPlay(bool autoPooling) {
  // A state of 1.25 seconds waits 1250 ms. A true result skips the callback and the return to the
  // pool.
  if (co_await TaskExtension::Delay(RoundToInt(animator->StateLength() * 1000))) co_return;
  // Before the callback, which may start the next play or return the effect itself.
  _play = {};
  RemoveActiveEffect();
  // The callback may destroy this effect, so the lease is tested before `this` is used again.
  const Lease<AnimationEffect> self(this);
  OnDisposed();
  if (autoPooling && self) Match3Pool::Effect()->Push(this);
}

void AnimationEffect::ClearAnimation() {
  std::exchange(_play, {}).Stop();
  _callback = nullptr;
}

void AnimationEffect::OnDisposed() {
  // Emptied before the call, so the callback runs once and one that starts a new play keeps its
  // new callback.
  if (const auto callback = std::exchange(_callback, nullptr)) callback();
}

// Going back to the pool also ends the pending play, whose ending would reach an object reused.
void AnimationEffect::OnEnemyDestroyed(Ref<EnemyObject> enemy) { Match3Pool::Effect()->Push(this); }

void AnimationEffect::AddActiveEffect() {
  // Keeps one entry per effect when a play replaces another.
  RemoveActiveEffect();
  ActiveEffects.emplace_back(this);
}

void AnimationEffect::RemoveActiveEffect() {
  std::erase_if(ActiveEffects,
                [this](const auto& effect) { return !effect || effect.Lock() == this; });
}

int AnimationEffect::ActiveCountByType(EEffectType type) {
  return static_cast<int>(std::ranges::count_if(
      ActiveEffects, [type](const auto& effect) { return effect && effect->Type == type; }));
}

void AnimationEffect::PushAllActiveEffects() {
  // The list is swapped out first, since a callee that edits ActiveEffects would otherwise upset
  // this loop.
  for (const Lease<AnimationEffect>& effect : std::exchange(ActiveEffects, {})) {
    if (effect) Match3Pool::Effect()->Push(effect.Lock());
  }
}

}  // namespace Lumaris
