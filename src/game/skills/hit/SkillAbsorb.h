// The skill whose towers grow stronger by what they take from enemies.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

// TODO(#9): the skill itself.
class SkillAbsorb : public BlockSkillControllerBase {
 public:
  void OnSendAbsorbData(int enemyId, int srcBlockId, int key, int count) {}
};

}  // namespace Lumaris
