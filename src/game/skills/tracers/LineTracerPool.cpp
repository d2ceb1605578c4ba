/*
 * Creates tracers by kind and takes them back, filed under the `Type` that creation stamps on
 * them.
 */
#include "game/skills/tracers/LineTracerPool.h"

#include "game/framework/pools/InstantiateForPool.h"
#include "game/skills/tracers/ELineTracerType.h"

namespace Lumaris {

Task<Ref<LineTracerObject>> LineTracerPool::Create(ELineTracerType type, int) {
  const auto tracer = co_await InstantiateForPool<LineTracerObject>(
      "LineTracerPool", "LineTracerObject", LineTracerExtension::GetAssetKey(type), PoolContainer);
  if (!tracer) co_return nullptr;
  tracer->Type = type;
  AddActive(type, tracer);
  co_return tracer;
}

void LineTracerPool::Push(Ref<LineTracerObject> tracer) {
  if (!tracer) return;
  // Stops its routines, tweens and sync first, so that nothing moves or removes a tracer that lies
  // in the pool.
  tracer->Clear();
  tracer->SetActive(false);
  Push(tracer->Type, tracer);
}

}  // namespace Lumaris
