// The skill whose hits put an enemy to sleep.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

// TODO(#9): the skill itself.
class SkillSleep : public BlockSkillControllerBase {
 public:
  void OnSendSleepData(int enemyId) {}
};

}  // namespace Lumaris
