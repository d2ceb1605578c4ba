// The skill that lays webs on the road.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

class LineAnchorSpiderWeb;

// TODO(#9): the skill itself.
class SkillSpiderWeb : public BlockSkillControllerBase {
 public:
  /// In percent, of the first web that holds the enemy.
  int GetSpeedDecrement(int enemyId) const { return 0; }
  void Remove(Ref<LineAnchorSpiderWeb> web) {}
};

}  // namespace Lumaris
