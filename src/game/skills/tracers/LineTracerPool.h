// The match's spare lane tracers.
#pragma once

#include "game/framework/pools/KeyedPool.h"
#include "game/skills/tracers/LineTracerObject.h"

namespace Lumaris {

class LineTracerPool : public SharedPoolAsync<ELineTracerType, LineTracerObject> {
 public:
  using SharedObjectPool::Create;
  using SharedObjectPool::Push;
  using SharedObjectPool::SharedObjectPool;

  /// The tracer takes its shared id later, when it is registered.
  Task<Ref<LineTracerObject>> Create(ELineTracerType type, int sharedId) override;
  void Push(Ref<LineTracerObject> tracer);
};

}  // namespace Lumaris
