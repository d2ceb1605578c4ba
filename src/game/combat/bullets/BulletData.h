// What a bullet knows of the tower that fired it.
#pragma once

#include <memory>

#include "game/skills/EBlockSkillType.h"

namespace Lumaris {

struct BlockData;

struct BulletData {
  int ShootingBlockId = -1;
  EBlockSkillType Type = EBlockSkillType::None;
  /// Shared with the board, and still readable after the tower has left it.
  std::shared_ptr<BlockData> SrcBlockData;
};

enum class EBulletMovingType { Straight = 0, Arc = 1, NonTargetStraight = 2 };

}  // namespace Lumaris
