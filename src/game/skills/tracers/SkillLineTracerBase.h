// The base of the skills that send an object along the road.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

// TODO(#9): the skill itself.
class SkillLineTracerBase : public BlockSkillControllerBase {
 public:
  virtual void SpawnTracerByMaster(int sharedId, int level, int damage, int criticalRatio,
                                   int srcBlockId) {}
};

}  // namespace Lumaris
