/*
 * Flies pooled trails from one point to another. Play works out the start and spawns Fly, which
 * waits for a trail, shows it through Display, waits for its arrival and then for the fade, and at
 * last returns it and calls back. A cancelled wait, or a trail that is gone, ends the flight
 * without the callback.
 */
#include "game/ui/TrailEffect.h"

#include "base/Numbers.h"
#include "engine/assets/Fields.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/Tween.h"
#include "game/framework/tasks/TaskExtension.h"
#include "game/match/Match3Pool.h"
#include "game/presentation/effects/EffectPools.h"

namespace Lumaris {
namespace {

Task<> Fly(EEffectType type, Ref<Node> parent, Vec3 from, Vec3 to, float movingTime, float duration,
           std::function<void()> callback, bool autoPooling) {
  const Ref<TrailEffectPool> pool = Match3Pool::TrailEffect();
  const Lease<TrailEffect> effect = co_await pool->Get(type);
  if (!effect) co_return;
  effect->GetNode()->SetParent(parent);
  // Shared by the tween's callback and this coroutine, so it lives until the later of the two lets
  // go.
  const auto arrived = std::make_shared<bool>(false);
  effect->Display(from, to, movingTime, [arrived] { *arrived = true; });

  if (co_await TaskExtension::WaitUntil([arrived, effect] { return *arrived || !effect; }))
    co_return;
  if (co_await TaskExtension::Delay(RoundToInt(duration * 1000)) || !effect) co_return;
  // The trail is back before the callback runs, so a flight started there can already use it.
  if (autoPooling) pool->Push(effect.Lock());
  if (callback) callback();
}

}  // namespace

void TrailEffect::BindFields(Fields& fields) { BIND(trailRenderer); }

void TrailEffect::Play(EEffectType type, Ref<Node> parent, Vec3 srcPos, Vec3 dstPos,
                       float movingTime, float duration, std::function<void()> callback,
                       bool autoPooling, bool worldPos) {
  const Ref<TrailEffectPool> pool = Match3Pool::TrailEffect();
  if (!pool) return;
  // `worldPos` concerns the start alone. The start is fixed here, before the wait for a trail, so
  // a parent that moves meanwhile does not shift it.
  const Vec3 from = worldPos ? srcPos : parent->TransformPoint(srcPos);
  Spawn(*pool, [&] {
    return Fly(type, parent, from, dstPos, movingTime, duration, std::move(callback), autoPooling);
  });
}

void TrailEffect::ClearTrail() { trailRenderer->Clear(); }

void TrailEffect::Display() {
  ClearTrail();
  SetActive(true);
}

Task<> TrailEffect::Display(float duration, bool autoPooling) {
  TrailEffect::Display();
  const bool cancelled = co_await TaskExtension::Delay(RoundToInt(duration * 1000));
  // Looked up after the wait, as the pool may be gone by then.
  const Ref<TrailEffectPool> pool = Match3Pool::TrailEffect();
  if (pool && (cancelled || autoPooling)) pool->Push(this);
}

void TrailEffect::Display(Vec3 srcPos, Vec3 dstPos, float duration,
                          std::function<void()> complete) {
  // The jump comes before the clearing in Display; the other way round, the trail could streak
  // from its last place to the new start.
  OwnNode().SetPosition(srcPos);
  TrailEffect::Display();
  const Tween move = TweenMove(GetNode(), dstPos, duration);
  if (complete) move.OnComplete(this, std::move(complete));
}

}  // namespace Lumaris
