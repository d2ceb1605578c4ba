// The skill whose hits make an enemy take more damage.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

// TODO(#9): the skill itself.
class SkillCrack : public BlockSkillControllerBase {
 public:
  float GetCrackPercentBySkillCrack(Ref<EnemyObject> enemy) const { return 0; }
};

}  // namespace Lumaris
