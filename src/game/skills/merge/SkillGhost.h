// The skill whose merges send a ghost onto the other board.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

// TODO(#9): the skill itself.
class SkillGhost : public BlockSkillControllerBase {
 public:
  /// Multiplies the points of a co-op ghost.
  float CoOpPointMultiply = 2;
};

}  // namespace Lumaris
