// The skill that lays walls of fire on the road, and burns whoever walks through them.
#pragma once

#include "game/skills/BlockSkillControllerBase.h"

namespace Lumaris {

// TODO(#9): the skill itself.
class SkillFireWall : public BlockSkillControllerBase {
 public:
  void OnEnemyEntered(int wallId, Ref<EnemyObject> enemy, int damage, int criticalRatio) {}
  void OnEnemyLeft(int wallId, Ref<EnemyObject> enemy) {}
  void OnFireWallRemoved(int wallId) {}
};

}  // namespace Lumaris
