// The skill whose hits send an enemy back to the start of its road.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

// TODO(#9): the skill itself.
class SkillWormhole : public BlockSkillControllerBase {
 public:
  void AddExcludeTarget(int enemyId) {}
};

}  // namespace Lumaris
