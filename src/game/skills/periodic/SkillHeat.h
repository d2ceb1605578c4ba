// The skill whose towers heat up at intervals, and shoot faster meanwhile.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

// TODO(#9): the skill itself.
class SkillHeat : public BlockSkillControllerBase {
 public:
  /// In percent; 0 while the block is not heated.
  int GetBuff(int blockId, int level) const { return 0; }
};

}  // namespace Lumaris
