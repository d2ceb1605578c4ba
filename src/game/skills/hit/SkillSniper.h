// The skill that makes every few shots a much stronger one.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

// TODO(#9): the skill itself.
class SkillSniper : public BlockSkillControllerBase {
 public:
  bool IsTurnToActivateSkill(const BulletData& bullet, bool afterCount) { return false; }
};

}  // namespace Lumaris
