/*
 * Fetches pooled particle effects, plays them under a node, on an enemy or on a block, and ends
 * each play. A play goes through RunForPool to a coroutine that waits for the pool, checks its
 * target again, places the effect and hands it to DisplayAndFinish. What sits on an enemy is noted
 * twice, in the static ParticleOnEnemy map and in the enemy's own list: AttachTo fills both and
 * Detach takes the effect out of both. When the enemy is destroyed, the effect moves to its
 * group's effect layer or goes back to the pool.
 */
#include "game/presentation/effects/ParticleEffect.h"

#include <algorithm>
#include <utility>

#include "engine/assets/Fields.h"
#include "engine/particles/ParticleSystem.h"
#include "game/combat/enemies/EnemyObject.h"
#include "game/match/Match3.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/board/BlockObject.h"
#include "game/presentation/board/BlockParticleEffect.h"
#include "game/presentation/effects/EffectPools.h"
#include "game/presentation/effects/Match3EffectController.h"

namespace Lumaris {
namespace {

/// The pool owns a play, so that an effect is not stranded when its caller goes during the fetch.
template <typename Start>
auto RunForPool(Start start) -> decltype(start()) {
  // The lambdas given as `start` capture their caller's parameters by reference, so they must run
  // before the play returns. The fetching coroutines take their arguments by value, which keeps
  // those alive across the wait.
  const Ref<ParticleEffectPool> pool = Match3Pool::ParticleEffect();
  if (!pool) return {};
  return Spawn(*pool, start);
}

Ref<Node> EffectLayerOf(int groupId) {
  const Ref<Match3EffectController> effects = Match3::Effects[groupId];
  return effects ? effects->EffectLayerTransform : nullptr;
}

}  // namespace

void ParticleEffect::BindFields(Fields& fields) {
  BIND_OPTIONAL(keepPlayingAfterEnemyDestroyed, rotateWhenEnemyRotate, fitEnemyScale);
}

Task<Ref<ParticleEffect>> ParticleEffect::PlayAsync(EEffectType type, Ref<Node> parent,
                                                    bool autoPooling) {
  return RunForPool([&] { return Fetch(type, parent, autoPooling); });
}

Task<ParticleEffect::AsyncResult> ParticleEffect::PlayOnEnemyAsync(EEffectType type,
                                                                   Ref<EnemyObject> enemy,
                                                                   float time, bool autoPooling) {
  // Asked before the fetch, so a refused enemy takes nothing from the pool.
  if (!enemy || !enemy->SkillAttackable(type)) return {};
  return RunForPool([&] { return FetchForEnemy(type, enemy, time, autoPooling); });
}

Task<Ref<ParticleEffect>> ParticleEffect::PlayOnBlockAsync(EEffectType type, Ref<BlockObject> block,
                                                           Vec3 relativePosition, float time,
                                                           bool autoPooling) {
  return RunForPool(
      [&] { return FetchForBlock(type, block, relativePosition, time, autoPooling); });
}

Task<Ref<ParticleEffect>> ParticleEffect::Fetch(EEffectType type, Lease<Node> parent,
                                                bool autoPooling) {
  const Ref<ParticleEffect> effect = co_await Match3Pool::ParticleEffect()->Get(type);
  if (!effect) co_return nullptr;
  // The parent may have gone during the wait; the effect is already out of the pool by then and
  // has to be given back.
  if (!parent) {
    effect->ReturnToPool();
    co_return nullptr;
  }
  effect->MoveUnder(parent.Lock(), true);
  effect->DisplayAndFinish(0, autoPooling);
  co_return effect;
}

Task<ParticleEffect::AsyncResult> ParticleEffect::FetchForEnemy(EEffectType type,
                                                                Ref<EnemyObject> enemy, float time,
                                                                bool autoPooling) {
  // Copied before the wait: afterwards the enemy may be destroyed or carry another Id, and the
  // fallback below still needs its group, place and scale.
  const int id = enemy->Id;
  const int groupId = enemy->GroupId;
  const Vec3 lastPosition = enemy->Position();
  const Vec2 lastScale = enemy->RelativeScale;
  const Ref<ParticleEffect> effect = co_await Match3Pool::ParticleEffect()->Get(type);
  if (!effect) co_return AsyncResult::Fail();

  // The Id must match as well, or the effect could land on an enemy object that now stands for
  // another enemy.
  if (enemy && !enemy->Destroyed && enemy->Id == id) {
    effect->AttachTo(enemy, time);
    effect->DisplayAndFinish(time, autoPooling);
    co_return {true, effect};
  }

  const Ref<Node> layer = EffectLayerOf(groupId);
  if (!effect->keepPlayingAfterEnemyDestroyed || !layer) {
    effect->ReturnToPool();
    co_return AsyncResult::Fail();
  }
  effect->MoveUnder(layer, true);
  effect->OwnNode().SetPosition(lastPosition);
  // Set after the world position, which brought the enemy's depth along; the effect keeps its x
  // and y but lies at the layer's own depth.
  effect->OwnNode().SetLocalZ(0);
  effect->FitTo(lastScale);
  // Pooled at the end whatever the caller asked for: this effect is on no enemy, so
  // RemoveEffectOnEnemy would pass it over.
  effect->DisplayAndFinish(time, true);
  co_return {true, effect};
}

Task<Ref<ParticleEffect>> ParticleEffect::FetchForBlock(EEffectType type, Lease<BlockObject> block,
                                                        Vec3 position, float time,
                                                        bool autoPooling) {
  const Ref<ParticleEffect> effect = co_await Match3Pool::ParticleEffect()->Get(type);
  if (!effect) co_return nullptr;
  if (!block) {
    effect->ReturnToPool();
    co_return nullptr;
  }
  // Takes on the container's frame, so that the position set next counts from the block and not
  // from the world.
  effect->MoveUnder(block->SpriteContainer(), false);
  effect->OwnNode().SetLocalPosition(position);
  effect->DisplayAndFinish(time, autoPooling);
  // Only this kind of effect is made known to the block; others just hang under its sprite
  // container.
  if (const auto rider = effect.As<BlockParticleEffect>()) block->AddBlockParticleEffect(rider);
  co_return effect;
}

void ParticleEffect::RemoveEffectOnEnemy(Ref<EnemyObject> enemy, Ref<ParticleEffect> effect,
                                         bool pooling) {
  if (!effect || !effect->IsOn(enemy)) return;
  effect->Detach();
  if (pooling) effect->ReturnToPool();
}

// The enemies' own lists are not touched. IsOn is false afterwards even for an effect still
// attached, so RemoveEffectOnEnemy and OnEnemyDestroyed leave it alone.
void ParticleEffect::Clear() {
  ParticleOnEnemy.clear();
  ParticleDuration.clear();
}

Ref<ParticleEffect> ParticleEffect::OnComplete(Callback callback) {
  onComplete = std::move(callback);
  return this;
}

void ParticleEffect::SetParticleSystemLocalScale(Vec2 scale) {
  for (const Ref<ParticleSystem>& system : ParticleSystems) {
    // A system below another one is scaled with it already.
    const Ref<Node> node = system->GetNode();
    // The effect's own node skips the parent test, so a system on it is scaled even when the
    // effect hangs under another particle system.
    const bool isNested = node != GetNode() && node->Parent()->FindComponent<ParticleSystem>();
    if (!isNested) node->SetLocalScale(scale);
  }
}

void ParticleEffect::OnBeforePushToPool() {
  SetActive(false);
  Detach();
  IsPlaying = false;
  onComplete = nullptr;
}

void ParticleEffect::OnEnemyDestroyed(Ref<EnemyObject> enemy) {
  if (!IsOn(enemy)) return;
  // The enemy is emptying its own list.
  ParticleOnEnemy.erase(this);
  const Ref<Node> layer = EffectLayerOf(enemy->GroupId);
  if (!keepPlayingAfterEnemyDestroyed || !layer) return ReturnToPool();
  // Keeps the world placement, so the effect plays on where the enemy was.
  MoveUnder(layer, true);
  OwnNode().SetLocalZ(0);
}

void ParticleEffect::MoveUnder(const Ref<Node>& parent, bool keepWorldPlacement) {
  OwnNode().SetParent(parent, keepWorldPlacement);
  OwnNode().SetLayerRecursively(parent->Layer());
}

void ParticleEffect::AttachTo(const Ref<EnemyObject>& enemy, float time) {
  MoveUnder(rotateWhenEnemyRotate ? enemy->SpriteTransform() : enemy->GetNode(), false);
  OwnNode().SetLocalPosition({0, 0, 0});
  OwnNode().SetLocalRotation(0);
  FitTo(enemy->RelativeScale);

  enemy->AddSkillEffect(Type, this);
  ParticleOnEnemy[this] = enemy;
  const float seconds = time > 0 ? time : Duration;
  // The first play of a type sets its duration until Clear; try_emplace ignores later ones. With a
  // time of 0 and a Duration of 2 the entry is 2, and a following play with a time of 3 leaves it
  // at 2.
  ParticleDuration.try_emplace(Type, IsLooping ? 0 : seconds);
}

void ParticleEffect::FitTo(Vec2 enemyScale) {
  // A pooled effect keeps the scale that its last caller gave it.
  if (fitEnemyScale) {
    SetParticleSystemLocalScale(enemyScale);
  } else {
    OwnNode().SetLocalScale(1);
  }
}

// Taking the entry out first makes a second call harmless, as when an effect is detached at its
// end and again on its way into the pool. If the enemy is already gone, only the entry goes.
void ParticleEffect::Detach() {
  const auto entry = ParticleOnEnemy.extract(this);
  if (entry && entry.mapped()) entry.mapped()->RemoveSkillEffect(Type, this);
}

bool ParticleEffect::IsOn(const Ref<EnemyObject>& enemy) {
  const auto entry = ParticleOnEnemy.find(this);
  return enemy && entry != ParticleOnEnemy.end() && entry->second.Lock() == enemy;
}

// Shows the effect and sets what happens at its end: off the enemy, then the callback, then the
// pool. Without `autoPooling` it stays out of the pool until someone returns it, for instance
// RemoveEffectOnEnemy with `pooling` set.
void ParticleEffect::DisplayAndFinish(float time, bool autoPooling) {
  const auto finish = [this, autoPooling] {
    // The callback may destroy this effect, so the lease is tested before members are used again.
    const Lease<ParticleEffect> self(this);
    Detach();
    // Emptied before the call, so that it runs once and a callback set from within it is kept.
    if (const Callback callback = std::exchange(onComplete, nullptr)) callback();
    if (autoPooling && self) ReturnToPool();
  };
  Display(finish, time);
}

void ParticleEffect::ReturnToPool() {
  if (const Ref<ParticleEffectPool> pool = Match3Pool::ParticleEffect()) pool->Push(this);
}

}  // namespace Lumaris
