// The base of the objects that skills send along a road.
#pragma once

#include <string>
#include <vector>

#include "game/framework/pools/IPoolObject.h"
#include "game/realtime/sync/SharedComponent.h"
#include "game/skills/tracers/ELineTracerType.h"

namespace Lumaris {

// TODO(#9): the run, the collisions and the four kinds.
class LineTracerObject : public SharedComponent, public IPoolObject {
 public:
  virtual void Clear() {}
  virtual void Remove() {}
  virtual void Pause() {}
  virtual void Resume() {}
  virtual std::string GetRejoinData() const { return {}; }
  virtual void SetRejoinData(ESharedObjectType type, int groupId,
                             const std::vector<std::string>& fields) {}
  void OnBeforePushToPool() override { Clear(); }

  int SrcBlockId = -1;
  ELineTracerType Type = ELineTracerType::SuicideBomb;
};

}  // namespace Lumaris
